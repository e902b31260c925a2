// The main window apart from the open command: its start state, hints in the status line,
// the exit command and the close box, the help commands and the contents command.

#include "MainWindowFixture.h"
#include "platform/Help.h"
#include "platform/HelpFile.h"
#include "platform/HelpViewer.h"
#include "platform/SpeedButton.h"
#include "ui/Sub_a/Sub_a.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace kesto::testing {
namespace {

// Three title lines, each followed by one body line. Opened as a log they give three list rows, so
// row 0 stands for FIRST, row 1 for SECOND and row 2 for THIRD.
const QByteArray ThreeTitles =
    Lines({"01)=J FIRST", "body 1", "02)=J SECOND", "body 2", "03)=J THIRD", "body 3"});

TEST_F(MainWindowTest, StartsWithCaptionStatusLineEmptyCountAndContentsButtonDisabled) {
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("KESTO"));
    EXPECT_EQ(Form.StatusLine->text(), QStringLiteral("KESTO"));
    EXPECT_EQ(Form.Label1->text(), QString());
    EXPECT_EQ(Form.ListBox1->count(), 0);
    EXPECT_FALSE(Form.SpeedButton3->isEnabled());
    EXPECT_TRUE(Form.SpeedButton1->isEnabled());
    EXPECT_EQ(Form.Log.LogLoaded, 0);
}

// One way of pointing at something and the status line text it must leave. Name becomes the suffix
// of the test name, so it has to be unique in the table and hold only characters googletest
// accepts there.
struct HintCase {
    const char* Name;
    std::function<void(TMainForm&)> Point; // puts the pointer or the menu highlight somewhere
    QString StatusLine;
};

// Finds the menu by its object name and opens it with popup, which returns at once where exec
// would block. A failed ASSERT_NE leaves just this helper, and the calling test goes on to compare
// the status line.
void Highlight(TMainForm& form, const char* menuName, QAction* action) {
    auto* menu = form.findChild<QMenu*>(QString::fromLatin1(menuName));
    ASSERT_NE(menu, nullptr);
    menu->popup(form.mapToGlobal(QPoint(10, 10)));
    menu->setActiveAction(action); // the menu stays open: closing it empties the hint again
}

// Sends the enter event straight to the widget, so the real pointer need not move. sendEvent
// delivers before it returns, so the caller can check the outcome on the next line.
void Enter(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &enter);
}

class HintTest : public MainWindowTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintTest, LongHintReachesTheStatusLine) {
    Form.show();
    GetParam().Point(Form);
    EXPECT_EQ(Form.StatusLine->text(), GetParam().StatusLine);
}

