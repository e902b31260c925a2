/*
 * Runs the help commands on a small help file and checks what the viewer then shows, how the
 * keyword search narrows, which errors appear and where the file is looked for. The fixture writes
 * the file to a temporary directory and names it to Help before a test calls a command; the test
 * then reads the outcome from Help::Viewer(). That viewer and the file name are held by Help, not
 * by the fixture, so they outlast a test unless it puts them back. The location test does without
 * the fixture and writes beside the test program instead.
 */
#include "platform/Help.h"

#include "platform/CommandGuard.h"
#include "platform/Failure.h"
#include "platform/HelpViewer.h"
#include "support/ScriptedBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// The tests count on these contents: four topics in this order and nine keyword entries, of which
// ログ stands under both open and save, leaving eight different keywords. A change here changes the
// expected counts, lists and positions below.
const QByteArray Fixture = "@topic contents\n"
                           "@title 目次\n"
                           "@keywords 目次\n"
                           "\n"
                           "the contents\n"
                           "@topic open\n"
                           "@title ログを開く\n"
                           "@keywords 開く; ログ; ログを開く; LOG\n"
                           "\n"
                           "how to open\n"
                           "@topic save\n"
                           "@title 保存\n"
                           "@keywords 保存; 内容の保存; ログ\n"
                           "\n"
                           "how to save\n"
                           "@topic using-help\n"
                           "@title ヘルプの使い方\n"
                           "@keywords ヘルプの使い方\n"
                           "\n"
                           "how to use help\n";

// Creates the parent directories as needed and replaces a file already there. The file is closed
// on return, so a command called next reads all of it. A failed open marks the test as failed but
// ends just this function, not its caller.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Japanese text reaches a line edit from the input method, not as key presses.
void Commit(QWidget* widget, const QString& text) {
    // The event is delivered before sendEvent returns, so the lists can be checked right after a
    // call.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

class HelpCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Path = Dir.filePath(QStringLiteral("KESTOW.HLP"));
        Write(Path, Fixture);
        Help::SetHelpFile(Path);
    }
    void TearDown() override {
        // Hidden here so that the next test's visibility checks don't pass on a window left open
        // by this one.
        if (Help::Viewer())
            Help::Viewer()->hide();
        Help::SetHelpFile(QString());
    }

    QTemporaryDir Dir;
    QString Path;
};

TEST_F(HelpCommands, ContentsAndHelpOnHelpOpenTheViewerOnTheirTopics) {
    Help::Contents(nullptr);
    HelpViewer* viewer = Help::Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->CurrentTopicId(), QStringLiteral("contents"));
    EXPECT_FALSE(viewer->SearchShown());
    EXPECT_EQ(viewer->TopicText()->toPlainText(), QStringLiteral("the contents"));

    // Hidden first, so the visibility check below shows that the second command brings the viewer
    // back.
    viewer->hide();
    Help::HelpOnHelp(nullptr);
    EXPECT_EQ(Help::Viewer(), viewer); // one viewer, reused
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->CurrentTopicId(), QStringLiteral("using-help"));
    EXPECT_EQ(viewer->TopicText()->toPlainText(), QStringLiteral("how to use help"));
}

TEST_F(HelpCommands, PartialKeyWithAnEmptyKeywordListsEveryKeyword) {
    Help::PartialKey(nullptr, QString());
    HelpViewer* viewer = Help::Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->SearchShown());
    EXPECT_EQ(viewer->SearchText(), QString());
    EXPECT_EQ(viewer->ListedKeywords(), viewer->File().Keywords());
    // Nine entries in the file, but ログ is listed once for its two topics.
    EXPECT_EQ(viewer->ListedKeywords().size(), 8);
}

TEST_F(HelpCommands, TypingNarrowsTheKeywordsAndChoosingOneOpensItsTopic) {
    Help::PartialKey(nullptr, QString());
    HelpViewer* viewer = Help::Viewer();
    ASSERT_NE(viewer, nullptr);
    Commit(viewer->SearchEdit(), QStringLiteral("ログ"));
    EXPECT_EQ(viewer->ListedKeywords(),
              (QStringList{QStringLiteral("ログ"), QStringLiteral("ログを開く")}));
    // The best match is chosen at once, with the topics that hold it.
    EXPECT_EQ(viewer->ListedTopicIds(),
              (QStringList{QStringLiteral("open"), QStringLiteral("save")}));

    // Both open and save are listed for ログ; Enter takes the first, open.
    QTest::keyClick(viewer->SearchEdit(), Qt::Key_Return);
    EXPECT_EQ(viewer->CurrentTopicId(), QStringLiteral("open"));
    EXPECT_TRUE(viewer->SearchShown());
    EXPECT_TRUE(viewer->isVisible()); // Enter in the search field does not close the viewer

    viewer->SearchEdit()->selectAll();
    // Typed over the selected text, in lower case: case is ignored, so LOG is found.
    QTest::keyClicks(viewer->SearchEdit(), QStringLiteral("log"));
    EXPECT_EQ(viewer->ListedKeywords(), QStringList{QStringLiteral("LOG")});

    viewer->SearchEdit()->selectAll();
    QTest::keyClick(viewer->SearchEdit(), Qt::Key_Backspace);
    EXPECT_EQ(viewer->ListedKeywords().size(), 8);

    viewer->SearchEdit()->setText(QString());
    Commit(viewer->SearchEdit(), QStringLiteral("印刷"));
    EXPECT_TRUE(viewer->ListedKeywords().isEmpty());
    EXPECT_TRUE(viewer->ListedTopicIds().isEmpty());
}

