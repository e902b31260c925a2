// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The library window as a user meets it, on a folder of logs and a ZIP written here: the logs
// by folder and archive, the entries narrowed and sorted from the window, the reading pane with
// its keys, its save, and メインウィンドウで開く with the open command's question.

#include "ContentsWindow.h"
#include "ExportDialog.h"
#include "FileBytes.h"
#include "HeldLogs.h"
#include "LibraryEntries.h"
#include "LibraryFixture.h"
#include "LibraryLogs.h"
#include "LineTextArea.h"
#include "LogSource.h"
#include "ScriptedPrintDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <set>

namespace {

using kesto::testing::child;
using kesto::testing::cp932;
using kesto::testing::LibraryTest;
using kesto::testing::sessionLog;
using kesto::testing::str;
using kesto::testing::TitlesBeforePosts;

// 12 + 10 + 11 + 13 entries; EMPTY.TXT has none.
constexpr int AllEntries = 46;

class LibraryWindowTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        ASSERT_TRUE(readLibrary(root));
    }

    QTableView* entryList() const { return child<QTableView>(library(), "entryList"); }
    QTreeView* logList() const { return child<QTreeView>(library(), "logList"); }
    int shownRows() const { return library().entries().rowCount(); }
    QString cell(int row, int column) const {
        return library().entries().index(row, column).data().toString();
    }
    // The row of the logs pane named `name` below `parent`.
    QModelIndex logRow(const QString& name, const QModelIndex& parent = {}) const {
        const LibraryLogs& logs = library().logs();
        for (int row = 0; row < logs.rowCount(parent); ++row)
            if (logs.index(row, 0, parent).data().toString() == name)
                return logs.index(row, 0, parent);
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }
    void selectLogRows(const std::vector<QModelIndex>& rows) {
        logList()->clearSelection();
        for (const QModelIndex& row : rows)
            logList()->selectionModel()->select(row, QItemSelectionModel::Select |
                                                         QItemSelectionModel::Rows);
    }
    void chooseEntry(int row) {
        entryList()->setFocus();
        entryList()->setCurrentIndex(library().entries().index(row, 0));
    }
    QString readingText() const {
        return child<kesto::LineTextArea>(library(), "textArea")->view().toPlainText();
    }
};

