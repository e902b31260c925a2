// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindow.h"

#include "AboutBox.h"
#include "ApplicationHint.h"
#include "BackgroundLoad.h"
#include "Boxes.h"
#include "Centring.h"
#include "CommandGuard.h"
#include "ContentsWindow.h"
#include "Cp932.h"
#include "ExportDialog.h"
#include "FileDialog.h"
#include "Fonts.h"
#include "Help.h"
#include "LibraryWindow.h"
#include "Log.h"
#include "OuterSize.h"
#include "ShownName.h"
#include "ShownNames.h"
#include "SpeedButton.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

const QString Caption = QStringLiteral("KESTO");
const QString ReplaceQuestion =
    QStringLiteral("既にログは読み込まれています。\r\n他のログを読み込みますか？");
const QString ExitQuestion = QStringLiteral("KESTO を終了します。\r\nよろしいですか？");
const QString OutsideTitles = QStringLiteral("この行はどのタイトルにも含まれていません。");
const QString CountPrefix = QStringLiteral("タイトル数 : ");
const QString Face = QStringLiteral("ＭＳ 明朝");
// log files from the old systems come in upper case, copies made here often in lower case, so
// each pattern matches either.
const QString OpenFilter =
    QStringLiteral("ログ・ファイル|*.LOG *.log|テキスト・ファイル|*.TXT *.txt");

constexpr int ItemHeight = 12;
constexpr QSize OuterSize(580, 324);

// Every title takes one row of the same height, whatever the face's own line spacing.
class FixedHeightItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(ItemHeight);
        return size;
    }
};

