// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Help.h"

#include "ChildWidgets.h"
#include "CommandGuard.h"
#include "Failure.h"
#include "FileBytes.h"
#include "HelpFile.h"
#include "HelpViewer.h"
#include "ScriptedBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>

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

using testing::writeFileBytes;

// The help viewer the commands opened: a window of its own when opened over no window. Fails
// the test when there is more than one, for the commands share a single viewer.
HelpViewer* onlyViewer() {
    HelpViewer* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* viewer = qobject_cast<HelpViewer*>(window);
        if (!viewer)
            continue;
        if (found)
            ADD_FAILURE() << "more than one help viewer";
        found = viewer;
    }
    return found;
}

QLineEdit* searchEdit(const HelpViewer& viewer) {
    return testing::child<QLineEdit>(viewer, "searchEdit");
}

QListWidget* topicList(const HelpViewer& viewer) {
    return testing::child<QListWidget>(viewer, "topicList");
}

QString topicText(const HelpViewer& viewer) {
    return testing::child<QTextBrowser>(viewer, "topicText")->toPlainText();
}

bool searchShown(const HelpViewer& viewer) {
    return testing::child<QTabWidget>(viewer, "tabs")->currentWidget() ==
           testing::child<QWidget>(viewer, "searchPage");
}

QString searchText(const HelpViewer& viewer) {
    return searchEdit(viewer)->text();
}

// The topic shown, by id, as the contents list marks it; its title must be the one shown.
QString currentTopicId(const HelpViewer& viewer) {
    const QListWidgetItem* item = topicList(viewer)->currentItem();
    if (!item)
        return {};
    EXPECT_EQ(item->text(), testing::child<QLabel>(viewer, "topicTitle")->text());
    return item->data(HelpViewer::TopicIdRole).toString();
}

// The keywords the search list shows now, in order.
QStringList listedKeywords(const HelpViewer& viewer) {
    const QListWidget* keywords = testing::child<QListWidget>(viewer, "keywordList");
    QStringList listed;
    for (int row = 0; row < keywords->count(); ++row)
        listed.append(keywords->item(row)->text());
    return listed;
}

// The topics listed for the chosen keyword, by id.
QStringList listedTopicIds(const HelpViewer& viewer) {
    const QListWidget* topics = testing::child<QListWidget>(viewer, "keywordTopicList");
    QStringList listed;
    for (int row = 0; row < topics->count(); ++row)
        listed.append(topics->item(row)->data(HelpViewer::TopicIdRole).toString());
    return listed;
}

// Japanese text reaches a line edit from the input method, not as key presses.
void commit(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

class HelpCommands : public ::testing::Test {
protected:
    void SetUp() override { writeFileBytes(m_path, Fixture); }

    // The viewer the commands opened, which must be the only one.
    HelpViewer* openedViewer() const {
        HelpViewer* viewer = onlyViewer();
        EXPECT_EQ(viewer, m_help.viewer());
        return viewer;
    }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("KESTOW.HLP"));
    Help m_help{m_path};
};

TEST_F(HelpCommands, ContentsAndHelpOnHelpOpenTheViewerOnTheirTopics) {
    m_help.contents(nullptr);
    HelpViewer* viewer = openedViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("contents"));
    EXPECT_FALSE(searchShown(*viewer));
    EXPECT_EQ(topicText(*viewer), QStringLiteral("the contents"));

    viewer->hide();
    m_help.helpOnHelp(nullptr);
    EXPECT_EQ(openedViewer(), viewer); // one viewer, reused
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("using-help"));
    EXPECT_EQ(topicText(*viewer), QStringLiteral("how to use help"));
}

