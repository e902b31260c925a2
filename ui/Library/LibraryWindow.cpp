// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryWindow.h"

#include "Boxes.h"
#include "CommandGuard.h"
#include "Cp932.h"
#include "ExportDialog.h"
#include "FileDialog.h"
#include "FindBar.h"
#include "FoldedMatcher.h"
#include "Fonts.h"
#include "LibraryLogs.h"
#include "LibraryReading.h"
#include "LineTextArea.h"
#include "Log.h"
#include "PrintDialog.h"
#include "Printing.h"
#include "SafeSave.h"
#include "ShortenedCellDelegate.h"
#include "ShownNames.h"
#include "ui_LibraryWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <string_view>
#include <vector>

namespace {

const QString NoFolder = QStringLiteral("読み込むフォルダを入力してください。");
const QString MissingFolder = QStringLiteral("フォルダ %1 が見つかりません。");
const QString AllKinds = QStringLiteral("すべて");
const QString SaveFilter =
    QStringLiteral("ユーザー指定||ログファイル|*.LOG|テキストファイル|*.TXT");

// The window lists read logs in slices of about this many milliseconds, so that it answers
// the user between them however fast the logs come.
constexpr int ListingSliceMs = 4;
constexpr std::size_t EntriesPerSlice = 10000;
// The entries of logs read since reach the table this often, not at every slice: every
// change of a table of a hundred thousand rows costs the view a pass over them.
constexpr int ShowEntriesIntervalMs = 250;
constexpr int StatusIntervalMs = 100;

} // namespace

LibraryWindow::LibraryWindow(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::LibraryWindow>()), m_logs(new LibraryLogs(this)),
      m_entries(new LibraryEntries(*m_logs, this)), m_reading(new LibraryReading(this)) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window);
    m_folderDialog = new kesto::FileDialog(this, QStringLiteral("folderDialog"),
                                           kesto::FileDialog::Mode::Folder, QString());
    m_saveDialog = new kesto::FileDialog(this, QStringLiteral("saveDialog"),
                                         kesto::FileDialog::Mode::Save, SaveFilter);
    m_printDialog = new kesto::PrintDialog(this, QStringLiteral("printDialog"));

    m_ui->logList->setModel(m_logs);
    QHeaderView* logHeader = m_ui->logList->header();
    logHeader->setStretchLastSection(true);
    logHeader->resizeSection(LibraryLogs::NameColumn, 170);
    logHeader->resizeSection(LibraryLogs::SizeColumn, 60);
    logHeader->resizeSection(LibraryLogs::ModifiedColumn, 115);
    logHeader->resizeSection(LibraryLogs::LinesColumn, 45);
    logHeader->resizeSection(LibraryLogs::TitlesColumn, 70);
    logHeader->resizeSection(LibraryLogs::SessionsColumn, 80);

    m_ui->entryList->setModel(m_entries);
    m_ui->entryList->setItemDelegate(new kesto::ShortenedCellDelegate(m_ui->entryList));
    // Rows of one fixed height: a table of fifty thousand rows is laid out in constant time.
    QHeaderView* rows = m_ui->entryList->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_ui->entryList->fontMetrics().height() + 4);
    rows->hide();
    QHeaderView* columns = m_ui->entryList->horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setStretchLastSection(false);
    columns->resizeSection(LibraryEntries::LogColumn, 190);
    columns->resizeSection(LibraryEntries::NumberColumn, 45);
    columns->resizeSection(LibraryEntries::KindColumn, 70);
    columns->resizeSection(LibraryEntries::DateColumn, 110);
    columns->resizeSection(LibraryEntries::TextColumn, 360);
    columns->resizeSection(LibraryEntries::LinesColumn, 45);
    // Not sorted until the user asks: the entries come in the walk's order.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    m_ui->entryList->setSortingEnabled(true);
    m_ui->entryList->installEventFilter(this);
    m_showEntriesTimer.setSingleShot(true);
    m_showEntriesTimer.setInterval(ShowEntriesIntervalMs);
    connect(&m_showEntriesTimer, &QTimer::timeout, this, &LibraryWindow::showTakenEntries);
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(StatusIntervalMs);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] {
        showProgress();
        showStatus();
        paintHeldPane();
    });

    m_ui->kindFilter->addItem(AllKinds);
    for (const kesto::TitleKind kind : kesto::AllTitleKinds) {
        const std::string_view name = kesto::titleKindName(kind);
        m_ui->kindFilter->addItem(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
            static_cast<int>(kind));
    }

    m_ui->textArea->setFont(kesto::pixelFont(QStringLiteral("System"), 13));
    m_ui->findBar->setTextArea(m_ui->textArea);
    m_ui->paneSplitter->setStretchFactor(0, 2);
    m_ui->paneSplitter->setStretchFactor(1, 5);
    m_ui->paneSplitter->setSizes({300, 700});
    m_ui->entrySplitter->setStretchFactor(0, 3);
    m_ui->entrySplitter->setStretchFactor(1, 2);

    connect(m_ui->browseButton, &QPushButton::clicked, this, &LibraryWindow::chooseFolder);
    connect(m_ui->readButton, &QPushButton::clicked, this, &LibraryWindow::startReading);
    connect(m_ui->folderPath, &QLineEdit::returnPressed, this, &LibraryWindow::startReading);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &LibraryWindow::cancelReading);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->exportButton, &QPushButton::clicked, this, &LibraryWindow::exportLogs);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &LibraryWindow::saveEntry);
    connect(m_ui->printButton, &QPushButton::clicked, this, &LibraryWindow::printEntry);
    connect(m_ui->openInMainButton, &QPushButton::clicked, this, &LibraryWindow::openInMainWindow);
    connect(m_ui->filterText, &QLineEdit::textChanged, this, &LibraryWindow::applyTextFilter);
    connect(m_ui->filterFoldOption, &QCheckBox::toggled, this, &LibraryWindow::applyTextFilter);
    connect(m_ui->kindFilter, &QComboBox::currentIndexChanged, this,
            &LibraryWindow::applyKindFilter);
    connect(m_ui->logList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LibraryWindow::narrowToSelectedLogs);
    connect(m_ui->entryList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showEntryAt(current); });
    connect(m_ui->entryList, &QAbstractItemView::activated, this, &LibraryWindow::openInMainWindow);
    // A narrowed or sorted list is a new list: the entry being read stays current in it.
    connect(m_entries, &QAbstractItemModel::modelReset, this, [this] {
        keepShownEntryCurrent();
        showStatus();
    });

    connect(m_reading, &LibraryReading::started, this, [this](int logs) {
        m_logsFound = logs;
        showProgress();
    });
    connect(m_reading, &LibraryReading::logsRead, this, &LibraryWindow::takeReadLogs);
    connect(m_reading, &LibraryReading::walkFailed, this,
            [this](const std::string& path, const QString& errorText) {
                ++m_walkFailures;
                m_logs->appendFailure(path, errorText);
            });
    connect(m_reading, &LibraryReading::finished, this, &LibraryWindow::finishReading);

    m_ui->findBar->addShortcutsTo(*this);
    showProgress();
    showStatus();
}

