#include "ui/Sub_b/Sub_b.h"

#include "platform/Boxes.h"
#include "platform/CommandGuard.h"
#include "platform/Cp932.h"
#include "platform/Failure.h"
#include "platform/FileDialog.h"
#include "platform/Fonts.h"
#include "platform/SafeSave.h"
#include "platform/SpeedButton.h"
#include "ui_Sub_b.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>

TForm2* Form2 = nullptr;

namespace {

const QPoint DesignedPlace(224, 304);

// The error text for the first character that cannot be saved, at `index` of `text`.
QString UnsavableCharacter(const QString& text, qsizetype index) {
    qsizetype length = 1;
    if (text.at(index).isHighSurrogate() && index + 1 < text.size() &&
        text.at(index + 1).isLowSurrogate())
        length = 2;
    const qsizetype line = text.first(index).count(u'\n') + 1;
    return QStringLiteral("保存できない文字があります: 「%1」 (%2 行目)")
        .arg(text.mid(index, length), QString::number(line));
}

} // namespace

QString MessageText(const QTextDocument& document) {
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += QStringLiteral("\r\n");
        text += block.text();
    }
    // Shift+Enter breaks a line inside a block; on screen it is a line break like any other.
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

TForm2::TForm2(QWidget* parent) : QDialog(parent), Layout(new Ui::TForm2) {
    Form2 = this;
    Layout->setupUi(this);
    Memo1 = Layout->Memo1;
    Panel2 = Layout->Panel2;
    SpeedButton1 = Layout->SpeedButton1;
    SpeedButton2 = Layout->SpeedButton2;
    Cut1 = Layout->Cut1;
    Copy1 = Layout->Copy1;
    Paste1 = Layout->Paste1;
    Delete1 = Layout->Delete1;

    // A layout file holds font sizes in points only; the face is mapped to an installed one.
    setFont(kesto::PixelFont(QStringLiteral("System"), 13));
    move(DesignedPlace);

    SaveDialog1 = new kesto::FileDialog(
        this, QStringLiteral("SaveDialog1"), kesto::FileDialog::Mode::Save,
        QStringLiteral(
            "ユーザー指定||アップファイル|*.UP|メールファイル|*.MIL|テキストファイル|*.TXT"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({Cut1, Copy1, Paste1, Delete1});
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm2::SetPopUpItems);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });
    connect(Cut1, &QAction::triggered, this, &TForm2::Cut1Click);
    connect(Copy1, &QAction::triggered, this, &TForm2::Copy1Click);
    connect(Paste1, &QAction::triggered, this, &TForm2::Paste1Click);
    connect(Delete1, &QAction::triggered, this, &TForm2::Delete1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm2::SpeedButton2Click);

    Memo1->setPlainText(QStringLiteral("\n"));
    Memo1->document()->setModified(false);
    // Undoing back to the first text would clear the flag, but once the user has changed
    // anything the cancel button must ask for the rest of the run.
    connect(Memo1->document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!modified)
            Memo1->document()->setModified(true);
    });
    Memo1->setFocus();
}

TForm2::~TForm2() {
    if (Form2 == this)
        Form2 = nullptr;
    delete Layout;
}

void TForm2::Cut1Click() {
    Memo1->cut();
}

void TForm2::Copy1Click() {
    Memo1->copy();
}

void TForm2::Paste1Click() {
    Memo1->paste();
}

void TForm2::Delete1Click() {
    Memo1->textCursor().removeSelectedText();
}

void TForm2::SetPopUpItems() {
    UpdateEditItems(this);
}

void UpdateEditItems(TForm2* form) {
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    form->Paste1->setEnabled(clipboard && clipboard->hasText());
    const bool selected = form->Memo1->textCursor().hasSelection();
    form->Cut1->setEnabled(selected);
    form->Copy1->setEnabled(selected);
    form->Delete1->setEnabled(selected);
}

void TForm2::SpeedButton1Click() {
    if (Memo1->document()->isModified() &&
        !kesto::CurrentBoxes().Confirm(
            this, QStringLiteral("編集されています。\r\n中止してよろしいですか？")))
        return;
    close();
}

void TForm2::SpeedButton2Click() {
    if (!Memo1->document()->isModified())
        return;
    if (!SaveDialog1->Execute())
        return;
    bool saved = false;
    kesto::RunCommand(this, [&] {
        const QString text = MessageText(*Memo1->document());
        const kesto::Cp932Encoding encoding = kesto::EncodeCp932(text);
        // A substitute byte would silently change the message, so nothing is written.
        if (!encoding.Ok())
            throw kesto::Failure(UnsavableCharacter(text, encoding.BadIndex));
        kesto::SaveFileSafely(SaveDialog1->FileName(), encoding.Bytes);
        saved = true;
    });
    if (saved)
        close();
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (ShownBefore)
        return;
    ShownBefore = true;
    // The designed size is the outer one, frame included, and the frame is known only now;
    // later showings keep whatever place and size the user left.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    resize(size().shrunkBy(frame));
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // A dialog closes on Escape; this window closes only by its buttons and its close box.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
