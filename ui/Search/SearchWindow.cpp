// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SearchWindow.h"

#include "Boxes.h"
#include "Centring.h"
#include "ExactSearch.h"
#include "FileDialog.h"
#include "FolderSearch.h"
#include "LineMatcher.h"
#include "Log.h"
#include "MatchDelegate.h"
#include "ShownName.h"
#include "StoreSearch.h"
#include "ui_SearchWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>
#include <algorithm>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace {

const QString NoHeldLog = QStringLiteral("ログが読み込まれていません。");
const QString NoHeldLogName = QStringLiteral("（ログが読み込まれていません）");
const QString NoFolder = QStringLiteral("検索するフォルダを入力してください。");
const QString MissingFolder = QStringLiteral("フォルダ %1 が見つかりません。");

constexpr int StatusIntervalMs = 100;

// A file column too narrow for a path cuts it in the middle: the file's own name, at the end,
// stays in sight.
class MiddleElided : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The absolute folder of a file named by its bytes.
std::string folderOf(const std::string& path) {
    std::string folder = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    if (path.empty() || path[0] != '/')
        folder = QFile::encodeName(QDir::currentPath()).toStdString() +
                 (folder.empty() ? std::string() : '/' + folder);
    return folder.empty() ? std::string("/") : folder;
}

bool holdsTitles(const SearchWindow::HeldLog& held) {
    return held.log && held.log->holdsTitles();
}

// Counts are written with the locale's grouping: 17,638,510.
QString grouped(std::size_t count) {
    return QLocale().toString(static_cast<qulonglong>(count));
}

// The widest counts a status may show: a folder of a million files, a billion lines.
constexpr std::size_t WidestLineCount = 999'999'999;
constexpr int WidestFileCount = 999'999;

} // namespace

SearchWindow::SearchWindow(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SearchWindow>()),
      m_results(new SearchResults(this)), m_search(new kesto::FolderSearch(this)) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_folderDialog = new kesto::FileDialog(this, QStringLiteral("folderDialog"),
                                           kesto::FileDialog::Mode::Folder, QString());

    m_ui->resultList->setModel(m_results);
    // The hits past those listed are only counted: the search does not even keep them.
    m_search->setDeliveredHitLimit(MaxListedHits);
    m_ui->resultList->setItemDelegateForColumn(SearchResults::LineColumn,
                                               new MatchDelegate(m_ui->resultList));
    m_ui->resultList->setItemDelegateForColumn(SearchResults::FileColumn,
                                               new MiddleElided(m_ui->resultList));
    // A table, not a tree: rows of one fixed height are added to it in constant time, where a
    // tree view lays out all its rows again after every addition.
    QHeaderView* rows = m_ui->resultList->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_ui->resultList->fontMetrics().height() + 4);
    QHeaderView* header = m_ui->resultList->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->resizeSection(SearchResults::FileColumn, 150);
    header->resizeSection(SearchResults::TitleColumn, 170);
    header->resizeSection(SearchResults::LineNumberColumn, 50);
    m_ui->resultList->installEventFilter(this);
    m_ui->errorList->header()->resizeSection(0, 300);
    m_ui->errorLabel->hide();
    m_ui->errorList->hide();

    connect(m_ui->searchButton, &QPushButton::clicked, this, &SearchWindow::startSearch);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &SearchWindow::cancelSearch);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &SearchWindow::reject);
    connect(m_ui->browseButton, &QPushButton::clicked, this, &SearchWindow::chooseFolder);
    connect(m_ui->resultList, &QAbstractItemView::activated, this, &SearchWindow::activateResult);
    connect(m_ui->folderScope, &QRadioButton::toggled, this, [this](bool folder) {
        m_ui->folderPath->setEnabled(folder);
        m_ui->browseButton->setEnabled(folder);
    });
    m_ui->folderPath->setEnabled(false);
    m_ui->browseButton->setEnabled(false);
    // Alt+D goes to the folder field itself (choosing the folder scope on the way), where a
    // user types next; the radio button alone would only take the focus.
    m_ui->folderScope->installEventFilter(this);
    reserveStatusRoom();
    // Centred at the first showing only; later showings keep the place the user moved it to.
    kesto::centreFrameAtFirstShowing(*this);

    connect(m_search, &kesto::FolderSearch::started, this, [this](int files) {
        m_files = files;
        scheduleStatus();
    });
    connect(m_search, &kesto::FolderSearch::hitsFound, this, &SearchWindow::takeHits);
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(StatusIntervalMs);
    connect(&m_statusTimer, &QTimer::timeout, this, &SearchWindow::showStatus);
    connect(m_search, &kesto::FolderSearch::fileFailed, this, &SearchWindow::takeFailure);
    connect(m_search, &kesto::FolderSearch::progress, this, &SearchWindow::showProgress);
    connect(m_search, &kesto::FolderSearch::finished, this, &SearchWindow::finishFolderSearch);
}

