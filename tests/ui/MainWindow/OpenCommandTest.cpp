// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The open command of the main window: confirmation, dialog, caption, list, count and the
// failures, through scripted boxes; a few cases drive the real boxes and the real dialog.

#include "CaseName.h"
#include "ChildWidgets.h"
#include "MainWindowFixture.h"
#include "Startup.h"
#include "Unprivileged.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto::testing {
namespace {

// Drives openLog() from start to end and reads the outcome off the window: caption, listed titles,
// count label and the held log. Answers have to be in place before the call, because the boxes and
// the dialog run inside it: scripted ones are queued on boxes and dialogs, real ones are answered
// by a whenModal() callback. Tests that open a second log clear boxes.shown in between where they
// look at only the later boxes. RealBoxesTest and the tests that call setFileDialogRunner(nullptr)
// swap one scripted half for the real thing and keep the other.
const QString ReplaceQuestion =
    QStringLiteral("既にログは読み込まれています。\r\n他のログを読み込みますか？");

// One login banner, one notice heading and one board menu entry.
const QByteArray SmallLog = joinCrLf<QByteArray>({
    "CONNECT 2400",
    " PCVAN",
    // 今回のお知らせ
    "\x8d\xa1\x89\xf1\x82\xcc\x82\xa8\x92\x6d\x82\xe7\x82\xb9",
    "body",
    "01)=J BOARD ONE",
    "LOG OUT",
});
// Six lines give four titles. " PCVAN" and "LOG OUT" are listed under fixed texts of the program,
// the notice heading is decoded from its Shift-JIS bytes, and the menu line loses its "01)=J "
// prefix. "CONNECT 2400" and "body" give none.
const QStringList SmallLogTitles = {
    QStringLiteral("＜＜＜ ログイン ＞＞＞"),
    QStringLiteral("今回のお知らせ"),
    QStringLiteral("BOARD ONE"),
    QStringLiteral("＞＞＞ ログアウト ＜＜＜"),
};

using OpenCommandTest = MainWindowTest;

TEST_F(OpenCommandTest, FirstOpenListsDecodedTitlesAndCountWithoutAsking) {
    Open(writeFile(QStringLiteral("0101.LOG"), SmallLog));

    // No box at all: neither the replace question, since nothing was loaded before, nor a notice.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO - 0101.LOG"));
    EXPECT_EQ(listTexts(), SmallLogTitles);
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 4"));
    EXPECT_TRUE(form.log().holdsTitles());
}

TEST_F(OpenCommandTest, CountHasNoLeadingZeros) {
    Open(writeFile(QStringLiteral("twelve.LOG"), menuLog(12)));
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 12"));
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 12);
    // The zeros belong to the title text that menuLog() writes, so the last row reads 0012 while
    // the count label above reads 12. Rows count from 0, which puts the twelfth title at 11.
    EXPECT_EQ(child<QListWidget>(form, "titleList")->item(11)->text(),
              QStringLiteral("TITLE 0012"));
}

