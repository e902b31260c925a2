// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window apart from the open command: its start state, hints in the status line,
// the exit command and the close box, the help commands and the contents command.

#include "ApplicationHint.h"
#include "CaseName.h"
#include "ChildWidgets.h"
#include "ContentsWindow.h"
#include "Help.h"
#include "HelpFile.h"
#include "HelpViewer.h"
#include "LineTextArea.h"
#include "MainWindowFixture.h"
#include "SpeedButton.h"
#include "Startup.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

namespace kesto::testing {
namespace {

const QByteArray ThreeTitles = joinCrLf<QByteArray>(
    {"01)=J FIRST", "body 1", "02)=J SECOND", "body 2", "03)=J THIRD", "body 3"});

TEST_F(MainWindowTest, StartsWithCaptionStatusLineEmptyCountAndContentsButtonDisabled) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO"));
    EXPECT_EQ(child<QLabel>(form, "statusLine")->text(), QStringLiteral("KESTO"));
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QString());
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 0);
    EXPECT_FALSE(child<kesto::SpeedButton>(form, "contentsButton")->isEnabled());
    EXPECT_TRUE(child<kesto::SpeedButton>(form, "openButton")->isEnabled());
    EXPECT_FALSE(form.log().holdsTitles());
}

// Pixels where one image is dark and the other light: a difference the eye sees at once.
int clearlyDifferentPixels(const QImage& one, const QImage& other) {
    int count = 0;
    for (int y = 0; y < std::min(one.height(), other.height()); ++y)
        for (int x = 0; x < std::min(one.width(), other.width()); ++x) {
            const int a = qGray(one.pixel(x, y));
            const int b = qGray(other.pixel(x, y));
            if ((a < 96 && b > 160) || (b < 96 && a > 160))
                ++count;
        }
    return count;
}

// The status line's count as it is drawn: "800" must not look like "300", nor "388" like
// "333". Each digit that differs must differ in a few clearly dark or light pixels.
TEST_F(MainWindowTest, TheCountsDigitsStayApartOnScreen) {
    auto* count = child<QLabel>(form, "titleCount");
    const auto drawn = [count](const char* text) {
        count->setText(QString::fromLatin1(text));
        return count->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    struct DigitsCase {
        const char* one;
        const char* other;
        int differingDigits;
    };
    for (const DigitsCase& c : {DigitsCase{"800", "300", 1}, DigitsCase{"388", "333", 2},
                                DigitsCase{"8", "3", 1}, DigitsCase{"8", "0", 1}}) {
        SCOPED_TRACE(std::string(c.one) + " against " + c.other);
        EXPECT_GE(clearlyDifferentPixels(drawn(c.one), drawn(c.other)), 4 * c.differingDigits);
    }
    // 12 pixels: at 11 the Mincho's 8 is a 0 with a stroke across (see statusLineFont()).
    EXPECT_EQ(QFontInfo(count->font()).pixelSize(), 12);
}

// The menu bar and the menus it opens share the system's menu face, not the window's Mincho.
TEST_F(MainWindowTest, TheMenuBarAndItsMenusShareTheMenuFace) {
    configureApplication();
    const QFont bar = child<QMenuBar>(form, "mainMenu")->font();
    for (const char* menu : {"fileMenu", "helpMenu"}) {
        SCOPED_TRACE(menu);
        QMenu* opened = child<QMenu>(form, menu);
        opened->ensurePolished(); // as before it is first shown
        EXPECT_EQ(QFontInfo(bar).family(), QFontInfo(opened->font()).family());
        EXPECT_EQ(QFontInfo(bar).pixelSize(), QFontInfo(opened->font()).pixelSize());
    }
    EXPECT_NE(QFontInfo(bar).family(), QFontInfo(form.font()).family());
}

struct HintCase {
    const char* name;
    std::function<void(MainWindow&)> point; // puts the pointer or the menu highlight somewhere
    QString statusLine;
};

void highlight(MainWindow& form, const char* menuName, QAction* action) {
    auto* menu = form.findChild<QMenu*>(QString::fromLatin1(menuName));
    ASSERT_NE(menu, nullptr);
    menu->popup(form.mapToGlobal(QPoint(10, 10)));
    menu->setActiveAction(action); // the menu stays open: closing it empties the hint again
}

void enter(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &enter);
}