SearchWindow::~SearchWindow() = default;

SearchWindow::HeldLog SearchWindow::heldLog() const {
    return m_heldLog ? m_heldLog() : HeldLog{};
}

void SearchWindow::showHeldLogName() {
    const HeldLog held = heldLog();
    m_ui->heldLogName->setText(holdsTitles(held) ? SearchResults::shownFile(held.path, {})
                                                 : NoHeldLogName);
}

void SearchWindow::openFor(Scope scope) {
    showHeldLogName();
    const HeldLog held = heldLog();
    // While hits are listed, the scope they were found in stays chosen.
    if (m_state != State::Idle)
        scope = m_ui->folderScope->isChecked() ? Scope::Folder : Scope::HeldLog;
    if (scope == Scope::Folder) {
        m_ui->folderScope->setChecked(true);
        // A first folder search starts where the held log is.
        if (m_ui->folderPath->text().isEmpty() && holdsTitles(held)) {
            m_heldFolder = folderOf(held.path);
            m_heldFolderText = kesto::shownName(m_heldFolder);
            m_ui->folderPath->setText(m_heldFolderText);
        }
    } else {
        m_ui->heldLogScope->setChecked(true);
    }
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    m_ui->searchText->setFocus();
    m_ui->searchText->selectAll();
}

bool SearchWindow::isSearching() const {
    return m_state == State::Running;
}

void SearchWindow::startSearch() {
    const QString text = m_ui->searchText->text();
    const bool folded = m_ui->foldOption->isChecked();
    kesto::MatcherOrProblem made = kesto::makeLineMatcher(text, folded);
    if (!made.matcher) {
        kesto::currentBoxes().notice(this, made.problem);
        return;
    }
    if (m_ui->heldLogScope->isChecked()) {
        const HeldLog held = heldLog();
        if (!holdsTitles(held)) {
            kesto::currentBoxes().notice(this, NoHeldLog);
            return;
        }
        m_search->cancel();
        resetResults();
        m_searchedText = text;
        m_searchedFolded = folded;
        m_resultsScope = Scope::HeldLog;
        searchHeldLog(held, *made.matcher);
        return;
    }
    const QString folder = m_ui->folderPath->text().trimmed();
    if (folder.isEmpty()) {
        kesto::currentBoxes().notice(this, NoFolder);
        return;
    }
    const std::string folderBytes =
        !m_heldFolder.empty() && folder == m_heldFolderText
            ? m_heldFolder
            : QFile::encodeName(QDir::fromNativeSeparators(folder)).toStdString();
    if (!isFolder(folderBytes)) {
        kesto::currentBoxes().notice(this, MissingFolder.arg(folder));
        return;
    }
    resetResults();
    m_searchedText = text;
    m_searchedFolded = folded;
    m_resultsScope = Scope::Folder;
    searchFolder(folderBytes, std::move(made.matcher));
}