LibraryWindow::~LibraryWindow() = default;

void LibraryWindow::openWindow() {
    show();
    raise();
    activateWindow();
    if (m_logs->logCount() == 0)
        m_ui->folderPath->setFocus();
}

bool LibraryWindow::isReading() const {
    return !m_readFinished || !m_waiting.empty();
}

void LibraryWindow::chooseFolder() {
    if (!m_folderDialog->execute())
        return;
    m_ui->folderPath->setText(QDir::toNativeSeparators(m_folderDialog->fileName()));
    startReading();
}

void LibraryWindow::startReading() {
    const QString folder = m_ui->folderPath->text().trimmed();
    if (folder.isEmpty()) {
        kesto::currentBoxes().notice(this, NoFolder);
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        kesto::currentBoxes().notice(this, MissingFolder.arg(folder));
        return;
    }
    readFolder(folder);
}

void LibraryWindow::readFolder(const QString& folder) {
    const std::string root =
        QFile::encodeName(QFileInfo(QDir::fromNativeSeparators(folder)).absoluteFilePath())
            .toStdString();
    // The walk and the workers start first: what the window forgets meanwhile takes a few
    // milliseconds, and nothing of the new read reaches it before it is back in its loop.
    m_reading->start({root});
    m_waiting.clear();
    clearReadingPane();
    m_entryReader.forget();
    // The selection goes with the logs it named.
    m_ui->logList->clearSelection();
    m_entries->clear();
    m_logs->reset(root);
    m_logsFound = 0;
    m_logsListed = 0;
    m_walkFailures = 0;
    m_expandedTopRows = 0;
    m_readFinished = false;
    m_readCancelled = false;
    m_ui->cancelButton->setEnabled(true);
    showProgress();
    showStatus();
}