class HintTest : public MainWindowTest, public ::testing::WithParamInterface<HintCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        form.showHintsOf(hint);
    }
    ApplicationHint hint;
};

TEST_P(HintTest, LongHintReachesTheStatusLine) {
    form.show();
    GetParam().point(form);
    EXPECT_EQ(child<QLabel>(form, "statusLine")->text(), GetParam().statusLine);
}

INSTANTIATE_TEST_SUITE_P(
    Places, HintTest,
    ::testing::Values(
        HintCase{"OpenItem",
                 [](MainWindow& f) { highlight(f, "fileMenu", child<QAction>(f, "openAction")); },
                 QStringLiteral("ログを開きます")},
        HintCase{"ExitItem",
                 [](MainWindow& f) { highlight(f, "fileMenu", child<QAction>(f, "exitAction")); },
                 QStringLiteral("KESTO を終了します")},
        HintCase{"AboutItem",
                 [](MainWindow& f) { highlight(f, "helpMenu", child<QAction>(f, "aboutAction")); },
                 QStringLiteral("プログラム情報を表示します")},
        HintCase{"OpenButton",
                 [](MainWindow& f) { enter(child<kesto::SpeedButton>(f, "openButton")); },
                 QStringLiteral("ログを開きます")},
        HintCase{"ExitButton",
                 [](MainWindow& f) { enter(child<kesto::SpeedButton>(f, "exitButton")); },
                 QStringLiteral("KESTO を終了する")},
        HintCase{"ContentsButton",
                 [](MainWindow& f) { enter(child<kesto::SpeedButton>(f, "contentsButton")); },
                 QStringLiteral("内容を表示する")},
        // Off the button, and onto a menu item without a hint: the status line empties.
        HintCase{"LeavingAButton",
                 [](MainWindow& f) {
                     enter(child<kesto::SpeedButton>(f, "openButton"));
                     QEvent leave(QEvent::Leave);
                     QCoreApplication::sendEvent(child<kesto::SpeedButton>(f, "openButton"),
                                                 &leave);
                 },
                 QString()},
        HintCase{"ItemWithoutHint",
                 [](MainWindow& f) {
                     enter(child<kesto::SpeedButton>(f, "exitButton"));
                     highlight(f, "helpMenu", child<QAction>(f, "helpContentsAction"));
                 },
                 QString()}),
    kesto::testing::CaseName());

TEST_F(MainWindowTest, SpeedButtonsShowTheShortHintAsTooltip) {
    EXPECT_EQ(child<kesto::SpeedButton>(form, "openButton")->toolTip(), QStringLiteral("開く"));
    EXPECT_EQ(child<kesto::SpeedButton>(form, "exitButton")->toolTip(), QStringLiteral("終了"));
    EXPECT_EQ(child<kesto::SpeedButton>(form, "contentsButton")->toolTip(), QStringLiteral("内容"));
}

class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExitTest, ExitAsksAndOnlyOkReleasesTheLinesAndCloses) {
    const bool confirmed = GetParam();
    form.show();
    Open(writeFile(QStringLiteral("a.LOG"), ThreeTitles));
    boxes.shown.clear();
    boxes.confirmAnswers.push_back(confirmed);

    child<kesto::SpeedButton>(form, "exitButton")->click();