// Checks the total of 22 and then one example of each kind by contains(), so neither the order nor
// the remaining titles are pinned here. Leading full-width spaces are part of a title and have to
// survive.
TEST_F(OpenCommandTest, ShippedSampleListsEveryKindOfTitle) {
    Open(QStringLiteral(KESTO_SAMPLES_DIR "/PCVAN0101.LOG"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 22"));
    const QStringList texts = listTexts();
    for (const QString& expected :
         {QStringLiteral("＜＜＜ ログイン ＞＞＞"), QStringLiteral("　＝＝＝ＰＣ－ＶＡＮ＝＝＝"),
          QStringLiteral("今回のお知らせ"),
          QStringLiteral("＊＊＊＊　年末年始の運用について　＊＊＊＊"),
          QStringLiteral("発信者：PCS54321　鈴木　一郎"), QStringLiteral("文学フォーラム"),
          QStringLiteral("詩のボード"), QStringLiteral("PCS54321  (12/29) 好きな詩を一つ"),
          QStringLiteral("#0012/0034 PCS54321　好きな詩を一つ"),
          QStringLiteral("ソフトウェアライブラリＯＳＬ"),
          QStringLiteral("＞＞＞ ログアウト ＜＜＜")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
}

TEST_F(OpenCommandTest, TextThatIsNotALogIsReported) {
    Open(QStringLiteral(KESTO_SAMPLES_DIR "/README-not-a-log.TXT"));
    EXPECT_EQ(boxes.textsOf(ShownBox::Notice),
              std::vector<QString>{QStringLiteral("ログと認識できませんでした！")});
    // The caption falls back to the bare program name, so a file that is no log leaves no file
    // name behind.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO"));
}

struct ReplaceCase {
    const char* name;
    bool confirmed;
    // Only whether it holds a value matters: the test answers the dialog with the real path of
    // second.LOG, which is not known before the folder exists.
    std::optional<QString> dialogAnswer; // nullopt: the dialog is cancelled
};

class ReplaceTest : public MainWindowTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, SecondOpenAsksAndOnlyOkWithAFileReplacesTheLog) {
    const ReplaceCase& replace = GetParam();
    Open(writeFile(QStringLiteral("first.LOG"), SmallLog));
    const QString second = writeFile(QStringLiteral("second.LOG"), menuLog(3));
    boxes.shown.clear();
    // The first open has already run the dialog once, so the runs are compared as a difference.
    const int runsBefore = dialogs.runs();

    // The dialog's answer is queued even when the question is refused. If the command ran the
    // dialog anyway, second.LOG would be opened and the checks below would fail.
    boxes.confirmAnswers.push_back(replace.confirmed);
    if (replace.dialogAnswer)
        dialogs.answers.push_back(second);
    else
        dialogs.answers.push_back(std::nullopt);
    form.openLog();

    // The index below needs this to be an ASSERT: with no box shown, shown[0] would be out of
    // range. Exactly one box also means that a replaced log brings no notice.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, ShownBox::Confirm);
    EXPECT_EQ(boxes.shown[0].text, ReplaceQuestion);
    EXPECT_EQ(dialogs.runs() - runsBefore, replace.confirmed ? 1 : 0);
    if (replace.confirmed && replace.dialogAnswer) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO - second.LOG"));
        EXPECT_EQ(listTexts(), (QStringList{"TITLE 0001", "TITLE 0002", "TITLE 0003"}));
        EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 3"));
    } else {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO - first.LOG"));
        EXPECT_EQ(listTexts(), SmallLogTitles);
        EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 4"));
        EXPECT_EQ(form.log().titleExtent(1).first, 2) << "the held log was touched";
        EXPECT_EQ(form.log().lineCount(), 6);
    }
    EXPECT_TRUE(form.log().holdsTitles());
}

// The three cases cover each way through: confirmed with a file, refused, and confirmed but then
// cancelled in the dialog. Only the first may change anything.
INSTANTIATE_TEST_SUITE_P(Answers, ReplaceTest,
                         ::testing::Values(ReplaceCase{"Ok", true, QStringLiteral("second")},
                                           ReplaceCase{"Cancel", false, QStringLiteral("second")},
                                           ReplaceCase{"OkThenDialogCancelled", true,
                                                       std::nullopt}),
                         kesto::testing::CaseName());

TEST_F(OpenCommandTest, CancelledFirstDialogChangesNothing) {
    dialogs.answers.push_back(std::nullopt);
    form.openLog();
    EXPECT_EQ(dialogs.runs(), 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO"));
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 0);
    EXPECT_FALSE(form.log().holdsTitles());
}

TEST_F(OpenCommandTest, FileWithoutTitlesRestoresCaptionKeepsCountAndAsksNoMore) {
    Open(writeFile(QStringLiteral("first.LOG"), SmallLog));
    // With a log loaded this open also asks the replace question, so the check below picks out the
    // notices instead of comparing all the boxes.
    Open(writeFile(QStringLiteral("plain.TXT"), joinCrLf<QByteArray>({"just", "some", "text"})));

    EXPECT_EQ(boxes.textsOf(ShownBox::Notice),
              std::vector<QString>{QStringLiteral("ログと認識できませんでした！")});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO"));
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 0);
    // The label still shows the 4 of first.LOG although the list is empty: a load that finds no
    // titles does not write the count.
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 4"));
    EXPECT_FALSE(form.log().holdsTitles());

    // Without this clearing, the question asked for plain.TXT would still be recorded and the
    // check for no further question would fail.
    boxes.shown.clear();
    Open(writeFile(QStringLiteral("again.LOG"), SmallLog));
    EXPECT_TRUE(boxes.textsOf(ShownBox::Confirm).empty());
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 4);
}