// Opened from a window, the viewer goes beside it, not over it; after that it keeps the place
// and size the user gave it (the window manager moving it, not the program) at every showing.
TEST_F(HelpCommands, TheViewerOpensBesideItsWindowAndKeepsItsPlaceAndSize) {
    QWidget window;
    window.setGeometry(0, 0, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    m_help.contents(&window);
    HelpViewer* viewer = openedViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    EXPECT_FALSE(viewer->frameGeometry().intersects(window.frameGeometry()))
        << viewer->frameGeometry().x() << "," << viewer->frameGeometry().y() << " "
        << viewer->frameGeometry().width() << "x" << viewer->frameGeometry().height();
    EXPECT_TRUE(viewer->screen()->availableGeometry().contains(viewer->frameGeometry()))
        << viewer->frameGeometry().x() << "," << viewer->frameGeometry().y() << " "
        << viewer->frameGeometry().width() << "x" << viewer->frameGeometry().height();

    const QRect left(QPoint(30, 40), QSize(450, 350));
    viewer->windowHandle()->setGeometry(left);
    QTRY_COMPARE(viewer->geometry(), left);
    for (auto command : {+[](Help&help, QWidget*over) { help.contents(over); },
                         +[](Help&help, QWidget*over) { help.partialKey(over, QString()); },
                         +[](Help&help, QWidget*over) { help.helpOnHelp(over); }}) {
        viewer->hide();
        command(m_help, &window);
        ASSERT_EQ(openedViewer(), viewer);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        EXPECT_EQ(viewer->geometry(), left);
    }
    viewer->hide();
}

// A topic's lines wrap to the text pane at whatever width the viewer has, down to the width it
// is narrowed to beside a window on a small screen: nothing runs out of sight to the right,
// and the text keeps most of the width while the lists keep the rest.
TEST_F(HelpCommands, TheTextWrapsToItsPaneAtEveryWidth) {
    writeFileBytes(
        m_path, Fixture + "@topic long\n@title 長い行\n@keywords 長い行\n\n" +
                    QStringLiteral("長い行は枠の幅で折り返して表示します。").repeated(6).toUtf8() +
                    "\n");
    m_help.contents(nullptr);
    HelpViewer* viewer = openedViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->showTopic(QStringLiteral("long")));
    EXPECT_LE(viewer->minimumSizeHint().width(), 320);
    auto* text = testing::child<QTextBrowser>(*viewer, "topicText");
    for (const int width : {840, 480, 330}) {
        SCOPED_TRACE(width);
        viewer->resize(width, 520);
        QTRY_COMPARE(viewer->width(), width);
        QApplication::processEvents();
        EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
        EXPECT_GE(text->width(), width / 2);
        EXPECT_GE(testing::child<QTabWidget>(*viewer, "tabs")->width(), width / 6);
        // Wrapped, the one line of the topic takes several lines on screen.
        EXPECT_GT(text->document()->size().height(), 3 * text->fontMetrics().height());
    }
}

TEST_F(HelpCommands, PartialKeyWithAnEmptyKeywordListsEveryKeyword) {
    m_help.partialKey(nullptr, QString());
    HelpViewer* viewer = openedViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(searchShown(*viewer));
    EXPECT_EQ(searchText(*viewer), QString());
    EXPECT_EQ(listedKeywords(*viewer), HelpFile::load(m_path).keywords());
    EXPECT_EQ(listedKeywords(*viewer).size(), 8);
}

TEST_F(HelpCommands, TypingNarrowsTheKeywordsAndChoosingOneOpensItsTopic) {
    m_help.partialKey(nullptr, QString());
    HelpViewer* viewer = openedViewer();
    ASSERT_NE(viewer, nullptr);
    commit(searchEdit(*viewer), QStringLiteral("ログ"));
    EXPECT_EQ(listedKeywords(*viewer),
              (QStringList{QStringLiteral("ログ"), QStringLiteral("ログを開く")}));
    // The best match is chosen at once, with the topics that hold it.
    EXPECT_EQ(listedTopicIds(*viewer),
              (QStringList{QStringLiteral("open"), QStringLiteral("save")}));

    QTest::keyClick(searchEdit(*viewer), Qt::Key_Return);
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("open"));
    EXPECT_TRUE(searchShown(*viewer));
    EXPECT_TRUE(viewer->isVisible()); // Enter in the search field does not close the viewer

    searchEdit(*viewer)->selectAll();
    QTest::keyClicks(searchEdit(*viewer), QStringLiteral("log"));
    EXPECT_EQ(listedKeywords(*viewer), QStringList{QStringLiteral("LOG")});

    searchEdit(*viewer)->selectAll();
    QTest::keyClick(searchEdit(*viewer), Qt::Key_Backspace);
    EXPECT_EQ(listedKeywords(*viewer).size(), 8);

    searchEdit(*viewer)->setText(QString());
    commit(searchEdit(*viewer), QStringLiteral("印刷"));
    EXPECT_TRUE(listedKeywords(*viewer).isEmpty());
    EXPECT_TRUE(listedTopicIds(*viewer).isEmpty());
}

TEST_F(HelpCommands, PartialKeyWithAKeywordStartsTheSearchWithIt) {
    m_help.partialKey(nullptr, QStringLiteral("保存"));
    HelpViewer* viewer = openedViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(searchText(*viewer), QStringLiteral("保存"));
    EXPECT_EQ(listedKeywords(*viewer),
              (QStringList{QStringLiteral("保存"), QStringLiteral("内容の保存")}));
}