TEST_F(LibraryWindowTest, ListsEveryLogByFolderAndArchiveInTheWalksOrder) {
    const LibraryLogs& logs = library().logs();
    EXPECT_EQ(logs.logCount(), 5);
    EXPECT_EQ(library().entries().entryCount(), AllEntries);
    EXPECT_EQ(child<QProgressBar>(library(), "progressBar")->value(), 5);

    const QModelIndex y1991 = logRow(QStringLiteral("1991"));
    const QModelIndex zip = logRow(QStringLiteral("TSUSHIN.ZIP"));
    ASSERT_EQ(logs.rowCount(y1991), 2);
    EXPECT_EQ(logs.index(0, 0, y1991).data().toString(), QStringLiteral("PCVAN1229.LOG"));
    EXPECT_EQ(logs.index(1, 0, y1991).data().toString(), QStringLiteral("pcvan1230.log"));
    // The member's CP932 name is shown as its characters.
    const QModelIndex member = logRow(QStringLiteral("九一年一月.LOG"), zip);
    const auto cellOf = [&](const QModelIndex& row, int column) {
        return logs.index(row.row(), column, row.parent()).data().toString();
    };
    EXPECT_EQ(cellOf(member, LibraryLogs::TitlesColumn), QStringLiteral("13"));
    EXPECT_EQ(cellOf(member, LibraryLogs::SessionsColumn), QStringLiteral("1"));
    EXPECT_EQ(
        cellOf(member, LibraryLogs::SizeColumn),
        QString::number(sessionLog(1, 5, QStringLiteral("梅")).size()).insert(1, QLatin1Char(',')));
    const int memberLog = logs.logAt(member);
    EXPECT_EQ(cellOf(member, LibraryLogs::LinesColumn), QString::number(logs.log(memberLog).lines));
    EXPECT_EQ(
        cellOf(member, LibraryLogs::ModifiedColumn),
        QDateTime::fromSecsSinceEpoch(662'000'000).toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    // The entries pane names a member's log by its archive too.
    library().findChild<QTableView*>(QStringLiteral("entryList"));
    bool memberNamed = false;
    for (int row = 0; row < shownRows(); ++row)
        memberNamed |=
            cell(row, LibraryEntries::LogColumn) == QStringLiteral("TSUSHIN.ZIP/九一年一月.LOG");
    EXPECT_TRUE(memberNamed);
}

// A log past the line table is marked with the notice as its tooltip; an unreadable log and an
// unreadable archive are listed with their error texts.
TEST_F(LibraryWindowTest, MarksCutLogsAndListsWhatCouldNotBeRead) {
    QByteArray longLog = sessionLog(2, 1, QStringLiteral("長"));
    for (int line = 0; line < 12100; ++line)
        longLog += "x\r\n";
    write(QStringLiteral("LONG.LOG"), longLog);
    write(QStringLiteral("BROKEN.ZIP"), "PK\x03\x04 this is no archive at all");
    write(QStringLiteral("LOCKED.LOG"), sessionLog(3, 1, QStringLiteral("鍵")));
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/LOCKED.LOG"), {}));
    ASSERT_TRUE(readLibrary(root));

    const LibraryLogs& logs = library().logs();
    const QModelIndex cut = logRow(QStringLiteral("LONG.LOG"));
    EXPECT_EQ(logs.index(cut.row(), LibraryLogs::LinesColumn).data().toString(),
              QStringLiteral("11999"));
    EXPECT_EQ(logs.index(cut.row(), LibraryLogs::LinesColumn).data(Qt::ToolTipRole).toString(),
              QStringLiteral("行テーブルがいっぱいになりました！"));
    EXPECT_EQ(logs.index(cut.row(), LibraryLogs::NoteColumn).data().toString(),
              QStringLiteral("行テーブルがいっぱいになりました！"));

    const QModelIndex broken = logRow(QStringLiteral("BROKEN.ZIP"));
    EXPECT_FALSE(logs.index(broken.row(), LibraryLogs::NoteColumn).data().toString().isEmpty());
    if (::geteuid() != 0) { // root reads any file
        const QModelIndex locked = logRow(QStringLiteral("LOCKED.LOG"));
        EXPECT_TRUE(logs.index(locked.row(), LibraryLogs::NoteColumn)
                        .data()
                        .toString()
                        .endsWith(QStringLiteral("。")));
        EXPECT_EQ(logs.index(locked.row(), LibraryLogs::TitlesColumn).data().toString(), QString());
    }
    // Nothing else is disturbed.
    EXPECT_EQ(logs.rowCount(logRow(QStringLiteral("1991"))), 2);
}

TEST_F(LibraryWindowTest, TheFilterNarrowsAsTheUserTypesFoldedOrNot) {
    auto* filter = child<QLineEdit>(library(), "filterText");
    auto* fold = child<QCheckBox>(library(), "filterFoldOption");
    auto* count = child<QLabel>(library(), "entryCount");
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("ab"));
    EXPECT_EQ(shownRows(), 3);
    fold->setChecked(true); // ＡＢＣ and abc alike
    EXPECT_EQ(shownRows(), 5);
    EXPECT_EQ(count->text(), QStringLiteral("5 件を表示"));
    filter->setText(QStringLiteral("梅"));
    EXPECT_EQ(shownRows(), 5);
    for (int row = 0; row < shownRows(); ++row)
        EXPECT_TRUE(cell(row, LibraryEntries::TextColumn).contains(QStringLiteral("梅")));
    // Typing on narrows the rows shown, but only where the longer text folds to one holding
    // the shorter: ｶﾞ folds to ガ, which カ is not part of.
    filter->setText(QStringLiteral("ｶ"));
    EXPECT_EQ(shownRows(), 4); // カレンダー
    filter->setText(QStringLiteral("ｶﾞ"));
    EXPECT_EQ(shownRows(), 4); // ガイド
    for (int row = 0; row < shownRows(); ++row)
        EXPECT_TRUE(cell(row, LibraryEntries::TextColumn).contains(QStringLiteral("ガイド")));
    // A character code page 932 cannot hold is in no title; the field says why.
    filter->setText(QStringLiteral("梅😀"));
    EXPECT_EQ(shownRows(), 0);
    EXPECT_TRUE(count->text().startsWith(QStringLiteral("検索できない文字があります")))
        << count->text().toStdString();
    filter->clear();
    EXPECT_EQ(shownRows(), AllEntries);
}

