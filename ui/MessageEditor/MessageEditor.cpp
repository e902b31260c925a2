// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MessageEditor.h"

#include "Boxes.h"
#include "CommandGuard.h"
#include "Cp932.h"
#include "Failure.h"
#include "FileDialog.h"
#include "Fonts.h"
#include "OuterSize.h"
#include "SafeSave.h"
#include "SpeedButton.h"
#include "TabStops.h"
#include "ui_MessageEditor.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>

namespace {

const QPoint designedPlace(224, 304);
constexpr QSize OuterSize(601, 320);

// The error text for the first character of `text` that cannot be saved.
QString unsavableCharacter(const QString& text, const kesto::Cp932Encoding& encoding) {
    const qsizetype line = text.first(encoding.badIndex).count(u'\n') + 1;
    return QStringLiteral("保存できない文字があります: 「%1」 (%2 行目)")
        .arg(kesto::refusedCharacter(text, encoding), QString::number(line));
}

} // namespace

QString messageText(const QTextDocument& document) {
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += QStringLiteral("\r\n");
        text += block.text();
    }
    // Shift+enter breaks a line inside a block; on screen it is a line break like any other.
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

MessageEditor::MessageEditor(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::MessageEditor>()) {
    m_ui->setupUi(this);

    // A layout file holds font sizes in points only; the face is mapped to an installed one.
    setFont(kesto::pixelFont(QStringLiteral("System"), 13));
    move(designedPlace);
    // The designed size is the outer one, frame included; later showings keep whatever place
    // and size the user left.
    kesto::setOuterSizeOnceFramed(*this, OuterSize, kesto::AfterSizing::StayPut);
    kesto::keepTabStopsAtEightCharacters(*m_ui->textArea);

    m_saveDialog = new kesto::FileDialog(
        this, QStringLiteral("saveDialog"), kesto::FileDialog::Mode::Save,
        QStringLiteral(
            "ユーザー指定||アップファイル|*.UP|メールファイル|*.MIL|テキストファイル|*.TXT"));

    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    m_editMenu->addActions(
        {m_ui->cutAction, m_ui->copyAction, m_ui->pasteAction, m_ui->deleteAction});
    connect(m_editMenu, &QMenu::aboutToShow, this, &MessageEditor::updateEditActions);
    connect(m_ui->textArea, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_editMenu->popup(m_ui->textArea->viewport()->mapToGlobal(at));
    });
    // Shift+F10 opens the menu as the Menu key does: at the cursor.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_ui->textArea);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        Q_EMIT m_ui->textArea->customContextMenuRequested(
            m_ui->textArea->cursorRect().bottomLeft());
    });
    connect(m_ui->cutAction, &QAction::triggered, this, &MessageEditor::cut);
    connect(m_ui->copyAction, &QAction::triggered, this, &MessageEditor::copy);
    connect(m_ui->pasteAction, &QAction::triggered, this, &MessageEditor::paste);
    connect(m_ui->deleteAction, &QAction::triggered, this, &MessageEditor::deleteSelection);
    connect(m_ui->cancelButton, &QToolButton::clicked, this, &MessageEditor::cancel);
    connect(m_ui->saveButton, &QToolButton::clicked, this, &MessageEditor::saveMessage);

    m_ui->textArea->setPlainText(QStringLiteral("\n"));
    m_ui->textArea->document()->setModified(false);
    // Undoing back to the first text would clear the flag, but once the user has changed
    // anything the cancel button must ask for the rest of the run.
    connect(m_ui->textArea->document(), &QTextDocument::modificationChanged, this,
            [this](bool modified) {
                if (!modified)
                    m_ui->textArea->document()->setModified(true);
            });
    m_ui->textArea->setFocus();
}

MessageEditor::~MessageEditor() = default;

void MessageEditor::cut() {
    m_ui->textArea->cut();
}

void MessageEditor::copy() {
    m_ui->textArea->copy();
}

void MessageEditor::paste() {
    m_ui->textArea->paste();
}

void MessageEditor::deleteSelection() {
    m_ui->textArea->textCursor().removeSelectedText();
}

void MessageEditor::updateEditActions() {
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    m_ui->pasteAction->setEnabled(clipboard && clipboard->hasText());
    const bool selected = m_ui->textArea->textCursor().hasSelection();
    m_ui->cutAction->setEnabled(selected);
    m_ui->copyAction->setEnabled(selected);
    m_ui->deleteAction->setEnabled(selected);
}

void MessageEditor::cancel() {
    if (m_ui->textArea->document()->isModified() &&
        !kesto::currentBoxes().confirm(
            this, QStringLiteral("編集されています。\r\n中止してよろしいですか？")))
        return;
    close();
}

void MessageEditor::saveMessage() {
    if (!m_ui->textArea->document()->isModified())
        return;
    if (!m_saveDialog->execute())
        return;
    bool saved = false;
    kesto::runCommand(this, [&] {
        const QString text = messageText(*m_ui->textArea->document());
        const kesto::Cp932Encoding encoding = kesto::encodeCp932(text);
        // A substitute byte would silently change the message, so nothing is written.
        if (!encoding.ok())
            throw kesto::Failure(unsavableCharacter(text, encoding));
        kesto::saveFileSafely(m_saveDialog->fileName(), encoding.bytes);
        saved = true;
    });
    if (saved)
        close();
}

void MessageEditor::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window as the contents window's does, asking nothing: the text stays
    // for the next showing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
