#include "ui/Kestoabout/Kestoabout.h"

#include "ui/Main/Centring.h"

#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

// The generated form names its parameter after the box, as the global is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_Kestoabout.h"
#pragma GCC diagnostic pop

TAboutBox* AboutBox = nullptr;

namespace {

// The check-mark file holds the normal and the disabled image side by side; its lower-left
// pixel's colour is the background.
QIcon OkIcon() {
    const QImage glyph(QStringLiteral(":/images/OkGlyph.bmp"));
    if (glyph.isNull())
        return {};
    const int half = glyph.width() / 2;
    const QRgb background = glyph.pixel(0, glyph.height() - 1);
    auto imageAt = [&](int left) {
        QImage image =
            glyph.copy(left, 0, half, glyph.height()).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == background)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
        return QPixmap::fromImage(image);
    };
    QIcon icon;
    icon.addPixmap(imageAt(0), QIcon::Normal);
    icon.addPixmap(imageAt(half), QIcon::Disabled);
    return icon;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    Ui::TAboutBox form;
    form.setupUi(this);
    Panel1 = form.Panel1;
    OKButton = form.OKButton;
    ProgramIcon = form.ProgramIcon;
    ProductName = form.ProductName;
    Version = form.Version;
    Copyright = form.Copyright;

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(280, 198);
    QFont font(QStringLiteral("System"));
    font.setPixelSize(13);
    setFont(font);
    // The labels take the size of their texts in the box's face.
    for (QLabel* label : {ProductName, Version, Copyright})
        label->adjustSize();

    const QIcon icon = OkIcon();
    OKButton->setIcon(icon);
    if (!icon.isNull())
        OKButton->setIconSize(QSize(18, 18));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::setVisible(bool visible) {
    if (visible)
        OKButton->setFocus();
    QDialog::setVisible(visible);
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred on the screen the first time only; after that the box stays where it was left.
    if (!Placed) {
        Placed = true;
        kesto::CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void TAboutBox::reject() {
    accept();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // Escape presses nothing: the box has only its OK button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