INSTANTIATE_TEST_SUITE_P(
    Places, HintTest,
    ::testing::Values(
        HintCase{"OpenItem", [](TMainForm& f) { Highlight(f, "FileMenu", f.FileOpenItem); },
                 QStringLiteral("ログを開きます")},
        HintCase{"ExitItem", [](TMainForm& f) { Highlight(f, "FileMenu", f.FileExitItem); },
                 QStringLiteral("KESTO を終了します")},
        HintCase{"AboutItem", [](TMainForm& f) { Highlight(f, "HelpMenu", f.HelpAboutItem); },
                 QStringLiteral("プログラム情報を表示します")},
        HintCase{"OpenButton", [](TMainForm& f) { Enter(f.SpeedButton1); },
                 QStringLiteral("ログを開きます")},
        HintCase{"ExitButton", [](TMainForm& f) { Enter(f.SpeedButton2); },
                 QStringLiteral("KESTO を終了する")},
        HintCase{"ContentsButton", [](TMainForm& f) { Enter(f.SpeedButton3); },
                 QStringLiteral("内容を表示する")},
        // Off the button, and onto a menu item without a hint: the status line empties.
        HintCase{"LeavingAButton",
                 [](TMainForm& f) {
                     // The hint is put up first, so the empty text expected afterwards comes from
                     // the leave event. An untouched status line would read KESTO instead.
                     Enter(f.SpeedButton1);
                     QEvent leave(QEvent::Leave);
                     QCoreApplication::sendEvent(f.SpeedButton1, &leave);
                 },
                 QString()},
        HintCase{"ItemWithoutHint",
                 [](TMainForm& f) {
                     // Leaves a button's hint standing, so the highlight of K1 has something to
                     // clear.
                     Enter(f.SpeedButton2);
                     Highlight(f, "HelpMenu", f.K1);
                 },
                 QString()}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(MainWindowTest, SpeedButtonsShowTheShortHintAsTooltip) {
    EXPECT_EQ(Form.SpeedButton1->toolTip(), QStringLiteral("開く"));
    EXPECT_EQ(Form.SpeedButton2->toolTip(), QStringLiteral("終了"));
    EXPECT_EQ(Form.SpeedButton3->toolTip(), QStringLiteral("内容"));
}

class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

// The parameter is the answer given to the question. With true the window is hidden and the stored
// line is null; with false the window stays and the line is kept.
TEST_P(ExitTest, ExitAsksAndOnlyOkReleasesTheLinesAndCloses) {
    const bool confirmed = GetParam();
    Form.show();
    Open(WriteFile(QStringLiteral("a.LOG"), ThreeTitles));
    Boxes.Shown.clear();
    // The answer has to be queued before the click, because the question comes up while the click
    // is being handled.
    Boxes.ConfirmAnswers.push_back(confirmed);

    Form.SpeedButton2->click();

    EXPECT_EQ(Boxes.TextsOf(ShownBox::Confirm),
              std::vector<QString>{QStringLiteral("KESTO を終了します。\r\nよろしいですか？")});
    EXPECT_EQ(Form.isVisible(), !confirmed);
    EXPECT_EQ(Form.Log.LogLines[1] == nullptr, confirmed);
    // Both answers leave three rows: exiting releases the stored lines but does not empty the
    // list.
    EXPECT_EQ(Form.ListBox1->count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Ok" : "Cancel"; });

TEST_F(MainWindowTest, CloseBoxClosesWithoutAQuestion) {
    Form.show();
    Open(WriteFile(QStringLiteral("a.LOG"), ThreeTitles));
    Boxes.Shown.clear();
    // windowHandle is null until the native window exists, so the test waits for the window to be
    // exposed before closing through it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Form.windowHandle()->close();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_FALSE(Form.isVisible());
}

struct HelpCase {
    const char* Name;
    std::function<QAction*(TMainForm&)> Item;
    QString Topic; // the topic shown, empty for the search
    // Chooses which checks run: true looks at the search text and keyword list and ignores Topic,
    // false compares the current topic with Topic.
    bool SearchShown;
};

class HelpCommandTest : public MainWindowTest, public ::testing::WithParamInterface<HelpCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The help file is set on Help itself rather than on the form, so it has to be in place
        // before the menu item is triggered.
        Help::SetHelpFile(QStringLiteral(KESTO_HELP_FILE));
    }
};

TEST_P(HelpCommandTest, MenuItemOpensTheViewer) {
    GetParam().Item(Form)->trigger();
    // The message after << is evaluated only when the assertion fails, so Shown[0] is read only if
    // a box exists.
    ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text.toStdString();
    HelpViewer* viewer = Help::Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->SearchShown(), GetParam().SearchShown);
    if (GetParam().SearchShown) {
        EXPECT_EQ(viewer->SearchText(), QString());
        EXPECT_GT(viewer->ListedKeywords().size(), 10);
    } else {
        EXPECT_EQ(viewer->CurrentTopicId(), GetParam().Topic);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HelpCommandTest,
    ::testing::Values(
        HelpCase{"Contents", [](TMainForm& f) { return f.K1; }, HelpFile::ContentsId, false},
        HelpCase{"KeywordSearch", [](TMainForm& f) { return f.K2; }, QString(), true},
        HelpCase{"HelpOnHelp", [](TMainForm& f) { return f.K3; }, HelpFile::HelpOnHelpId, false}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(MainWindowTest, MissingHelpFileIsAnErrorNotACrash) {
    // Points at a name in the test's folder that this test does not create, so each of the three
    // commands must report one error naming the file.
    Help::SetHelpFile(Folder.filePath(QStringLiteral("KESTOW.HLP")));
    for (QAction* item : {Form.K1, Form.K2, Form.K3})
        item->trigger();
    const std::vector<QString> errors = Boxes.TextsOf(ShownBox::Error);
    ASSERT_EQ(errors.size(), 3u);
    for (const QString& text : errors)
        EXPECT_TRUE(text.contains(QStringLiteral("KESTOW.HLP"))) << text.toStdString();
}

// The contents command, against the real contents window.
class ContentsCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Form1 is a global that the contents command uses. It is saved before the assertion
        // below, so TearDown has the right value to restore even if SetUp stops early.
        Saved = Form1;
        Form1 = &Contents;
        Contents.installEventFilter(&Shows);
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Open(WriteFile(QStringLiteral("a.LOG"), ThreeTitles));
    }
    // Contents dies with the fixture, so Form1 must stop pointing at it here.
    void TearDown() override { Form1 = Saved; }

    // Closes the contents window as soon as it is shown, noting its caption.
    void CloseContentsWhenShown() {
        // The timer is kept in a member because it has to outlive this method. Call this before
        // the action that opens the window, since a modal window holds up the caller until it is
        // closed.
        Closer = WhenModal([this](QWidget* modal) {
            ShownCaption = modal->windowTitle();
            modal->close();
        });
    }

    // Counts the show events of the watched window, which tells whether and how often it was
    // opened even after it has closed again.
    struct ShowCounter : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show)
                ++Count;
            // False lets the event travel on to the window; true would swallow it.
            return false;
        }
    } Shows;
    TForm1 Contents;
    TForm1* Saved = nullptr;
    QString ShownCaption;
    std::unique_ptr<QTimer> Closer;
};

