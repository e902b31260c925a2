#include "Help.h"

#include "CommandGuard.h"
#include "Failure.h"
#include "HelpViewer.h"
#include "ScriptedBoxes.h"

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

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Japanese text reaches a line edit from the input method, not as key presses.
void commit(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

class HelpCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.filePath(QStringLiteral("KESTOW.HLP"));
        write(m_path, Fixture);
        Help::setHelpFile(m_path);
    }
    void TearDown() override {
        if (Help::viewer())
            Help::viewer()->hide();
        Help::setHelpFile(QString());
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(HelpCommands, ContentsAndHelpOnHelpOpenTheViewerOnTheirTopics) {
    Help::contents(nullptr);
    HelpViewer* viewer = Help::viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->currentTopicId(), QStringLiteral("contents"));
    EXPECT_FALSE(viewer->searchShown());
    EXPECT_EQ(viewer->topicText()->toPlainText(), QStringLiteral("the contents"));

    viewer->hide();
    Help::helpOnHelp(nullptr);
    EXPECT_EQ(Help::viewer(), viewer); // one viewer, reused
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->currentTopicId(), QStringLiteral("using-help"));
    EXPECT_EQ(viewer->topicText()->toPlainText(), QStringLiteral("how to use help"));
}

TEST_F(HelpCommands, PartialKeyWithAnEmptyKeywordListsEveryKeyword) {
    Help::partialKey(nullptr, QString());
    HelpViewer* viewer = Help::viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->searchShown());
    EXPECT_EQ(viewer->searchText(), QString());
    EXPECT_EQ(viewer->listedKeywords(), viewer->file().keywords());
    EXPECT_EQ(viewer->listedKeywords().size(), 8);
}

TEST_F(HelpCommands, TypingNarrowsTheKeywordsAndChoosingOneOpensItsTopic) {
    Help::partialKey(nullptr, QString());
    HelpViewer* viewer = Help::viewer();
    ASSERT_NE(viewer, nullptr);
    commit(viewer->searchEdit(), QStringLiteral("ログ"));
    EXPECT_EQ(viewer->listedKeywords(),
              (QStringList{QStringLiteral("ログ"), QStringLiteral("ログを開く")}));
    // The best match is chosen at once, with the topics that hold it.
    EXPECT_EQ(viewer->listedTopicIds(),
              (QStringList{QStringLiteral("open"), QStringLiteral("save")}));

    QTest::keyClick(viewer->searchEdit(), Qt::Key_Return);
    EXPECT_EQ(viewer->currentTopicId(), QStringLiteral("open"));
    EXPECT_TRUE(viewer->searchShown());
    EXPECT_TRUE(viewer->isVisible()); // Enter in the search field does not close the viewer

    viewer->searchEdit()->selectAll();
    QTest::keyClicks(viewer->searchEdit(), QStringLiteral("log"));
    EXPECT_EQ(viewer->listedKeywords(), QStringList{QStringLiteral("LOG")});

    viewer->searchEdit()->selectAll();
    QTest::keyClick(viewer->searchEdit(), Qt::Key_Backspace);
    EXPECT_EQ(viewer->listedKeywords().size(), 8);

    viewer->searchEdit()->setText(QString());
    commit(viewer->searchEdit(), QStringLiteral("印刷"));
    EXPECT_TRUE(viewer->listedKeywords().isEmpty());
    EXPECT_TRUE(viewer->listedTopicIds().isEmpty());
}

TEST_F(HelpCommands, PartialKeyWithAKeywordStartsTheSearchWithIt) {
    Help::partialKey(nullptr, QStringLiteral("保存"));
    HelpViewer* viewer = Help::viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->searchText(), QStringLiteral("保存"));
    EXPECT_EQ(viewer->listedKeywords(),
              (QStringList{QStringLiteral("保存"), QStringLiteral("内容の保存")}));
}

TEST_F(HelpCommands, ChoosingATopicInTheListShowsIt) {
    Help::contents(nullptr);
    HelpViewer* viewer = Help::viewer();
    ASSERT_NE(viewer, nullptr);
    QListWidget* topics = viewer->topicList();
    ASSERT_EQ(topics->count(), 4);
    QTest::mouseClick(topics->viewport(), Qt::LeftButton, {},
                      topics->visualItemRect(topics->item(2)).center());
    EXPECT_EQ(viewer->currentTopicId(), QStringLiteral("save"));
    EXPECT_EQ(viewer->topicText()->toPlainText(), QStringLiteral("how to save"));
}

TEST_F(HelpCommands, AMissingHelpFileIsOneClearErrorAndLeavesTheViewerAsItWas) {
    Help::contents(nullptr);
    ASSERT_NE(Help::viewer(), nullptr);
    Help::viewer()->showTopic(QStringLiteral("save"));
    Help::viewer()->hide();
    QFile::remove(m_path);

    testing::ScriptedBoxes boxes;
    for (auto command : {+[] { Help::contents(nullptr); }, +[] { Help::helpOnHelp(nullptr); },
                         +[] { Help::partialKey(nullptr, QString()); }})
        runCommand(nullptr, command);
    EXPECT_EQ(
        boxes.textsOf(testing::ShownBox::Error),
        std::vector<QString>(3, QStringLiteral("ヘルプファイル KESTOW.HLP が見つかりません")));
    EXPECT_FALSE(Help::viewer()->isVisible());
    EXPECT_EQ(Help::viewer()->currentTopicId(), QStringLiteral("save"));
}

TEST_F(HelpCommands, AMalformedHelpFileIsReportedNotShown) {
    write(m_path, "@topic contents\n@title C\n");
    EXPECT_THROW(Help::contents(nullptr), Failure);
}

// The file is looked for beside the program, then in the installed data directory.
TEST(HelpLocation, BesideTheProgramThenInTheDataDirectory) {
    const QString name = QStringLiteral("LOCATE-%1.HLP").arg(QCoreApplication::applicationPid());
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral("../share/kesto/") + name));
    Help::setHelpFile(name);
    EXPECT_EQ(Help::helpFile(), name);

    EXPECT_EQ(Help::locateHelpFile(), QString());
    write(installed, Fixture);
    EXPECT_EQ(Help::locateHelpFile(), installed);
    write(beside, Fixture);
    EXPECT_EQ(Help::locateHelpFile(), beside);

    QFile::remove(beside);
    QFile::remove(installed);
    QDir().rmdir(QFileInfo(installed).path());
    QDir().rmdir(QFileInfo(QFileInfo(installed).path()).path());
    Help::setHelpFile(QString());
}

} // namespace
} // namespace kesto