TEST_F(LibraryWindowTest, TheKindFilterAndTheTextFilterTogether) {
    auto* kinds = child<QComboBox>(library(), "kindFilter");
    ASSERT_EQ(kinds->count(), 9);
    EXPECT_EQ(kinds->itemText(0), QStringLiteral("すべて"));
    const std::vector<std::pair<QString, int>> perKind = {
        {QStringLiteral("書き込み"), 14},  {QStringLiteral("ログイン"), 4},
        {QStringLiteral("ボード"), 4},     {QStringLiteral("ログアウト"), 4},
        {QStringLiteral("ライブラリ"), 4}, {QStringLiteral("お知らせ"), 8},
        {QStringLiteral("一覧"), 4},       {QStringLiteral("メール"), 4}};
    for (const auto& [name, rows] : perKind) {
        kinds->setCurrentIndex(kinds->findText(name));
        EXPECT_EQ(shownRows(), rows) << name.toStdString();
        for (int row = 0; row < shownRows(); ++row)
            EXPECT_EQ(cell(row, LibraryEntries::KindColumn), name);
    }
    kinds->setCurrentIndex(kinds->findText(QStringLiteral("書き込み")));
    child<QLineEdit>(library(), "filterText")->setText(QStringLiteral("雪"));
    EXPECT_EQ(shownRows(), 4);
    kinds->setCurrentIndex(0);
    child<QLineEdit>(library(), "filterText")->clear();
    EXPECT_EQ(shownRows(), AllEntries);
}

// A click on a column's header sorts by it, a second click the other way round.
TEST_F(LibraryWindowTest, SortsByAColumnWhenItsHeaderIsClicked) {
    QHeaderView* header = entryList()->horizontalHeader();
    const auto clickHeader = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    clickHeader(LibraryEntries::LinesColumn);
    std::vector<int> lines;
    for (int row = 0; row < shownRows(); ++row)
        lines.push_back(cell(row, LibraryEntries::LinesColumn).toInt());
    EXPECT_EQ(shownRows(), AllEntries);
    const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    EXPECT_TRUE(ascending ? std::is_sorted(lines.begin(), lines.end())
                          : std::is_sorted(lines.rbegin(), lines.rend()));
    clickHeader(LibraryEntries::LinesColumn);
    EXPECT_NE(header->sortIndicatorOrder() == Qt::AscendingOrder, ascending);
    EXPECT_EQ(cell(0, LibraryEntries::LinesColumn).toInt(),
              ascending ? *std::max_element(lines.begin(), lines.end())
                        : *std::min_element(lines.begin(), lines.end()));
}