void SearchWindow::resetResults() {
    m_statusTimer.stop();
    m_ui->errorList->clear();
    m_ui->errorLabel->hide();
    m_ui->errorList->hide();
    m_matchingLines = 0;
    m_filesDone = 0;
    m_files = 0;
    m_ui->progressBar->setRange(0, 1);
    m_ui->progressBar->setValue(0);
    m_ui->progressBar->setTextVisible(false);
}

void SearchWindow::forgetHeldLogResults() {
    if (m_resultsScope != Scope::HeldLog || m_state == State::Idle)
        return;
    resetResults();
    m_results->clear();
    m_state = State::Idle;
    m_ui->cancelButton->setEnabled(false);
    showCount();
    showHeldLogName();
}

// The held log is at most 11 999 lines in memory: searched here at once, without workers,
// and so never while the main window could change it.
void SearchWindow::searchHeldLog(const HeldLog& held, const kesto::LineMatcher& matcher) {
    m_results->clear({}, held.titleTexts);
    std::string packed;
    const std::size_t matching = kesto::searchStoreInPlace(
        *held.log, held.path, 0, matcher, {},
        [&](const kesto::SearchHitView& hit) { kesto::HitBatch::pack(hit, packed); });
    m_matchingLines += matching;
    m_results->append(kesto::HitBatch(held.path, 0, packed, matching, MaxListedHits));
    m_files = 1;
    m_filesDone = 1;
    m_state = State::Finished;
    m_ui->cancelButton->setEnabled(false);
    showStatus();
}

void SearchWindow::searchFolder(const std::string& folder,
                                std::shared_ptr<const kesto::LineMatcher> matcher) {
    m_folder = folder;
    m_results->clear(m_folder);
    m_state = State::Running;
    m_ui->cancelButton->setEnabled(true);
    showCount();
    // A search still running is cancelled by the new start: none of its results come after.
    m_search->start(std::vector<std::string>{folder}, std::move(matcher));
}

void SearchWindow::takeHits(const kesto::HitBatch& hits) {
    m_matchingLines += hits.matchingLines();
    const std::size_t listed = static_cast<std::size_t>(m_results->rowCount());
    const std::size_t room = listed < MaxListedHits ? MaxListedHits - listed : 0;
    // The search's batch itself, not a copy of it.
    m_results->append(hits.size() <= room ? hits : hits.first(room));
    scheduleStatus();
}

void SearchWindow::takeFailure(const QByteArray& path, const QString& errorText) {
    auto* item = new QTreeWidgetItem(m_ui->errorList);
    const std::string_view bytes(path.constData(), static_cast<std::size_t>(path.size()));
    item->setText(0, SearchResults::shownFile(bytes, m_folder));
    item->setToolTip(0, kesto::shownName(bytes));
    item->setText(1, errorText + QStringLiteral("。"));
    m_ui->errorLabel->show();
    m_ui->errorList->show();
}

void SearchWindow::showProgress(int filesDone, int files) {
    m_filesDone = filesDone;
    m_files = files;
    scheduleStatus();
}

// The workers report every file; the progress bar and the count follow a few times a second,
// which the eye cannot tell from every time, and which costs the window next to nothing.
void SearchWindow::scheduleStatus() {
    if (!m_statusTimer.isActive())
        m_statusTimer.start();
}

void SearchWindow::showStatus() {
    m_ui->progressBar->setRange(0, std::max(m_files, 1));
    // A finished search of no files is complete all the same.
    m_ui->progressBar->setValue(m_state == State::Finished && m_files == 0 ? 1 : m_filesDone);
    m_ui->progressBar->setFormat(grouped(static_cast<std::size_t>(m_filesDone)) +
                                 QStringLiteral(" / ") +
                                 grouped(static_cast<std::size_t>(m_files)));
    m_ui->progressBar->setTextVisible(true);
    showCount();
}

void SearchWindow::finishFolderSearch(const kesto::SearchSummary& summary) {
    m_state = summary.cancelled ? State::Cancelled : State::Finished;
    m_matchingLines = summary.matchingLines;
    m_filesDone = static_cast<int>(summary.filesDone);
    m_files = static_cast<int>(summary.files);
    m_ui->cancelButton->setEnabled(false);
    m_statusTimer.stop();
    showStatus();
}