TEST_F(HelpCommands, PartialKeyWithAKeywordStartsTheSearchWithIt) {
    Help::PartialKey(nullptr, QStringLiteral("保存"));
    HelpViewer* viewer = Help::Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->SearchText(), QStringLiteral("保存"));
    // A match may lie anywhere in a keyword: 内容の保存 has 保存 at its end.
    EXPECT_EQ(viewer->ListedKeywords(),
              (QStringList{QStringLiteral("保存"), QStringLiteral("内容の保存")}));
}

TEST_F(HelpCommands, ChoosingATopicInTheListShowsIt) {
    Help::Contents(nullptr);
    HelpViewer* viewer = Help::Viewer();
    ASSERT_NE(viewer, nullptr);
    QListWidget* topics = viewer->TopicList();
    ASSERT_EQ(topics->count(), 4);
    // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates. Row 2 is the third topic of the file, save.
    QTest::mouseClick(topics->viewport(), Qt::LeftButton, {},
                      topics->visualItemRect(topics->item(2)).center());
    EXPECT_EQ(viewer->CurrentTopicId(), QStringLiteral("save"));
    EXPECT_EQ(viewer->TopicText()->toPlainText(), QStringLiteral("how to save"));
}

TEST_F(HelpCommands, AMissingHelpFileIsOneClearErrorAndLeavesTheViewerAsItWas) {
    Help::Contents(nullptr);
    ASSERT_NE(Help::Viewer(), nullptr);
    // A topic other than the one Contents opens, so a command that touched the viewer before
    // failing would show in the checks at the end.
    Help::Viewer()->ShowTopic(QStringLiteral("save"));
    Help::Viewer()->hide();
    QFile::remove(Path);

    testing::ScriptedBoxes boxes;
    // The plus turns each lambda into a plain function pointer; without it the three have
    // different types and the list has no common one.
    for (auto command : {+[] { Help::Contents(nullptr); }, +[] { Help::HelpOnHelp(nullptr); },
                         +[] { Help::PartialKey(nullptr, QString()); }})
        RunCommand(nullptr, command);
    EXPECT_EQ(
        boxes.TextsOf(testing::ShownBox::Error),
        std::vector<QString>(3, QStringLiteral("ヘルプファイル KESTOW.HLP が見つかりません")));
    EXPECT_FALSE(Help::Viewer()->isVisible());
    EXPECT_EQ(Help::Viewer()->CurrentTopicId(), QStringLiteral("save"));
}

TEST_F(HelpCommands, AMalformedHelpFileIsReportedNotShown) {
    Write(Path, "@topic contents\n@title C\n");
    // Called directly, not through RunCommand, so the exception itself reaches the test.
    EXPECT_THROW(Help::Contents(nullptr), Failure);
}

// The file is looked for beside the program, then in the installed data directory.
TEST(HelpLocation, BesideTheProgramThenInTheDataDirectory) {
    // The process number keeps test programs running at the same time off each other's files.
    const QString name = QStringLiteral("LOCATE-%1.HLP").arg(QCoreApplication::applicationPid());
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
    // Cleaned of its "..", since the result is compared as text.
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral("../share/kesto/") + name));
    Help::SetHelpFile(name);
    EXPECT_EQ(Help::HelpFile(), name);

    EXPECT_EQ(Help::LocateHelpFile(), QString());
    Write(installed, Fixture);
    EXPECT_EQ(Help::LocateHelpFile(), installed);
    // The installed copy is still there, so finding this one proves that the program's directory
    // comes first.
    Write(beside, Fixture);
    EXPECT_EQ(Help::LocateHelpFile(), beside);

    QFile::remove(beside);
    QFile::remove(installed);
    // rmdir removes a directory only when it is empty, so one holding other files stays. The inner
    // one goes first, as its parent isn't empty until then.
    QDir().rmdir(QFileInfo(installed).path());
    QDir().rmdir(QFileInfo(QFileInfo(installed).path()).path());
    Help::SetHelpFile(QString());
}

} // namespace
} // namespace kesto