TEST_F(HelpCommands, ChoosingATopicInTheListShowsIt) {
    m_help.contents(nullptr);
    HelpViewer* viewer = openedViewer();
    ASSERT_NE(viewer, nullptr);
    QListWidget* topics = topicList(*viewer);
    ASSERT_EQ(topics->count(), 4);
    QTest::mouseClick(topics->viewport(), Qt::LeftButton, {},
                      topics->visualItemRect(topics->item(2)).center());
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("save"));
    EXPECT_EQ(topicText(*viewer), QStringLiteral("how to save"));
}

TEST_F(HelpCommands, AMissingHelpFileIsOneClearErrorAndLeavesTheViewerAsItWas) {
    m_help.contents(nullptr);
    HelpViewer* viewer = openedViewer();
    ASSERT_NE(viewer, nullptr);
    viewer->showTopic(QStringLiteral("save"));
    viewer->hide();
    QFile::remove(m_path);

    testing::ScriptedBoxes boxes;
    for (auto command : {+[](Help& help) { help.contents(nullptr); },
                         +[](Help& help) { help.helpOnHelp(nullptr); },
                         +[](Help& help) { help.partialKey(nullptr, QString()); }})
        runCommand(nullptr, [this, command] { command(m_help); });
    EXPECT_EQ(
        boxes.textsOf(testing::ShownBox::Error),
        std::vector<QString>(3, QStringLiteral("ヘルプファイル KESTOW.HLP が見つかりません")));
    EXPECT_EQ(openedViewer(), viewer);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("save"));
}

TEST_F(HelpCommands, AMalformedHelpFileIsReportedNotShown) {
    writeFileBytes(m_path, "@topic contents\n@title C\n");
    EXPECT_THROW(m_help.contents(nullptr), Failure);
}

// F1 anywhere in the application opens the contents over the window it was pressed in; a
// dialog or box the help was opened over may be deleted once it has gone, and the help must
// not go with it: it is back with the window below, still on the screen and taking clicks.
struct DialogEnd {
    const char* name;
    void (*end)(QDialog* dialog);
};

void PrintTo(const DialogEnd& end, std::ostream* out) {
    *out << end.name;
}

class HelpOverADialog : public HelpCommands,
                        public ::testing::WithParamInterface<std::tuple<DialogEnd, bool>> {
protected:
    void SetUp() override {
        HelpCommands::SetUp();
        m_home.setGeometry(0, 0, 300, 200);
        m_home.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_home));
        m_help.setHomeWindow(&m_home);
        m_help.openContentsOnF1InEveryWindow();
    }

    // A modal dialog over `owner`, shown, F1 pressed in it: the viewer is then its child.
    QDialog* dialogWithHelp(QWidget* owner) {
        auto* dialog = new QDialog(owner);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->resize(200, 100);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::keyClick(dialog, Qt::Key_F1);
        HelpViewer* viewer = m_help.viewer();
        EXPECT_NE(viewer, nullptr);
        if (viewer) {
            EXPECT_EQ(viewer->parentWidget(), dialog);
            EXPECT_TRUE(viewer->isVisible());
            EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("contents"));
        }
        return dialog;
    }

    // A click on a topic, through the window as a user's click comes: a window blocked by a
    // modal one drops it.
    static void clickTopic(HelpViewer& viewer, int row) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        QListWidget* topics = topicList(viewer);
        const QPoint target =
            topics->viewport()->mapTo(&viewer, topics->visualItemRect(topics->item(row)).center());
        QTest::mouseClick(viewer.windowHandle(), Qt::LeftButton, {}, target);
    }

    QWidget m_home;
};

TEST_P(HelpOverADialog, TheHelpOutlivesTheDialogAndStillTakesClicks) {
    const auto [end, openedBefore] = GetParam();
    if (openedBefore) {
        // Made over the home window first, and handed to the dialog by F1 there.
        m_help.contents(&m_home);
        ASSERT_NE(m_help.viewer(), nullptr);
    }
    QPointer<QDialog> dialog = dialogWithHelp(&m_home);
    QPointer<HelpViewer> viewer = m_help.viewer();
    ASSERT_NE(viewer, nullptr);
    clickTopic(*viewer, 1);
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("open")) << "blocked over the dialog";

    end.end(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(dialog.isNull()) << "the case did not delete the dialog";
    ASSERT_FALSE(viewer.isNull()) << "the help went with the dialog";
    EXPECT_EQ(viewer->parentWidget(), &m_home);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("open"));
    clickTopic(*viewer, 2);
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("save")) << "the help took no click";
    // And F1 in it shows the contents again.
    QTest::keyClick(topicList(*viewer), Qt::Key_F1);
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("contents"));
    viewer->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, HelpOverADialog,
    ::testing::Combine(::testing::Values(DialogEnd{"ClosedThenDeleted",
                                                   [](QDialog* dialog) {
                                                       dialog->reject();
                                                       delete dialog;
                                                   }},
                                         DialogEnd{"DeletedWhileShown",
                                                   [](QDialog* dialog) { delete dialog; }},
                                         DialogEnd{"DeletedOnClose",
                                                   [](QDialog* dialog) {
                                                       dialog->setAttribute(Qt::WA_DeleteOnClose);
                                                       dialog->close();
                                                   }}),
                       ::testing::Bool()),
    [](const auto& instance) {
        return std::string(std::get<0>(instance.param).name) +
               (std::get<1>(instance.param) ? "OpenedBefore" : "MadeThere");
    });