// The bytes of the file a local file address names. The address carries them percent-encoded;
// QUrl::toLocalFile would decode them as UTF-8, and a name that is not UTF-8 could not come
// back from that.
std::string localFileBytes(const QUrl& url) {
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    return QByteArray::fromPercentEncoding(encoded).toStdString();
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The path of the one local file a drag carries, or nothing when it carries anything else
// (several files, a folder, a remote address, plain text).
std::optional<std::string> droppedLogFile(const QMimeData& data) {
    if (!data.hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    std::string path = localFileBytes(urls.first());
    if (path.empty() || isFolder(path))
        return std::nullopt;
    return path;
}

// The last part of a path: what a caption names a file by.
std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A log as the caption names it: the file's name, or the archive's name, "/" and the member's.
QString captionName(const kesto::LogSource& source) {
    QString name = kesto::shownName(baseName(source.file));
    if (source.member)
        name += QLatin1Char('/') + kesto::shownName(*source.member);
    return name;
}

// A path as the open dialog takes it: the path itself where it is UTF-8, else its folder and
// the name as the dialog lists it, which the dialog maps back to the file.
QString dialogPathOf(const std::string& path) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        return QFile::decodeName(bytes);
    const std::string_view name = baseName(path);
    return QFile::decodeName(bytes.left(bytes.size() - static_cast<qsizetype>(name.size()))) +
           kesto::shownName(name);
}

// Two names of one file: the same file on the same device, however each was reached.
bool sameFile(const std::string& first, const std::string& second) {
    if (first == second)
        return true;
    struct stat one {};
    struct stat other {};
    return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Only ever a copy: a source offering to move the file would delete it after a move.
void acceptAsCopy(QDropEvent& event) {
    if (!(event.possibleActions() & Qt::CopyAction))
        return;
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>()),
      m_log(std::make_unique<kesto::Log>()), m_loading(std::make_unique<kesto::BackgroundLoad>()) {
    m_ui->setupUi(this);
    m_openDialog = new kesto::FileDialog(this, QStringLiteral("openDialog"),
                                         kesto::FileDialog::Mode::Open, OpenFilter);

    // The menu bar's texts are all in its face: no other face is merged in for missing
    // characters, which spares start-up the search for fallback faces. Set first, it keeps its
    // face when the window's changes below.
    QFont menuBarFont = kesto::menuFont();
    menuBarFont.setStyleStrategy(QFont::NoFontMerging);
    m_ui->mainMenu->setFont(menuBarFont);
    // Pixel heights, which the layout file cannot hold.
    setFont(kesto::pixelFont(Face, 12));
    m_ui->statusLine->setFont(kesto::statusLineFont());
    m_ui->mainMenu->setFont(kesto::menuFont());
    QPalette statusColours = m_ui->statusLine->palette();
    statusColours.setColor(QPalette::WindowText, Qt::black);
    m_ui->statusLine->setPalette(statusColours);
    m_ui->titleList->setItemDelegate(new FixedHeightItems(m_ui->titleList));

    connect(m_ui->openAction, &QAction::triggered, this, &MainWindow::openLog);
    connect(m_ui->openButton, &QToolButton::clicked, this, &MainWindow::openLog);
    connect(m_ui->exitAction, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(m_ui->exitButton, &QToolButton::clicked, this, &MainWindow::exitProgram);
    connect(m_ui->aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_ui->helpContentsAction, &QAction::triggered, this, &MainWindow::showHelpContents);
    connect(m_ui->helpKeywordAction, &QAction::triggered, this, &MainWindow::searchHelpKeyword);
    connect(m_ui->helpUsageAction, &QAction::triggered, this, &MainWindow::showHelpUsage);
    connect(m_ui->contentsButton, &QToolButton::clicked, this, &MainWindow::showSelectedTitle);
    connect(m_ui->searchLogAction, &QAction::triggered, this, &MainWindow::searchHeldLog);
    connect(m_ui->searchFolderAction, &QAction::triggered, this, &MainWindow::searchFolder);
    connect(m_ui->libraryAction, &QAction::triggered, this, &MainWindow::showLibrary);
    connect(m_ui->exportAction, &QAction::triggered, this, &MainWindow::exportHeldLog);
    // The selection, not the current row: a list view makes its first row current (without
    // selecting it) when it takes the focus, and that is no choice of the user's.
    connect(m_ui->titleList, &QListWidget::itemSelectionChanged, this,
            &MainWindow::enableContentsButton);
    connect(m_ui->titleList, &QListWidget::doubleClicked, this, &MainWindow::showSelectedTitle);
    // The title list's keys, and the lone Alt wherever the focus is in this window.
    qApp->installEventFilter(this);

    // The desktop's keys: F1 for the help contents, F10 for the menus.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &MainWindow::showHelpContents);
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            [this] { m_ui->mainMenu->setActiveAction(m_ui->fileMenu->menuAction()); });
    kesto::centreAtFirstShowing(*this);
    kesto::setOuterSizeOnceFramed(*this, OuterSize, kesto::AfterSizing::CentreOnScreen);
    setAcceptDrops(true);

    resetToEmpty();
}

MainWindow::~MainWindow() = default;

void MainWindow::setLogFileReader(
    std::function<ssize_t(int fd, void* buffer, std::size_t count)> read) {
    m_loading->setReadFile(std::move(read));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Alt pressed and let go with no other key between activates the menu bar, as on the
    // desktops the program's users come from: its first menu opens, and the arrow keys go on
    // from there.
    // A click, or the window losing the keyboard (Alt+Tab), makes the Alt no lone one.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::WindowDeactivate)
        m_loneAlt = false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && !key->isAutoRepeat()) {
            const bool alt = key->key() == Qt::Key_Alt;
            if (event->type() == QEvent::KeyPress) {
                m_loneAlt = alt;
            } else if (alt && m_loneAlt) {
                m_loneAlt = false;
                // Qt's own bar may have taken the Alt already, into a keyboard mode that the
                // style draws no differently from an idle bar: the first menu is opened in
                // either case, as F10 opens it, so that the user sees where the keys go.
                QTimer::singleShot(0, this, [this] {
                    if (!QApplication::activePopupWidget())
                        m_ui->mainMenu->setActiveAction(m_ui->fileMenu->menuAction());
                });
            }
        }
    }
    // Up or Down with no title selected selects the first title: the list has made its first
    // row current when it took the focus, without selecting it, and would move on from there.
    if (watched == m_ui->titleList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
            key->modifiers() == Qt::NoModifier && m_ui->titleList->count() > 0 &&
            m_ui->titleList->selectedItems().isEmpty()) {
            m_ui->titleList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            return true;
        }
        // Enter opens the selected title, as a double-click does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            showSelectedTitle();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showHintsOf(const kesto::ApplicationHint& hint) {
    connect(&hint, &kesto::ApplicationHint::hintChanged, this, &MainWindow::showHint,
            Qt::UniqueConnection);
}

void MainWindow::resetToEmpty() {
    m_log->clear();
    m_heldSource.reset();
    m_askBeforeReplacing = false;
    m_ui->titleList->clear();
    m_ui->titleCount->setText(QString());
}

void MainWindow::showHint(const QString& longHint) {
    m_ui->statusLine->setText(longHint);
}