TEST_F(OpenCommandTest, FullTitleTableListsSevenHundredNinetyNineAndCountsAll) {
    // One notice for the load, however many titles are past the listed ones.
    Open(writeFile(QStringLiteral("full.LOG"), menuLog(2000)));
    EXPECT_EQ(boxes.textsOf(ShownBox::Notice),
              std::vector<QString>{QStringLiteral("タイトルテーブルがいっぱいになりました！")});
    // The list stops at 799 rows while the label counts all 2000 titles, so the two numbers may
    // differ. The log has 1 + 2 * 2000 = 4001 lines, well below the line table's limit, so the
    // title table alone causes the notice.
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 799);
    EXPECT_EQ(child<QListWidget>(form, "titleList")->item(798)->text(),
              QStringLiteral("TITLE 0799"));
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 2000"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO - full.LOG"));
}

// A log longer than the line table is cut at 11999 lines, and the user is told so once, with
// the lines that fit stored and before any title is listed.
TEST_F(OpenCommandTest, ALogCutAtTheLineTableIsToldOnceBeforeTheTitlesAreListed) {
    // Notes how many rows the list has at the moment of each notice, then passes the notice on so
    // that textsOf() still finds it. The order of notice and listing cannot be seen once openLog()
    // has returned.
    struct NoticeWatcher : ScriptedBoxes {
        const MainWindow* window = nullptr;
        std::vector<int> listedAtNotice;
        void notice(QWidget* parent, const QString& text) override {
            listedAtNotice.push_back(child<QListWidget>(*window, "titleList")->count());
            ScriptedBoxes::notice(parent, text);
        }
    } watcher;
    // Must be set before openLog(), because notice() dereferences it.
    watcher.window = &form;
    QByteArray log = " PCVAN\r\n";
    for (int line = 2; line <= 11998; ++line)
        log += "body\r\n";
    log += "01)=J LAST STORED\r\n02)=J LEFT OUT\r\n";
    dialogs.answers.push_back(writeFile(QStringLiteral("long.LOG"), log));
    form.openLog();
    EXPECT_EQ(watcher.textsOf(ShownBox::Notice),
              std::vector<QString>{QStringLiteral("行テーブルがいっぱいになりました！")});
    // One entry means one notice, and its value 0 means that no title was listed yet.
    EXPECT_EQ(watcher.listedAtNotice, std::vector<int>{0});
    EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("＜＜＜ ログイン ＞＞＞"),
                                        QStringLiteral("LAST STORED")}));
    EXPECT_EQ(form.log().lineCount(), kesto::MaxStoredLines);
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 2"));
}

// The caption takes the file name by this system's rules: here a backslash or a colon is part
// of a name, and the name reaches the file system as its local 8-bit form.
TEST_F(OpenCommandTest, CaptionShowsTheFileNamePartOfThePath) {
    const struct {
        QString fileName;
        QString caption;
    } cases[] = {
        {QStringLiteral("0101.LOG"), QStringLiteral("KESTO - 0101.LOG")},
        {QStringLiteral("C:\\LOG\\0101.LOG"), QStringLiteral("KESTO - C:\\LOG\\0101.LOG")},
        {QStringLiteral("通信ログ１月.LOG"), QStringLiteral("KESTO - 通信ログ１月.LOG")},
    };
    for (const auto& sample : cases) {
        // The extra folder shows that the caption drops the path before the name. mkpath() also
        // succeeds when the folder is already there, so it can run for each sample.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("x")));
        Open(writeFile(QStringLiteral("x/") + sample.fileName, SmallLog));
        EXPECT_TRUE(boxes.textsOf(ShownBox::Error).empty()) << sample.fileName.toStdString();
        EXPECT_EQ(form.windowTitle(), sample.caption);
        EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 4);
    }
}

struct FailureCase {
    const char* name;
    // Called after first.LOG has been written and opened, so a case may build on that file; it may
    // also create what it needs in the folder.
    std::function<QString(const QString& folder)> makePath;
    QString text;
};

class OpenFailureTest : public MainWindowTest, public ::testing::WithParamInterface<FailureCase> {};