TEST_F(LibraryWindowTest, SelectingAFolderAnArchiveOrLogsNarrowsTheEntries) {
    const auto logsShown = [&] {
        std::set<QString> names;
        for (int row = 0; row < shownRows(); ++row)
            names.insert(cell(row, LibraryEntries::LogColumn));
        return names;
    };
    selectLogRows({logRow(QStringLiteral("1991"))});
    EXPECT_EQ(logsShown(), (std::set<QString>{QStringLiteral("PCVAN1229.LOG"),
                                              QStringLiteral("pcvan1230.log")}));
    EXPECT_EQ(shownRows(), 22);
    selectLogRows({logRow(QStringLiteral("TSUSHIN.ZIP"))});
    EXPECT_EQ(logsShown(), (std::set<QString>{QStringLiteral("TSUSHIN.ZIP/九一年一月.LOG")}));
    const QModelIndex y1992 = logRow(QStringLiteral("1992"));
    selectLogRows({library().logs().index(0, 0, logRow(QStringLiteral("1991"))),
                   library().logs().index(0, 0, y1992)});
    EXPECT_EQ(logsShown(), (std::set<QString>{QStringLiteral("PCVAN1229.LOG"),
                                              QStringLiteral("PCVAN0101.TXT")}));
    logList()->clearSelection();
    EXPECT_EQ(shownRows(), AllEntries);
}