bool MainWindow::mayReplaceLog() {
    return !(m_log->holdsTitles() || m_askBeforeReplacing) ||
           kesto::currentBoxes().confirm(this, ReplaceQuestion);
}

void MainWindow::openLog() {
    kesto::runCommand(this, [this] {
        if (!mayReplaceLog())
            return;
        if (!m_openDialog->execute())
            return;
        loadLog({m_openDialog->fileNameBytes(), std::nullopt}, this);
    });
}

void MainWindow::openLogFile(const QString& path) {
    openLogSource({QFile::encodeName(path).toStdString(), std::nullopt});
}

void MainWindow::openLogSource(const kesto::LogSource& source, int titleNumber) {
    // The boxes belong above the window the log was chosen in (the library window, say).
    QWidget* asker = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                     : QApplication::activeWindow()    ? QApplication::activeWindow()
                                                       : this;
    kesto::runCommand(asker, [&] {
        // A log named from outside is opened again even when it is the one held (its file may
        // have changed); a title of the held log is shown from memory.
        if (titleNumber <= 0 || !holdsLogOf(source)) {
            if (!mayReplaceLog())
                return;
            // The open dialog's next showing starts at this log, as after it had chosen it.
            if (!source.member)
                m_openDialog->startAt(dialogPathOf(source.file));
            loadLog(source, asker);
            if (!m_log->holdsTitles())
                return;
        }
        if (titleNumber <= 0)
            return;
        raise();
        activateWindow();
        const int row = kesto::Log::rowOfTitle(titleNumber);
        if (row < m_ui->titleList->count())
            m_ui->titleList->setCurrentRow(row);
        if (m_contentsWindow) {
            m_contentsWindow->setLogSourceOf([this] { return heldLogSource(); });
            m_contentsWindow->showTitleContents(*m_log, titleNumber);
        }
    });
}

