// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContentsWindow.h"

#include "Centring.h"
#include "CommandGuard.h"
#include "Cp932.h"
#include "ExportDialog.h"
#include "FileDialog.h"
#include "FindBar.h"
#include "Fonts.h"
#include "LineTextArea.h"
#include "Log.h"
#include "MessageEditor.h"
#include "OuterSize.h"
#include "PrintDialog.h"
#include "Printing.h"
#include "SafeSave.h"
#include "SpeedButton.h"
#include "ui_ContentsWindow.h"

#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPrinter>
#include <string_view>
#include <vector>

namespace {

const QString SaveFilter =
    QStringLiteral("ユーザー指定||ログファイル|*.LOG|テキストファイル|*.TXT");

// The outer size, frame included, as the layout means it.
constexpr QSize OuterSize(614, 367);

} // namespace

ContentsWindow::ContentsWindow(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ContentsWindow>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // A .ui font has only a point size; the window's font is given in pixels.
    setFont(kesto::pixelFont(QStringLiteral("System"), 13));

    m_saveDialog = new kesto::FileDialog(this, QStringLiteral("saveDialog"),
                                         kesto::FileDialog::Mode::Save, SaveFilter);
    m_printDialog = new kesto::PrintDialog(this, QStringLiteral("printDialog"));

    connect(m_ui->backButton, &QToolButton::clicked, this, &ContentsWindow::goBack);
    connect(m_ui->saveButton, &QToolButton::clicked, this, &ContentsWindow::saveContents);
    connect(m_ui->messageButton, &QToolButton::clicked, this, &ContentsWindow::openMessageEditor);
    connect(m_ui->printButton, &QToolButton::clicked, this, &ContentsWindow::printContents);
    // The speed bar keeps its four buttons; the export is the bar's context menu and Ctrl+E.
    addAction(m_ui->exportAction);
    m_ui->buttonPanel->addAction(m_ui->exportAction);
    connect(m_ui->exportAction, &QAction::triggered, this, &ContentsWindow::exportContents);

    m_ui->findBar->setTextArea(m_ui->textArea);
    m_ui->findBar->addShortcutsTo(*this);
    kesto::centreAtFirstShowing(*this);
    kesto::setOuterSizeOnceFramed(*this, OuterSize, kesto::AfterSizing::CentreOnScreen);
}

ContentsWindow::~ContentsWindow() = default;

bool ContentsWindow::fillTitleContents(const kesto::Log& log, int titleNumber) {
    // Nothing selected, or a number past the listed titles (after another log was opened):
    // there is no title to show, and no line of the log is read.
    const kesto::LineRange range = log.titleExtent(titleNumber);
    if (range.empty())
        return false;

    bool filled = false;
    kesto::runCommand(this, [&] {
        m_ui->textArea->clear();
        setWindowTitle(kesto::decodeCp932(log.line(range.first)));
        m_ui->textArea->appendLines(log.lines(range));
        m_ui->textArea->scrollToStart();
        m_titleNumber = titleNumber;
        filled = true;
    });
    // Every showing starts as the window always looked: without the bar.
    m_ui->findBar->closeBar();
    return filled;
}

void ContentsWindow::showFoundText(const kesto::Log& log, int titleNumber, const FoundText& found) {
    if (!fillTitleContents(log, titleNumber))
        return;
    const kesto::LineRange range = log.titleExtent(titleNumber);
    const kesto::LineTextArea::ByteSpan place{found.lineNumber - range.first, found.offset,
                                              found.length};
    m_ui->findBar->showMatchesAt(found.text, found.folded, place);
    exec();
}

// Esc closes the find bar first, wherever the focus is; with the bar closed it closes the
// window as it always did.
void ContentsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel) && m_ui->findBar->isVisible()) {
        m_ui->findBar->closeBar();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ContentsWindow::showTitleContents(const kesto::Log& log, int titleNumber) {
    if (!fillTitleContents(log, titleNumber))
        return;
    m_ui->textArea->setFocus();
    exec();
}

void ContentsWindow::goBack() {
    m_ui->textArea->clear();
    m_ui->findBar->closeBar();
    close();
}

void ContentsWindow::saveContents() {
    if (!m_saveDialog->execute())
        return;
    kesto::runCommand(this, [&] {
        kesto::saveFileSafely(m_saveDialog->fileName(), m_ui->textArea->wholeText());
    });
}

void ContentsWindow::openMessageEditor() {
    if (m_messageEditor)
        m_messageEditor->exec();
}

void ContentsWindow::printContents() {
    // The back button may empty the text area while the job runs: the job prints from its own
    // (shared, not copied) list of lines.
    kesto::printEntryLines(this, *m_printDialog, m_ui->textArea->lines());
}

void ContentsWindow::exportContents() {
    const std::optional<kesto::LogSource> source = m_logSource ? m_logSource() : std::nullopt;
    if (!source || m_titleNumber <= 0 || m_ui->textArea->lineCount() == 0)
        return;
    if (!m_exportDialog)
        m_exportDialog = new ExportDialog(this);
    m_exportDialog->exportLogs({*source}, m_titleNumber);
}