void LibraryWindow::cancelReading() {
    if (m_readFinished)
        return;
    m_reading->cancel();
    // What is listed stays; nothing more comes, not even logs read but not listed yet.
    m_waiting.clear();
    finishReading(true);
}

void LibraryWindow::takeReadLogs() {
    const bool idle = m_waiting.empty();
    for (kesto::LibraryLog& log : m_reading->takeLogs())
        m_waiting.push_back(std::move(log));
    if (idle)
        listWaitingLogs();
}

// While logs come, the logs and entries panes are painted with the status a few times a second,
// not after every slice: a painting of the window costs more than listing a slice. Each time
// one pane is painted, the other the next time, so that no turn of the loop paints both: the
// entries table and the logs tree each cost a turn of several milliseconds.
void LibraryWindow::holdPanes() {
    m_ui->logList->setUpdatesEnabled(false);
    m_ui->entryList->setUpdatesEnabled(false);
}

void LibraryWindow::paintHeldPane() {
    m_paintEntriesNext = !m_paintEntriesNext;
    QWidget* pane = m_paintEntriesNext ? static_cast<QWidget*>(m_ui->entryList)
                                       : static_cast<QWidget*>(m_ui->logList);
    if (pane->updatesEnabled())
        return;
    // At once: the next slice holds it again before a painting asked for later would come.
    pane->setUpdatesEnabled(true);
    pane->repaint();
}

// The read is over: the bar, the counts and the logs pane at the next turn (the bar paints
// itself, and the window with it, at once), the entries pane at the turn after.
void LibraryWindow::showPanes() {
    m_ui->logList->setUpdatesEnabled(true);
    QTimer::singleShot(0, this, [this] {
        showProgress();
        showStatus();
        QTimer::singleShot(0, this, [this] { m_ui->entryList->setUpdatesEnabled(true); });
    });
}

void LibraryWindow::listWaitingLogs() {
    // A cancel or a new read may have emptied the queue since this slice was asked for.
    if (m_waiting.empty())
        return;
    holdPanes();
    QElapsedTimer slice;
    slice.start();
    // A log at least, so that every slice gets on; the entries are taken after the slice's
    // logs, so their number bounds the slice as well as its time.
    std::size_t entries = 0;
    do {
        entries += m_waiting.front().entries.size();
        std::vector<kesto::LibraryLog> one;
        one.push_back(std::move(m_waiting.front()));
        m_waiting.pop_front();
        m_logs->append(std::move(one));
        ++m_logsListed;
    } while (!m_waiting.empty() && entries < EntriesPerSlice && !slice.hasExpired(ListingSliceMs));
    // Logs below a folder or archive the user has chosen join the entries shown.
    if (std::optional<std::vector<bool>> shown = selectedLogs())
        m_entries->extendShownLogs(std::move(*shown));
    m_entries->takeNewLogs(); // it takes over what was prepared for the logs
    // The folders and archives right below the folder read show what they hold.
    for (int row = m_expandedTopRows; row < m_logs->rowCount(); ++row)
        m_ui->logList->expand(m_logs->index(row, 0));
    m_expandedTopRows = m_logs->rowCount();
    if (m_entries->holdsUnshownEntries() && !m_showEntriesTimer.isActive())
        m_showEntriesTimer.start();
    // The bar and the counts follow a few times a second: the eye cannot tell that from every
    // slice, and a progress bar repaints itself at once whenever its value changes.
    if (!m_statusTimer.isActive())
        m_statusTimer.start();
    if (!m_waiting.empty())
        QTimer::singleShot(0, this, &LibraryWindow::listWaitingLogs);
    else if (m_readFinished)
        showEverythingRead();
}

void LibraryWindow::showTakenEntries() {
    // Entries added at the end of the list leave the rows in view where they are.
    QScrollBar* scroll = m_ui->entryList->verticalScrollBar();
    const int scrolled = scroll->value();
    const bool appended = m_entries->sortColumn() < 0;
    m_entries->showTakenEntries();
    if (appended)
        scroll->setValue(scrolled);
}

void LibraryWindow::showEverythingRead() {
    m_statusTimer.stop();
    m_showEntriesTimer.stop();
    showTakenEntries();
    showPanes();
    // The reading pane's glyphs are warmed once the first library is listed, while the window
    // waits for the user to pick an entry; a read started meanwhile goes first.
    if (!m_glyphsWarmed) {
        m_glyphsWarmed = true;
        m_ui->textArea->warmGlyphsWhileIdle([this] { return isReading(); });
    }
}