bool MainWindow::holdsLogOf(const kesto::LogSource& source) const {
    // The held log is shown as it is in memory, whatever became of its file since.
    return m_log->holdsTitles() && m_heldSource && m_heldSource->member == source.member &&
           sameFile(m_heldSource->file, source.file);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // While a box or a secondary window is up a command is running, and commands never overlap.
    if (QApplication::activeModalWidget() || !droppedLogFile(*event->mimeData()))
        return;
    acceptAsCopy(*event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::optional<std::string> path = droppedLogFile(*event->mimeData());
    if (!path || QApplication::activeModalWidget())
        return;
    acceptAsCopy(*event);
    // The drag source waits until this handler returns; the open command may ask a question
    // first, and the file manager must not hang on it, so the open runs once the drop is done.
    QMetaObject::invokeMethod(
        this,
        [this, file = std::move(*path)] {
            openLogSource({file, std::nullopt});
        },
        Qt::QueuedConnection);
}

void MainWindow::loadLog(const kesto::LogSource& source, QWidget* asker) {
    const QString previousCaption = windowTitle();
    setWindowTitle(Caption + QStringLiteral(" - ") + captionName(source));
    kesto::BackgroundLoad::Loaded loaded;
    try {
        // The shown log stays until the new one is read: a cancel leaves it as it was.
        loaded = m_loading->load(asker, m_log, source);
    } catch (...) {
        // A read that failed leaves no log shown, and the one shown before is let go.
        m_askBeforeReplacing = m_askBeforeReplacing || m_log->holdsTitles();
        m_log->clear();
        m_heldSource.reset();
        Q_EMIT heldLogChanged();
        m_ui->titleList->clear();
        throw;
    }
    if (loaded.outcome == kesto::BackgroundLoad::Outcome::Cancelled) {
        setWindowTitle(previousCaption);
        return;
    }
    m_askBeforeReplacing = false;
    m_heldSource.reset();
    Q_EMIT heldLogChanged();
    m_ui->titleList->clear();
    // What the load reported, in its order: the titles as they were found, each notice when
    // its cause was met.
    for (const kesto::BackgroundLoad::Report& report : loaded.reports) {
        if (report.kind == kesto::BackgroundLoad::Report::Title)
            m_ui->titleList->addItem(kesto::decodeCp932(report.bytes));
        else
            kesto::currentBoxes().notice(
                this, QString::fromUtf8(report.bytes.data(),
                                        static_cast<qsizetype>(report.bytes.size())));
    }
    const int count = loaded.result.titles;
    if (count == 0) {
        kesto::currentBoxes().notice(
            this, QString::fromUtf8(kesto::NotALogNotice.data(),
                                    static_cast<qsizetype>(kesto::NotALogNotice.size())));
        setWindowTitle(Caption);
    } else {
        m_ui->titleCount->setText(CountPrefix + QString::number(count));
        m_heldSource = source;
    }
}

void MainWindow::exitProgram() {
    kesto::runCommand(this, [this] {
        if (!kesto::currentBoxes().confirm(this, ExitQuestion))
            return;
        m_log->releaseLines();
        close();
    });
}

void MainWindow::showAbout() {
    if (m_aboutBox)
        m_aboutBox->exec();
}

void MainWindow::showHelpContents() {
    kesto::runCommand(this, [this] {
        if (m_help)
            m_help->contents(this);
    });
}

void MainWindow::searchHelpKeyword() {
    kesto::runCommand(this, [this] {
        if (m_help)
            m_help->partialKey(this, QString());
    });
}

void MainWindow::showHelpUsage() {
    kesto::runCommand(this, [this] {
        if (m_help)
            m_help->helpOnHelp(this);
    });
}

void MainWindow::enableContentsButton() {
    if (!m_ui->contentsButton->isEnabled())
        m_ui->contentsButton->setEnabled(true);
}

int MainWindow::selectedPosition() const {
    const QList<QListWidgetItem*> selected = m_ui->titleList->selectedItems();
    return selected.isEmpty() ? -1 : m_ui->titleList->row(selected.first());
}

void MainWindow::showSelectedTitle() {
    const int position = selectedPosition();
    if (position < 0 || !m_contentsWindow)
        return;
    kesto::runCommand(this, [this, position] {
        m_contentsWindow->setLogSourceOf([this] { return heldLogSource(); });
        m_contentsWindow->showTitleContents(*m_log, kesto::Log::titleAtRow(position));
    });
}

void MainWindow::searchHeldLog() {
    if (m_searchWindowSource)
        m_searchWindowSource().openFor(SearchWindow::Scope::HeldLog);
}

void MainWindow::searchFolder() {
    if (m_searchWindowSource)
        m_searchWindowSource().openFor(SearchWindow::Scope::Folder);
}

void MainWindow::showLibrary() {
    if (m_libraryWindowSource)
        m_libraryWindowSource().openWindow();
}

SearchWindow::HeldLog MainWindow::heldLog() const {
    SearchWindow::HeldLog held;
    if (!m_log->holdsTitles() || !m_heldSource)
        return held;
    held.log = m_log.get();
    held.path = m_heldSource->displayPath();
    for (int row = 0; row < m_ui->titleList->count(); ++row)
        held.titleTexts.append(m_ui->titleList->item(row)->text());
    return held;
}

std::optional<kesto::LogSource> MainWindow::heldLogSource() const {
    if (!m_log->holdsTitles() || !m_heldSource)
        return std::nullopt;
    return m_heldSource;
}

void MainWindow::exportHeldLog() {
    const std::optional<kesto::LogSource> source = heldLogSource();
    if (!source)
        return;
    if (!m_exportDialog)
        m_exportDialog = new ExportDialog(this);
    m_exportDialog->exportLogs({*source});
}

void MainWindow::showSearchResult(const SearchResult& result, const QString& text, bool folded) {
    // The boxes belong above the search window, which the hit was chosen in.
    QWidget* asker = m_searchWindowSource ? static_cast<QWidget*>(&m_searchWindowSource()) : this;
    if (result.titleNumber <= 0) {
        kesto::currentBoxes().notice(asker, OutsideTitles);
        return;
    }
    kesto::runCommand(asker, [&] {
        // A hit of the held log names it as the held log names itself.
        const bool held =
            m_log->holdsTitles() && m_heldSource &&
            (m_heldSource->displayPath() == result.path || holdsLogOf({result.path, std::nullopt}));
        if (!held) {
            if (!mayReplaceLog())
                return;
            loadLog({result.path, std::nullopt}, asker);
            if (!m_log->holdsTitles())
                return;
        }
        const int row = kesto::Log::rowOfTitle(result.titleNumber);
        if (row < m_ui->titleList->count())
            m_ui->titleList->setCurrentRow(row);
        if (m_contentsWindow) {
            m_contentsWindow->setLogSourceOf([this] { return heldLogSource(); });
            m_contentsWindow->showFoundText(
                *m_log, result.titleNumber,
                {text, folded, result.lineNumber, result.offset, result.length});
        }
    });
}
