#include "ui/Kestoabout/Kestoabout.h"

#include "platform/BitmapButton.h"
#include "platform/Centring.h"
#include "platform/Fonts.h"
#include "platform/SpeedButton.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// The generated form names its parameter after the box, as the global is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_Kestoabout.h"
#pragma GCC diagnostic pop

TAboutBox* AboutBox = nullptr;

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
    setFont(kesto::PixelFont(QStringLiteral("System"), 13));
    // The labels take the size of their texts in the box's face.
    for (QLabel* label : {ProductName, Version, Copyright})
        label->adjustSize();

    // The check-mark file holds the normal and the disabled image side by side.
    const QIcon icon = kesto::GlyphIcon(QStringLiteral(":/images/OkGlyph.bmp"));
    OKButton->setIcon(icon);
    if (!icon.isNull())
        OKButton->setIconSize(QSize(18, 18));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    kesto::CentreAtFirstShowing(*this);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::setVisible(bool visible) {
    if (visible)
        OKButton->setFocus();
    QDialog::setVisible(visible);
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