    EXPECT_EQ(boxes.textsOf(ShownBox::Confirm),
              std::vector<QString>{QStringLiteral("KESTO を終了します。\r\nよろしいですか？")});
    EXPECT_EQ(form.isVisible(), !confirmed);
    EXPECT_EQ(form.log().lineCount() == 0, confirmed);
    EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Ok" : "Cancel"; });

TEST_F(MainWindowTest, CloseBoxClosesWithoutAQuestion) {
    form.show();
    Open(writeFile(QStringLiteral("a.LOG"), ThreeTitles));
    boxes.shown.clear();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.windowHandle()->close();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(form.isVisible());
}

struct HelpCase {
    const char* name;
    std::function<QAction*(MainWindow&)> item;
    QString topic; // the topic shown, empty for the search
    bool searchShown;
};

class HelpCommandTest : public MainWindowTest, public ::testing::WithParamInterface<HelpCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        form.setHelp(&help);
    }
    Help help{QStringLiteral(KESTO_HELP_FILE)};
};

TEST_P(HelpCommandTest, MenuItemOpensTheViewer) {
    GetParam().item(form)->trigger();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    // The viewer is made over the window the command came from.
    auto* viewer = child<HelpViewer>(form, "helpViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(child<QTabWidget>(*viewer, "tabs")->currentWidget() ==
                  child<QWidget>(*viewer, "searchPage"),
              GetParam().searchShown);
    if (GetParam().searchShown) {
        EXPECT_EQ(child<QLineEdit>(*viewer, "searchEdit")->text(), QString());
        EXPECT_GT(child<QListWidget>(*viewer, "keywordList")->count(), 10);
    } else {
        const QListWidgetItem* shown = child<QListWidget>(*viewer, "topicList")->currentItem();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), child<QLabel>(*viewer, "topicTitle")->text());
        EXPECT_EQ(shown->data(HelpViewer::TopicIdRole).toString(), GetParam().topic);
    }
}