void SearchWindow::cancelSearch() {
    if (m_state != State::Running)
        return;
    m_search->cancel();
    m_state = State::Cancelled;
    m_ui->cancelButton->setEnabled(false);
    m_statusTimer.stop();
    showStatus();
}

QString SearchWindow::statusText(State state, std::size_t matchingLines, int filesDone, int files) {
    const QString lines = grouped(matchingLines);
    const QString done = grouped(static_cast<std::size_t>(filesDone));
    const QString all = grouped(static_cast<std::size_t>(files));
    QString text;
    switch (state) {
    case State::Idle:
        break;
    case State::Running:
        text = QStringLiteral("検索中… 該当 %1 行　%2 / %3 ファイル").arg(lines, done, all);
        break;
    case State::Finished:
        text = QStringLiteral("該当 %1 行　%2 ファイルを検索しました").arg(lines, done);
        break;
    case State::Cancelled:
        text = QStringLiteral("中止しました　該当 %1 行　%2 / %3 ファイルを検索")
                   .arg(lines, done, all);
        break;
    }
    if (matchingLines > MaxListedHits)
        text += QStringLiteral("（最初の %1 行を表示）").arg(grouped(MaxListedHits));
    return text;
}

void SearchWindow::showCount() {
    m_ui->hitCount->setText(statusText(m_state, m_matchingLines, m_filesDone, m_files));
}

QString SearchWindow::longestStatus() const {
    const QFontMetrics metrics = m_ui->hitCount->fontMetrics();
    QString longest;
    for (const State shown : {State::Running, State::Finished, State::Cancelled}) {
        const QString text = statusText(shown, WidestLineCount, WidestFileCount, WidestFileCount);
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(longest))
            longest = text;
    }
    return longest;
}

// The status line has a row of its own, as wide as its longest text, and the progress bar
// room for its widest count: neither moves nor cuts anything whatever the counts are.
void SearchWindow::reserveStatusRoom() {
    const QFontMetrics metrics = m_ui->hitCount->fontMetrics();
    m_ui->hitCount->setMinimumWidth(metrics.horizontalAdvance(longestStatus()) + 4);
    const QString widestProgress =
        grouped(WidestFileCount) + QStringLiteral(" / ") + grouped(WidestFileCount);
    m_ui->progressBar->setMinimumWidth(
        m_ui->progressBar->fontMetrics().horizontalAdvance(widestProgress) + 40);
}

void SearchWindow::chooseFolder() {
    // The chooser opens at the folder typed in the field, where there is one.
    const QString typed = QDir::fromNativeSeparators(m_ui->folderPath->text().trimmed());
    if (!typed.isEmpty() && QFileInfo(typed).isDir())
        m_folderDialog->startAt(typed);
    if (!m_folderDialog->execute())
        return;
    m_ui->folderPath->setText(QDir::toNativeSeparators(m_folderDialog->fileName()));
    m_ui->folderScope->setChecked(true);
}

void SearchWindow::activateResult(const QModelIndex& index) {
    if (!index.isValid())
        return;
    Q_EMIT resultActivated(m_results->result(index.row()), m_searchedText, m_searchedFolded);
    // Showing a hit of another file opened that file.
    showHeldLogName();
}

void SearchWindow::done(int result) {
    cancelSearch();
    QDialog::done(result);
}

// Enter on a hit shows it. The list passes the key on after it has activated the hit, and the
// window would then press its default button and search again; so the key ends here.
void SearchWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        reserveStatusRoom();
    QDialog::changeEvent(event);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->folderScope && event->type() == QEvent::Shortcut) {
        m_ui->folderScope->setChecked(true);
        m_ui->folderPath->setFocus(Qt::ShortcutFocusReason);
        m_ui->folderPath->selectAll();
        return true;
    }
    if (watched == m_ui->resultList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            activateResult(m_ui->resultList->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