// The read's error ends the command: the new caption and the emptied list stay, the count
// keeps what it had, nothing of either file is held any more (a search finds no log), and the
// next open still asks before replacing.
TEST_P(OpenFailureTest, ErrorBoxShowsTheTextAndLeavesWhatWasDone) {
    Open(writeFile(QStringLiteral("first.LOG"), SmallLog));
    boxes.shown.clear();
    const QString path = GetParam().makePath(folder.path());
    boxes.confirmAnswers.push_back(true);
    Open(path);

    // The replace question comes first and the error second, so the error is at index 1. A missing
    // box must stop the test here, before that index is used.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].type, ShownBox::Error);
    EXPECT_EQ(boxes.shown[1].text, GetParam().text);
    // Taken from the path that failed, not from first.LOG: for ".../first.LOG/x.LOG" the caption
    // ends in "x.LOG".
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO - ") + QFileInfo(path).fileName());
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 0);
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 4"));
    EXPECT_FALSE(form.log().holdsTitles());
    EXPECT_EQ(form.log().lineCount(), 0);

    boxes.shown.clear();
    // Only the question counts here, so no dialog answer is queued. It is asked although
    // holdsTitles() is false, unlike after a file without titles, where the next open does not
    // ask: the two outcomes must not be treated alike.
    form.openLog();
    EXPECT_EQ(boxes.textsOf(ShownBox::Confirm).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFailureTest,
    ::testing::Values(FailureCase{"Missing",
                                  [](const QString& folder) {
                                      return folder + QStringLiteral("/none.LOG");
                                  },
                                  QStringLiteral("ファイルが見つかりません")},
                      FailureCase{"FileUsedAsFolder",
                                  [](const QString& folder) {
                                      // first.LOG is a regular file, so a path that goes on below
                                      // it cannot be resolved. This gives another text than a name
                                      // that is merely missing.
                                      return folder + QStringLiteral("/first.LOG/x.LOG");
                                  },
                                  QStringLiteral("不正なファイル名です")},
                      FailureCase{"Directory",
                                  [](const QString& folder) {
                                      QDir(folder).mkdir(QStringLiteral("dir.LOG"));
                                      return folder + QStringLiteral("/dir.LOG");
                                  },
                                  QStringLiteral("ファイルへのアクセスが拒否されました")},
                      // Nobody writes to it: opening it must neither wait nor succeed.
                      FailureCase{"Fifo",
                                  [](const QString& folder) {
                                      // Mode 0600 lets the owner read it, so the refusal has to
                                      // come from the kind of file and not from its permissions.
                                      const QString path = folder + QStringLiteral("/fifo.LOG");
                                      ::mkfifo(QFile::encodeName(path).constData(), 0600);
                                      return path;
                                  },
                                  QStringLiteral("ファイルへのアクセスが拒否されました")}),
    kesto::testing::CaseName());

TEST_F(OpenCommandTest, UnreadableFileIsReported) {
    // Root may read a file whatever its mode, so with those rights chmod to 0 would not make the
    // open fail. When the call returns true, this run has nothing left to check.
    if (kesto::testing::rerunUnprivileged())
        return;
    const QString path = writeFile(QStringLiteral("locked.LOG"), SmallLog);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    Open(path);
    EXPECT_EQ(boxes.textsOf(ShownBox::Error),
              std::vector<QString>{QStringLiteral("ファイルへのアクセスが拒否されました")});
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 0);
}

// The real boxes, answered by hand.
class RealBoxesTest : public ::testing::Test {
protected:
    // The window is a member and so already exists when this runs. Taking away the boxes with
    // setBoxes(nullptr) brings up the real ones, while the file dialog stays scripted.
    void SetUp() override {
        configureApplication();
        setBoxes(nullptr);
        ASSERT_TRUE(folder.isValid());
    }
    QTemporaryDir folder;
    ScriptedFileDialogs dialogs;
    MainWindow form;
};

// Compares the whole label, including half-width kana and any "&" of a shortcut, and returns null
// when no button has exactly that text.
QAbstractButton* buttonNamed(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST_F(RealBoxesTest, ErrorBoxShowsTheTextFollowedByTheFullStop) {
    QString shownText;
    QString shownCaption;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    dialogs.answers.push_back(folder.filePath(QStringLiteral("none.LOG")));
    // Set up before openLog(), which does not return until the box is closed. The result has to be
    // kept in a variable: it owns the timer that waits for the modal window, and dropping it would
    // end the wait.
    const auto answer = whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownCaption = box->windowTitle();
        shownIcon = box->icon();
        buttonNamed(*box, QStringLiteral("OK"))->click();
    });
    form.openLog();
    // The scripted boxes receive this text without the full stop, so the real box adds it.
    EXPECT_EQ(shownText, QStringLiteral("ファイルが見つかりません。"));
    EXPECT_EQ(shownCaption, QStringLiteral("ＫＥＳＴＯＷ"));
    EXPECT_EQ(shownIcon, QMessageBox::Critical);
}