// F1 is the desktop's key for the help contents.
TEST_F(MainWindowTest, F1OpensTheHelpContents) {
    Help help(QStringLiteral(KESTO_HELP_FILE));
    form.setHelp(&help);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(child<QListWidget>(form, "titleList"), Qt::Key_F1);
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    auto* viewer = child<HelpViewer>(form, "helpViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    const QListWidgetItem* shown = child<QListWidget>(*viewer, "topicList")->currentItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->data(HelpViewer::TopicIdRole).toString(), HelpFile::ContentsId);
    viewer->close();
}

// F10, and Alt pressed and let go alone, take the keyboard to the menu bar: its first menu
// is the active one.
TEST_F(MainWindowTest, F10AndALoneAltActivateTheMenuBar) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* menuBar = child<QMenuBar>(form, "mainMenu");
    const QAction* fileMenu = child<QMenu>(form, "fileMenu")->menuAction();

    QTest::keyClick(child<QListWidget>(form, "titleList"), Qt::Key_F10);
    EXPECT_EQ(menuBar->activeAction(), fileMenu);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QApplication::processEvents();

    child<QListWidget>(form, "titleList")->setFocus();
    ASSERT_EQ(menuBar->activeAction(), nullptr);
    // Keys sent straight to the list pass by Qt's own menu bar handling, which waits for the
    // shortcut override the window system's keys bring (and under X11 did not act on them):
    // what happens is the window's own watch for a lone Alt.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(child<QListWidget>(form, "titleList"), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(child<QListWidget>(form, "titleList"), &release);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuBar->activeAction() == fileMenu; }, 1000));
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QApplication::processEvents();

    // Alt with another key between is no lone Alt.
    child<QListWidget>(form, "titleList")->setFocus();
    QTest::qWait(50);
    ASSERT_EQ(menuBar->activeAction(), nullptr);
    QApplication::sendEvent(child<QListWidget>(form, "titleList"), &press);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier);
    QApplication::sendEvent(child<QListWidget>(form, "titleList"), &other);
    QApplication::sendEvent(child<QListWidget>(form, "titleList"), &release);
    QTest::qWait(50);
    EXPECT_EQ(menuBar->activeAction(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HelpCommandTest,
    ::testing::Values(
        HelpCase{"Contents", [](MainWindow& f) { return child<QAction>(f, "helpContentsAction"); },
                 HelpFile::ContentsId, false},
        HelpCase{"KeywordSearch",
                 [](MainWindow& f) { return child<QAction>(f, "helpKeywordAction"); }, QString(),
                 true},
        HelpCase{"HelpOnHelp", [](MainWindow& f) { return child<QAction>(f, "helpUsageAction"); },
                 HelpFile::HelpOnHelpId, false}),
    kesto::testing::CaseName());

TEST_F(MainWindowTest, MissingHelpFileIsAnErrorNotACrash) {
    Help help(folder.filePath(QStringLiteral("KESTOW.HLP")));
    form.setHelp(&help);
    for (QAction* item :
         {child<QAction>(form, "helpContentsAction"), child<QAction>(form, "helpKeywordAction"),
          child<QAction>(form, "helpUsageAction")})
        item->trigger();
    const std::vector<QString> errors = boxes.textsOf(ShownBox::Error);
    ASSERT_EQ(errors.size(), 3u);
    for (const QString& text : errors)
        EXPECT_TRUE(text.contains(QStringLiteral("KESTOW.HLP"))) << text.toStdString();
}

// The contents command, against the real contents window.
class ContentsCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        form.setContentsWindow(&contents);
        contents.installEventFilter(&shows);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        Open(writeFile(QStringLiteral("a.LOG"), ThreeTitles));
    }

    QListWidget* titleList() const { return child<QListWidget>(form, "titleList"); }
    SpeedButton* contentsButton() const { return child<SpeedButton>(form, "contentsButton"); }

    // Closes the contents window as soon as it is shown, noting its caption.
    void closeContentsWhenShown() {
        closer = whenModal([this](QWidget* modal) {
            shownCaption = modal->windowTitle();
            modal->close();
        });
    }

    void doubleClickRow(int row) {
        const QPoint at = titleList()->visualItemRect(titleList()->item(row)).center();
        QWidget* viewport = titleList()->viewport();
        // The order a window system delivers: press, release, press, double click, release.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &doubleClick);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }

    struct ShowCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show)
                ++count;
            return false;
        }
    } shows;
    ContentsWindow contents;
    QString shownCaption;
    std::unique_ptr<QTimer> closer;
};

// The button waits for the user's first choice of a title, by the mouse or the keys; from
// then on it stays enabled, through the next log and through a log without titles, where it
// has nothing to show.
TEST_F(ContentsCommandTest, TheFirstChoiceEnablesTheButtonForGood) {
    EXPECT_FALSE(contentsButton()->isEnabled()) << "a log opened, nothing chosen yet";
    struct Case {
        const char* way;
        std::function<void()> choose;
        int row;
    };
    for (const Case& c : {
             Case{"click",
                  [this] {
                      QTest::mouseClick(titleList()->viewport(), Qt::LeftButton, {},
                                        titleList()->visualItemRect(titleList()->item(1)).center());
                  },
                  1},
             Case{"Down",
                  [this] {
                      titleList()->setFocus();
                      QTest::keyClick(titleList(), Qt::Key_Down);
                  },
                  0},
             Case{"Down from a current row",
                  [this] {
                      titleList()->setFocus();
                      titleList()->setCurrentRow(0);
                      contentsButton()->setEnabled(false);
                      QTest::keyClick(titleList(), Qt::Key_Down);
                  },
                  1},
         }) {
        SCOPED_TRACE(c.way);
        Open(writeFile(QStringLiteral("a.LOG"), ThreeTitles));
        contentsButton()->setEnabled(false); // as before the first choice
        c.choose();
        EXPECT_EQ(titleList()->currentRow(), c.row);
        EXPECT_TRUE(contentsButton()->isEnabled());

        Open(writeFile(QStringLiteral("b.LOG"), ThreeTitles));
        EXPECT_TRUE(contentsButton()->isEnabled());

        Open(writeFile(QStringLiteral("plain.txt"), "no title here\r\n"));
        EXPECT_EQ(titleList()->count(), 0);
        EXPECT_TRUE(contentsButton()->isEnabled());
        ModalWatchdog watchdog(2);
        contentsButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(shows.count, 0);
        EXPECT_EQ(boxes.textsOf(ShownBox::Error), std::vector<QString>{});
    }
}