void LibraryWindow::finishReading(bool cancelled) {
    m_readFinished = true;
    m_readCancelled = cancelled;
    m_ui->cancelButton->setEnabled(false);
    // Logs still waiting to be listed show everything once they are.
    if (m_waiting.empty())
        showEverythingRead();
}

void LibraryWindow::showProgress() {
    m_ui->progressBar->setRange(0, std::max(m_logsFound, 1));
    // A finished read of no logs is complete all the same.
    m_ui->progressBar->setValue(m_readFinished && m_logsFound == 0 && !m_readCancelled
                                    ? 1
                                    : std::min(m_logsListed, std::max(m_logsFound, 1)));
}

void LibraryWindow::showStatus() {
    QString status = QStringLiteral("ログ %1 件、項目 %2 件")
                         .arg(m_logs->logCount())
                         .arg(m_entries->entryCount());
    if (m_readCancelled)
        status += QStringLiteral("（中止しました）");
    else if (!m_readFinished)
        status += QStringLiteral("（読み込み中）");
    m_ui->statusLabel->setText(status);
    if (!m_filterProblem.isEmpty())
        m_ui->entryCount->setText(m_filterProblem);
    else
        m_ui->entryCount->setText(QStringLiteral("%1 件を表示").arg(m_entries->rowCount()));
}

// Typing on only narrows: a line that holds the longer text holds the shorter one (folded,
// when the longer folds to a text holding the shorter folded), so only the rows shown are
// looked at again.
static bool typedOn(const QString& before, const QString& now, bool folded) {
    if (before.isEmpty() || now.size() <= before.size())
        return false;
    if (!folded)
        return now.contains(before);
    return kesto::FoldedMatcher::fold(now).contains(kesto::FoldedMatcher::fold(before));
}

void LibraryWindow::applyTextFilter() {
    const QString text = m_ui->filterText->text();
    const bool folded = m_ui->filterFoldOption->isChecked();
    const bool narrows = m_filterProblem.isEmpty() && folded == m_filteredFolded &&
                         typedOn(m_filteredText, text, folded);
    m_filterProblem.clear();
    m_filteredText = text;
    m_filteredFolded = folded;
    if (text.isEmpty()) {
        m_entries->setTextFilter(std::nullopt);
    } else {
        LibraryEntries::TextFilter filter = LibraryEntries::TextFilter::fromText(text, folded);
        m_filterProblem = filter.problem;
        if (narrows && m_filterProblem.isEmpty())
            m_entries->narrowTextFilter(std::move(filter));
        else
            m_entries->setTextFilter(std::move(filter));
    }
    showStatus();
}

void LibraryWindow::applyKindFilter() {
    const QVariant kind = m_ui->kindFilter->currentData();
    m_entries->setKindFilter(
        kind.isValid() ? std::optional(static_cast<kesto::TitleKind>(kind.toInt())) : std::nullopt);
    showStatus();
}

void LibraryWindow::exportLogs() {
    const std::optional<std::vector<bool>> selected = selectedLogs();
    std::vector<kesto::LogSource> sources;
    std::vector<std::int64_t> modified;
    for (int index = 0; index < m_logs->logCount(); ++index) {
        const kesto::LibraryLog& log = m_logs->log(index);
        if (log.failure || (selected && !(*selected)[static_cast<std::size_t>(index)]))
            continue;
        sources.push_back(log.source);
        modified.push_back(log.modified);
    }
    if (sources.empty())
        return;
    if (!m_exportDialog)
        m_exportDialog = new ExportDialog(this);
    // A member of an archive carries the time the archive gives it, as the logs pane shows.
    m_exportDialog->setSourceReader([modified](std::size_t index, const kesto::LogSource& source,
                                               const std::atomic<bool>& cancel) {
        return kesto::readSourceBytes(source, modified[index], &cancel);
    });
    m_exportDialog->exportLogs(std::move(sources));
}

std::optional<std::vector<bool>> LibraryWindow::selectedLogs() const {
    const QModelIndexList chosen = m_ui->logList->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return std::nullopt;
    std::vector<bool> logs(static_cast<std::size_t>(m_logs->logCount()));
    for (const QModelIndex& index : chosen)
        m_logs->collectLogs(index, logs);
    return logs;
}