// Up and Down move through the entries with the reading pane following; Space pages it and
// goes on to the next entry at its end; Shift+Space pages back.
TEST_F(LibraryWindowTest, TheReadingPaneFollowsAndSpaceReadsOn) {
    library().resize(1000, 640);
    library().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library()));
    chooseEntry(0);
    EXPECT_TRUE(readingText().startsWith(QStringLiteral(" PCVAN")));
    QTest::keyClick(entryList(), Qt::Key_Down);
    EXPECT_EQ(library().shownEntry(), library().entries().entryAt(1));
    EXPECT_EQ(readingText().split(QLatin1Char('\n')).first(), QStringLiteral("今回のお知らせ"));

    // A post long enough to page through.
    write(QStringLiteral("1992/LONGPOST.LOG"), sessionLog(5, 1, QStringLiteral("長文"), 300));
    ASSERT_TRUE(readLibrary(root));
    child<QLineEdit>(library(), "filterText")->setText(QStringLiteral("長文"));
    child<QLineEdit>(library(), "filterText")->clear();
    int post = -1;
    for (int row = 0; row < shownRows() && post < 0; ++row)
        if (cell(row, LibraryEntries::TextColumn).contains(QStringLiteral("長文")))
            post = row;
    ASSERT_GE(post, 0);
    chooseEntry(post);
    const QPlainTextEdit& view = child<kesto::LineTextArea>(library(), "textArea")->view();
    const auto firstVisibleLine = [&] {
        return view.cursorForPosition(QPoint(2, 2)).blockNumber();
    };
    EXPECT_EQ(firstVisibleLine(), 0);
    QTest::keyClick(entryList(), Qt::Key_Space);
    const int afterOnePage = firstVisibleLine();
    EXPECT_GT(afterOnePage, 5);
    EXPECT_EQ(library().shownEntry(), library().entries().entryAt(post));
    QTest::keyClick(entryList(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(firstVisibleLine(), 0);
    // The same keys in the reading pane itself.
    auto* reading = child<kesto::LineTextArea>(library(), "textArea")->findChild<QPlainTextEdit*>();
    ASSERT_NE(reading, nullptr);
    reading->setFocus();
    QTest::keyClick(reading, Qt::Key_Space);
    EXPECT_EQ(firstVisibleLine(), afterOnePage);
    QTest::keyClick(reading, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(firstVisibleLine(), 0);
    for (int page = 0; page < 100 && library().shownEntry() == library().entries().entryAt(post);
         ++page)
        QTest::keyClick(entryList(), Qt::Key_Space);
    EXPECT_EQ(library().shownEntry(), library().entries().entryAt(post + 1));
    EXPECT_EQ(entryList()->currentIndex().row(), post + 1);
    EXPECT_EQ(firstVisibleLine(), 0);
}

// Every entry shows the lines its log holds for it, whichever entry was shown before (of the
// same log before or after it, of another log, of a member of the ZIP); and a log written
// again since its last entry was shown is read again, not shown as it was.
TEST_F(LibraryWindowTest, TheReadingPaneShowsEachEntryAsItsLogHoldsItNow) {
    const auto expectedLines = [&](int row) {
        const LibraryEntries::EntryRef ref = library().entries().entryAt(row);
        kesto::Log log;
        kesto::loadLogSource(log, library().logs().log(ref.log).source);
        return kesto::testing::storedLinesOf(log, library().entries().entry(ref).titleNumber);
    };
    const auto& shownLines = child<kesto::LineTextArea>(library(), "textArea")->lines();
    std::vector<int> rows;
    for (int row = 0; row < shownRows(); ++row)
        rows.push_back(row); // each log's entries on from the first
    for (int row = shownRows() - 1; row >= 0; row -= 3)
        rows.push_back(row); // back from the end, across logs
    for (int row = 0; row < shownRows() / 2; ++row)
        rows.push_back(row % 2 == 0 ? row : shownRows() - 1 - row); // one log and another
    for (const int row : rows) {
        chooseEntry(row);
        ASSERT_EQ(library().shownEntry(), library().entries().entryAt(row));
        EXPECT_EQ(shownLines, expectedLines(row)) << "row " << row;
    }

    // PCVAN1229.LOG's posts say 霜 instead of 雪 now, in as many bytes.
    chooseEntry(TitlesBeforePosts);
    ASSERT_TRUE(cell(TitlesBeforePosts, LibraryEntries::TextColumn).contains(QStringLiteral("雪")));
    write(QStringLiteral("1991/PCVAN1229.LOG"), sessionLog(29, 4, QStringLiteral("霜")));
    for (const int row : {TitlesBeforePosts + 1, TitlesBeforePosts}) {
        chooseEntry(row);
        EXPECT_EQ(shownLines, expectedLines(row)) << "row " << row;
        EXPECT_TRUE(readingText().contains(QStringLiteral("霜"))) << "row " << row;
    }
}

// A log as the library listed it is read for its lines only, its entries taken from the
// listing; one that has grown since is read with its titles again, and its last entry shows
// the lines added to it.
TEST_F(LibraryWindowTest, TheReadingPaneShowsTheLinesALogGainedSinceItWasListed) {
    QByteArray bytes = "#1/2 PCS54321 91/12/29 21:00\r\nfirst body\r\n"
                       "#2/2 PCS54321 91/12/29 21:05\r\nsecond body\r\n";
    write(QStringLiteral("1992/GROWS.LOG"), bytes);
    ASSERT_TRUE(readLibrary(root));
    int last = -1;
    for (int row = 0; row < shownRows(); ++row)
        if (cell(row, LibraryEntries::LogColumn).endsWith(QStringLiteral("GROWS.LOG")))
            last = row;
    ASSERT_GE(last, 1);
    const auto& shownLines = child<kesto::LineTextArea>(library(), "textArea")->lines();
    chooseEntry(last);
    EXPECT_EQ(shownLines.size(), 2u);

    bytes += "added later\r\nand more\r\n";
    write(QStringLiteral("1992/GROWS.LOG"), bytes);
    chooseEntry(last - 1);
    chooseEntry(last);
    kesto::Log log;
    log.load(str(root + QStringLiteral("/1992/GROWS.LOG")));
    EXPECT_EQ(shownLines, kesto::testing::storedLinesOf(log, 2));
    EXPECT_EQ(shownLines.size(), 4u);
}

// A log is read only as far as the entry shown needs, in blocks of 64 KiB: entries that end
// on either side of a block's end show every line and no more, and so do an entry further on
// in the same log and one before it again. Lines of 62 bytes with their CR LF: the first block
// ends two bytes into line 1058, a piece of a line that is no title.
TEST_F(LibraryWindowTest, TheReadingPaneReadsALogAsFarAsTheEntryNeeds) {
    const auto line = [](const std::string& text) {
        return QByteArray::fromStdString(text + std::string(60 - text.size(), ' ') + "\r\n");
    };
    for (const int lastLine : {1056, 1057, 1058}) {
        // Posts at line 1, right after `lastLine` and at 2100, of 3000 lines.
        QByteArray bytes;
        int post = 0;
        for (int number = 1; number <= 3000; ++number)
            bytes += number == 1 || number == lastLine + 1 || number == 2100
                         ? line("#" + std::to_string(++post) + "/3 PCS54321 91/12/29 21:00")
                         : line("body " + std::to_string(number));
        write(QStringLiteral("1992/BLOCKS.LOG"), bytes);
        ASSERT_TRUE(readLibrary(root));
        int first = -1;
        for (int row = 0; row < shownRows() && first < 0; ++row)
            if (cell(row, LibraryEntries::LogColumn).endsWith(QStringLiteral("BLOCKS.LOG")))
                first = row;
        ASSERT_GE(first, 0);
        kesto::Log log;
        log.load(str(root + QStringLiteral("/1992/BLOCKS.LOG")));
        ASSERT_EQ(log.titleCount(), 3);
        const auto& shownLines = child<kesto::LineTextArea>(library(), "textArea")->lines();
        for (const int title : {1, 2, 1, 3, 2}) {
            chooseEntry(first + title - 1);
            EXPECT_EQ(shownLines, kesto::testing::storedLinesOf(log, title))
                << "title " << title << " of a log whose first entry ends at " << lastLine;
        }
    }
}

TEST_F(LibraryWindowTest, SavesTheEntryByteExactAndPrintsIt) {
    chooseEntry(3); // the mail of PCVAN1229.LOG
    ASSERT_EQ(cell(3, LibraryEntries::KindColumn), QStringLiteral("メール"));
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    dialogs.answers.push_back(saved);
    child<QPushButton>(library(), "saveButton")->click();
    const auto loaded = kesto::testing::loadLogFile(root + QStringLiteral("/1991/PCVAN1229.LOG"));
    const QByteArray expected =
        kesto::testing::joinCrLf(kesto::testing::storedLinesOf(loaded->log, 4));
    EXPECT_EQ(kesto::testing::fileBytes(saved), expected);
    EXPECT_TRUE(expected.startsWith(cp932(QStringLiteral("発信者"))));

    // 印刷 prints the same lines, as the contents window prints them.
    kesto::testing::ScriptedPrintDialogs printDialogs;
    printDialogs.pdfPath = dir.filePath(QStringLiteral("printed.pdf"));
    child<QPushButton>(library(), "printButton")->click();
    EXPECT_EQ(printDialogs.runs(), 1);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                             printDialogs.pdfPath, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("新年会のお知らせ"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("文学フォーラム"))); // the next entry's
    EXPECT_TRUE(boxes.shown.empty());
}

// メインウィンドウで開く and Enter open the entry's log by the open command's rules: the
// question when a log is held, the caption naming the archive and the member, the title shown.
TEST_F(LibraryWindowTest, OpensTheEntryInTheMainWindowAskingFirstWhenALogIsHeld) {
    int member = -1;
    for (int row = 0; row < shownRows() && member < 0; ++row)
        if (cell(row, LibraryEntries::LogColumn) == QStringLiteral("TSUSHIN.ZIP/九一年一月.LOG") &&
            cell(row, LibraryEntries::KindColumn) == QStringLiteral("書き込み"))
            member = row;
    ASSERT_GE(member, 0);
    const int titleNumber = cell(member, LibraryEntries::NumberColumn).toInt();
    chooseEntry(member);
    const QString titleLine = readingText().split(QLatin1Char('\n')).first();

    // Nothing held: no question; the contents window shows the title.
    QString shownCaption;
    auto closeContents = kesto::testing::whenModal([&](QWidget* modal) {
        shownCaption = modal->windowTitle();
        modal->close();
    });
    QTest::keyClick(entryList(), Qt::Key_Return);
    EXPECT_TRUE(boxes.textsOf(kesto::testing::ShownBox::Confirm).empty());
    EXPECT_EQ(windows.mainWindow().windowTitle(),
              QStringLiteral("KESTO - TSUSHIN.ZIP/九一年一月.LOG"));
    EXPECT_EQ(shownCaption, titleLine);
    auto* titles = child<QListWidget>(windows.mainWindow(), "titleList");
    EXPECT_EQ(titles->count(), 13);
    EXPECT_EQ(titles->currentRow(), titleNumber - 1);

    // Another log while one is held: the question; "ｷｬﾝｾﾙ" keeps the held log.
    chooseEntry(0);
    boxes.confirmAnswers = {false};
    child<QPushButton>(library(), "openInMainButton")->click();
    ASSERT_EQ(boxes.textsOf(kesto::testing::ShownBox::Confirm).size(), 1u);
    EXPECT_EQ(boxes.textsOf(kesto::testing::ShownBox::Confirm).front(),
              QStringLiteral("既にログは読み込まれています。\r\n他のログを読み込みますか？"));
    EXPECT_EQ(windows.mainWindow().windowTitle(),
              QStringLiteral("KESTO - TSUSHIN.ZIP/九一年一月.LOG"));

    // OK opens it.
    boxes.confirmAnswers = {true};
    shownCaption.clear();
    auto closeAgain = kesto::testing::whenModal([&](QWidget* modal) {
        shownCaption = modal->windowTitle();
        modal->close();
    });
    child<QPushButton>(library(), "openInMainButton")->click();
    EXPECT_EQ(boxes.textsOf(kesto::testing::ShownBox::Confirm).size(), 2u);
    EXPECT_EQ(windows.mainWindow().windowTitle(), QStringLiteral("KESTO - PCVAN1229.LOG"));
    EXPECT_EQ(shownCaption, QStringLiteral(" PCVAN"));
    EXPECT_TRUE(boxes.textsOf(kesto::testing::ShownBox::Error).empty());
}

// The window is made at its first use, once, and keeps what it shows for the run.
TEST_F(LibraryWindowTest, IsMadeOnceAndKeepsItsLibraryWhenClosed) {
    EXPECT_EQ(windows.createdWindows().count(QStringLiteral("LibraryWindow")), 1);
    library().close();
    child<QAction>(windows.mainWindow(), "libraryAction")->trigger();
    EXPECT_TRUE(library().isVisible());
    EXPECT_FALSE(library().isModal());
    EXPECT_EQ(library().logs().logCount(), 5);
    EXPECT_EQ(child<QLineEdit>(library(), "folderPath")->text(), QDir::toNativeSeparators(root));
    EXPECT_EQ(windows.createdWindows().count(QStringLiteral("LibraryWindow")), 1);
    EXPECT_EQ(child<QAction>(windows.mainWindow(), "libraryAction")->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+L")));
}

// エクスポート hands the export window the logs selected (the members of the ZIP), or
// every log read when none is selected; each comes out as a file of the folder chosen.
TEST_F(LibraryWindowTest, ExportsTheSelectedLogsOrEveryLog) {
    const auto exportInto = [&](const QString& folder) {
        dialogs.answers.push_back(folder);
        QTimer acting;
        acting.setInterval(5);
        QObject::connect(&acting, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            acting.stop();
            QObject::connect(shown, &ExportDialog::exportEnded, shown,
                             [shown] { shown->reject(); });
            child<QRadioButton>(*shown, "textFormatButton")->setChecked(true);
            child<QPushButton>(*shown, "exportButton")->click();
        });
        acting.start();
        child<QPushButton>(library(), "exportButton")->click();
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    };
    selectLogRows({logRow(QStringLiteral("TSUSHIN.ZIP"))});
    EXPECT_EQ(exportInto(dir.filePath(QStringLiteral("one"))),
              (QStringList{QStringLiteral("EMPTY.TXT.txt"), QStringLiteral("report.tsv"),
                           QStringLiteral("九一年一月.LOG.txt")}));

    logList()->clearSelection();
    int readable = 0;
    for (int log = 0; log < library().logs().logCount(); ++log)
        readable += !library().logs().log(log).failure;
    EXPECT_EQ(exportInto(dir.filePath(QStringLiteral("all"))).size(), readable + 1);
    EXPECT_TRUE(boxes.textsOf(kesto::testing::ShownBox::Error).empty());
}

} // namespace