TEST_F(ContentsCommandTest, FirstSelectionChangeEnablesTheButtonForGood) {
    EXPECT_FALSE(Form.SpeedButton3->isEnabled());
    // Mouse events for a list go to its viewport, and visualItemRect gives its position in
    // viewport coordinates.
    QTest::mouseClick(Form.ListBox1->viewport(), Qt::LeftButton, {},
                      Form.ListBox1->visualItemRect(Form.ListBox1->item(1)).center());
    EXPECT_EQ(Form.ListBox1->currentRow(), 1);
    EXPECT_TRUE(Form.SpeedButton3->isEnabled());

    // Loading a second log must not disable the button again.
    Open(WriteFile(QStringLiteral("b.LOG"), ThreeTitles));
    EXPECT_TRUE(Form.SpeedButton3->isEnabled());
}

TEST_F(ContentsCommandTest, KeysChangingTheSelectionEnableTheButton) {
    Form.ListBox1->setFocus();
    Form.ListBox1->setCurrentRow(0);
    // Setting the row in code may already have enabled the button. Disabling it here leaves the
    // Down key, which moves from row 0 to row 1, as the cause of the change checked below.
    Form.SpeedButton3->setEnabled(false);
    QTest::keyClick(Form.ListBox1, Qt::Key_Down);
    EXPECT_EQ(Form.ListBox1->currentRow(), 1);
    EXPECT_TRUE(Form.SpeedButton3->isEnabled());
}

TEST_F(ContentsCommandTest, DoubleClickShowsTheTitleUnderItsStoredLine) {
    CloseContentsWhenShown();
    const QPoint third = Form.ListBox1->visualItemRect(Form.ListBox1->item(2)).center();
    // The first press of a double click arrives as a click.
    QTest::mouseClick(Form.ListBox1->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(Form.ListBox1->viewport(), Qt::LeftButton, {}, third);
    // One show for the click and double click together.
    EXPECT_EQ(Shows.Count, 1);
    EXPECT_EQ(ShownCaption, QStringLiteral("03)=J THIRD"));
}

TEST_F(ContentsCommandTest, ContentsButtonShowsTheSelectedTitle) {
    // setCurrentRow selects the row as well as making it current, unlike focus alone.
    Form.ListBox1->setCurrentRow(1);
    CloseContentsWhenShown();
    Form.SpeedButton3->click();
    EXPECT_EQ(Shows.Count, 1);
    EXPECT_EQ(ShownCaption, QStringLiteral("02)=J SECOND"));
}

// Taking the focus by the keyboard makes the list's first row current without selecting it:
// that is no choice of the user's, so the button stays disabled and nothing is shown.
TEST_F(ContentsCommandTest, FocusAloneChoosesNoTitle) {
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(Form.ListBox1, &tabbedIn);
    ASSERT_EQ(Form.ListBox1->currentRow(), 0);
    EXPECT_FALSE(Form.SpeedButton3->isEnabled());
    // Armed although no window is expected: if one did open, it would be closed and counted
    // instead of blocking the test.
    CloseContentsWhenShown();
    // Called directly because the button is disabled, so the handler itself has to refuse.
    Form.SpeedButton3Click();
    EXPECT_EQ(Shows.Count, 0);
}

// After opening a log no row is current, which the list reports as -1. Both handlers must return
// without opening the window or a message box.
TEST_F(ContentsCommandTest, WithoutASelectionNothingIsShown) {
    ASSERT_EQ(Form.ListBox1->currentRow(), -1);
    Form.SpeedButton3Click();
    Form.ListBox1DblClick();
    EXPECT_EQ(Shows.Count, 0);
    EXPECT_TRUE(Boxes.Shown.empty());
}

} // namespace
} // namespace kesto::testing