void LibraryWindow::narrowToSelectedLogs() {
    m_entries->setShownLogs(selectedLogs());
    showStatus();
}

void LibraryWindow::keepShownEntryCurrent() {
    const int row = m_entries->rowOf(m_shownEntry);
    if (row < 0)
        return;
    const QModelIndex index = m_entries->index(row, 0);
    m_ui->entryList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    m_ui->entryList->scrollTo(index);
}

void LibraryWindow::showEntryAt(const QModelIndex& index) {
    if (index.isValid())
        showEntry(m_entries->entryAt(index.row()));
}

void LibraryWindow::clearReadingPane() {
    m_shownEntry = {};
    m_ui->textArea->clear();
    m_ui->entryCaption->clear();
    m_ui->saveButton->setEnabled(false);
    m_ui->printButton->setEnabled(false);
    m_ui->openInMainButton->setEnabled(false);
    if (m_ui->findBar->isVisible())
        m_ui->findBar->closeBar();
}

void LibraryWindow::showEntry(const LibraryEntries::EntryRef& ref) {
    if (!ref.isValid() || ref == m_shownEntry)
        return;
    QWidget* focus = QApplication::focusWidget();
    clearReadingPane();
    const kesto::LibraryLog& log = m_logs->log(ref.log);
    const kesto::LibraryEntry& entry = m_entries->entry(ref);
    kesto::runCommand(this, [&] {
        // Entries, not lines, are kept: the lines are read again from the log, which is held
        // on while its entries are read one after another.
        const kesto::Log& read = m_entryReader.logThrough(
            log.source, entry.lines.last, EntryReader::Listed{log.bytes, log.modified});
        kesto::LineRange range = read.titleExtent(entry.titleNumber);
        if (range.empty() || range.first != entry.lines.first) {
            // Read for its lines only, as it was listed, or changed since it was listed: its
            // listed lines, as far as they still go.
            range = entry.lines;
            range.last = std::min(range.last, read.lineCount());
        }
        m_ui->textArea->appendLines(read.lines(range));
        m_ui->textArea->scrollToStart();
        if (!range.empty())
            m_ui->entryCaption->setText(kesto::decodeCp932(read.line(range.first)));
        m_shownEntry = ref;
        m_ui->saveButton->setEnabled(true);
        m_ui->printButton->setEnabled(true);
        m_ui->openInMainButton->setEnabled(true);
    });
    // Closing the find bar hands the focus to the text area; the user was elsewhere.
    if (focus)
        focus->setFocus();
}

void LibraryWindow::readOn() {
    const int row = m_entries->rowOf(m_shownEntry);
    if (row >= 0 && m_ui->textArea->scrollPage(+1))
        return;
    const int next = row + 1;
    if (next >= m_entries->rowCount())
        return;
    const QModelIndex index = m_entries->index(next, 0);
    m_ui->entryList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    m_ui->entryList->scrollTo(index);
}

void LibraryWindow::readBack() {
    if (m_shownEntry.isValid())
        m_ui->textArea->scrollPage(-1);
}

bool LibraryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->entryList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            if (key->modifiers() == Qt::NoModifier)
                readOn();
            else if (key->modifiers() == Qt::ShiftModifier)
                readBack();
            else
                return QWidget::eventFilter(watched, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Space reads on wherever the focus is but in a field that takes text; Esc closes the find bar.
void LibraryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        readOn();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ShiftModifier) {
        readBack();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cancel) && m_ui->findBar->isVisible()) {
        m_ui->findBar->closeBar();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LibraryWindow::saveEntry() {
    if (!m_shownEntry.isValid() || !m_saveDialog->execute())
        return;
    kesto::runCommand(this, [&] {
        kesto::saveFileSafely(m_saveDialog->fileName(), m_ui->textArea->wholeText());
    });
}

void LibraryWindow::printEntry() {
    if (!m_shownEntry.isValid())
        return;
    // Another entry may be shown while the job runs: the job prints from its own lines.
    kesto::printEntryLines(this, *m_printDialog, m_ui->textArea->lines());
}

void LibraryWindow::openInMainWindow() {
    const QModelIndex current = m_ui->entryList->currentIndex();
    if (current.isValid())
        showEntry(m_entries->entryAt(current.row()));
    if (!m_shownEntry.isValid())
        return;
    const kesto::LibraryLog& log = m_logs->log(m_shownEntry.log);
    Q_EMIT openRequested(log.source, m_entries->entry(m_shownEntry).titleNumber);
}