// The question's CR LF reaches the box as a line break between its two sentences.
TEST_F(RealBoxesTest, ReplaceQuestionShowsTwoLinesAndCancelKeepsTheLog) {
    const QString path = writeFileBytes(folder.filePath(QStringLiteral("a.LOG")), SmallLog);
    dialogs.answers.push_back(path);
    form.openLog();
    ASSERT_EQ(child<QListWidget>(form, "titleList")->count(), 4);

    // The first open shows no box, so the callback is set up only now, for the question.
    QString shownText;
    const auto answer = whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        buttonNamed(*box, QStringLiteral("ｷｬﾝｾﾙ"))->click();
    });
    form.openLog();
    EXPECT_EQ(shownText,
              QStringLiteral("既にログは読み込まれています。\n他のログを読み込みますか？"));
    // Still the one run from the first open: refusing the question ends the command before the
    // dialog.
    EXPECT_EQ(dialogs.runs(), 1);
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 4);
}

// The real open dialog: the entries the user sees, then a file typed into it.
TEST_F(OpenCommandTest, RealDialogOffersLogAndTextFilesAndOpensTheTypedOne) {
    // The window now runs its own dialog, and the answers queued in dialogs are not used.
    setFileDialogRunner(nullptr);
    const QString path = writeFile(QStringLiteral("picked.log"), SmallLog);
    QStringList shownEntries;
    QString shownEntry;
    const auto answer = whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // A child that is not found is skipped here and shows up as a failed check after the call,
        // rather than as a crash while the dialog is open.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (types) {
            for (int i = 0; i < types->count(); ++i)
                shownEntries.append(types->itemText(i));
            shownEntry = types->currentText();
        }
        if (name)
            name->setText(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. It is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
        // The dialog stays open when it does not take the typed name, and openLog() would then
        // never return.
        if (dialog->isVisible())
            dialog->reject(); // fail rather than wait
    });
    form.openLog();

    EXPECT_EQ(shownEntries, (QStringList{QStringLiteral("ログ・ファイル"),
                                         QStringLiteral("テキスト・ファイル")}));
    EXPECT_EQ(shownEntry, QStringLiteral("ログ・ファイル"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO - picked.log"));
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 4);
}

// Upper- and lower-case names both pass the entries' patterns, also where the file system
// matches names case-sensitively.
TEST_F(OpenCommandTest, DialogPatternsMatchEitherCase) {
    const QStringList filters =
        child<kesto::FileDialog>(form, "openDialog")->dialog().nameFilters();
    ASSERT_EQ(filters.size(), 2);
    const struct {
        int entry;
        QString name;
        bool matches;
    } cases[] = {{0, "0101.LOG", true}, {0, "0101.log", true}, {0, "0101.TXT", false},
                 {1, "MEMO.TXT", true}, {1, "memo.txt", true}, {1, "memo.log", false}};
    for (const auto& sample : cases) {
        const QString filter = filters[sample.entry];
        // Takes the patterns from between the parentheses: "Text (*.a *.B)" gives "*.a" and "*.B".
        const QStringList patterns =
            filter.mid(filter.indexOf('(') + 1).chopped(1).split(' ', Qt::SkipEmptyParts);
        bool matches = false;
        // Matching is case-sensitive on purpose, so a name in either case passes only if the
        // patterns themselves cover both. One matching pattern is enough, and it must match the
        // whole name.
        for (const QString& pattern : patterns)
            matches = matches || QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive)
                                     .match(sample.name)
                                     .hasMatch();
        EXPECT_EQ(matches, sample.matches) << sample.name.toStdString();
    }
}

TEST_F(OpenCommandTest, RealDialogCancelledChangesNothing) {
    // Covers the same outcome as the scripted cancel, but through the real dialog's reject().
    setFileDialogRunner(nullptr);
    const auto answer = whenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    form.openLog();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO"));
    EXPECT_FALSE(form.log().holdsTitles());
}

} // namespace
} // namespace kesto::testing