// A box over a dialog over the window: the help goes back down the way it came, one window at
// a time, as they close.
TEST_F(HelpOverADialog, TheHelpGoesBackDownThroughTheWindowsItWasHandedTo) {
    QDialog* dialog = dialogWithHelp(&m_home);
    QPointer<QDialog> box = dialogWithHelp(dialog);
    HelpViewer* viewer = m_help.viewer();
    ASSERT_NE(viewer, nullptr);
    delete box;
    EXPECT_EQ(viewer->parentWidget(), dialog);
    EXPECT_TRUE(viewer->isVisible());
    clickTopic(*viewer, 2);
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("save")) << "blocked by the dialog";
    dialog->close();
    EXPECT_EQ(viewer->parentWidget(), &m_home);
    delete dialog;
    ASSERT_EQ(m_help.viewer(), viewer);
    EXPECT_TRUE(viewer->isVisible());
    viewer->hide();
}

// A help already open when a dialog that blocks the others comes up goes with the dialog, so
// the user can read on while the dialog waits, and comes back when it goes. A dialog the help
// itself opens does not take it.
TEST_F(HelpOverADialog, AnOpenHelpGoesWithADialogShownOverItsWindow) {
    m_help.contents(&m_home);
    QPointer<HelpViewer> viewer = m_help.viewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));

    QPointer<QDialog> dialog = new QDialog(&m_home);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->resize(200, 100);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTRY_COMPARE(viewer->parentWidget(), dialog.data());
    EXPECT_TRUE(viewer->isVisible());
    clickTopic(*viewer, 1);
    EXPECT_EQ(currentTopicId(*viewer), QStringLiteral("open")) << "blocked by the dialog";

    delete dialog;
    ASSERT_FALSE(viewer.isNull()) << "the help went with the dialog";
    EXPECT_EQ(viewer->parentWidget(), &m_home);
    EXPECT_TRUE(viewer->isVisible());

    auto* own = new QDialog(viewer);
    own->setWindowModality(Qt::ApplicationModal);
    own->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(own));
    QTest::qWait(20);
    EXPECT_EQ(viewer->parentWidget(), &m_home) << "the help was handed to its own dialog";
    delete own;
    viewer->hide();
}

// A help that is not on the screen stays where it is.
TEST_F(HelpOverADialog, AHiddenHelpStaysWithItsWindowWhenADialogComes) {
    m_help.contents(&m_home);
    QPointer<HelpViewer> viewer = m_help.viewer();
    ASSERT_NE(viewer, nullptr);
    viewer->hide();
    auto* dialog = new QDialog(&m_home);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(20);
    EXPECT_EQ(viewer->parentWidget(), &m_home);
    delete dialog;
    ASSERT_FALSE(viewer.isNull());
}

// The file is looked for beside the program, then in the installed data directory.
TEST(HelpLocation, BesideTheProgramThenInTheDataDirectory) {
    const QString name = QStringLiteral("LOCATE-%1.HLP").arg(QCoreApplication::applicationPid());
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral("../share/kesto/") + name));
    const Help help(name);
    EXPECT_EQ(help.helpFile(), name);

    EXPECT_EQ(help.locateHelpFile(), QString());
    writeFileBytes(installed, Fixture);
    EXPECT_EQ(help.locateHelpFile(), installed);
    writeFileBytes(beside, Fixture);
    EXPECT_EQ(help.locateHelpFile(), beside);

    QFile::remove(beside);
    QFile::remove(installed);
    QDir().rmdir(QFileInfo(installed).path());
    QDir().rmdir(QFileInfo(QFileInfo(installed).path()).path());
}

} // namespace
} // namespace kesto