// A double click, Return, the keypad's Enter and the contents button each show the chosen
// title once, captioned by its stored line, as the modal window; back leaves the selection.
TEST_F(ContentsCommandTest, EachWayShowsTheChosenTitleOnce) {
    struct Case {
        const char* way;
        std::function<void()> show;
        int row;
        QString caption;
    };
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        return [this, k, modifiers] {
            titleList()->setFocus();
            titleList()->setCurrentRow(2);
            QTest::keyClick(titleList(), k, modifiers);
        };
    };
    for (const Case& c : {
             Case{"double click", [this] { doubleClickRow(2); }, 2, "03)=J THIRD"},
             Case{"Return", key(Qt::Key_Return, Qt::NoModifier), 2, "03)=J THIRD"},
             Case{"keypad Enter", key(Qt::Key_Enter, Qt::KeypadModifier), 2, "03)=J THIRD"},
             Case{"contents button",
                  [this] {
                      titleList()->setCurrentRow(1);
                      contentsButton()->click();
                  },
                  1, "02)=J SECOND"},
         }) {
        SCOPED_TRACE(c.way);
        shows.count = 0;
        ModalWatchdog watchdog;
        bool shown = false;
        const auto answer = whenModal([&](QWidget* modal) {
            shown = true;
            EXPECT_EQ(modal, &contents);
            EXPECT_EQ(contents.windowTitle(), c.caption);
            EXPECT_EQ(child<LineTextArea>(contents, "textArea")->lineCount(), 2);
            child<SpeedButton>(contents, "backButton")->click();
        });
        c.show();
        EXPECT_TRUE(shown);
        EXPECT_EQ(shows.count, 1);
        EXPECT_FALSE(contents.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(titleList()->currentRow(), c.row) << "the selection stays";
    }
}

// Taking the focus by the keyboard makes the list's first row current without selecting it:
// that is no choice of the user's, so the button stays disabled and nothing is shown.
TEST_F(ContentsCommandTest, FocusAloneChoosesNoTitle) {
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(child<QListWidget>(form, "titleList"), &tabbedIn);
    ASSERT_EQ(child<QListWidget>(form, "titleList")->currentRow(), 0);
    EXPECT_FALSE(child<kesto::SpeedButton>(form, "contentsButton")->isEnabled());
    closeContentsWhenShown();
    form.showSelectedTitle();
    EXPECT_EQ(shows.count, 0);
}

// The list makes its first row current, unselected, when it takes the focus: the first Down
// or Up must select the first title, not move on to the second.
TEST_F(ContentsCommandTest, TheFirstDownOrUpSelectsTheFirstTitle) {
    auto* list = child<QListWidget>(form, "titleList");
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(key == Qt::Key_Down ? "Down" : "Up");
        Open(writeFile(QStringLiteral("again.LOG"), ThreeTitles));
        QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(list, &tabbedIn);
        ASSERT_TRUE(list->selectedItems().isEmpty());
        QTest::keyClick(list, key);
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->row(list->selectedItems().constFirst()), 0);
        // From there the keys move as usual.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->row(list->selectedItems().constFirst()), 1);
    }
}

TEST_F(ContentsCommandTest, WithoutASelectionNothingIsShown) {
    ASSERT_EQ(child<QListWidget>(form, "titleList")->currentRow(), -1);
    form.showSelectedTitle();
    form.showSelectedTitle();
    EXPECT_EQ(shows.count, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace kesto::testing
