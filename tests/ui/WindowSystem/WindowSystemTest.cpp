// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the window system is given: the captions it shows and the sizes of the windows, frame
// included, as a user sees them under X11, with and without a window manager.

#include "AboutBox.h"
#include "Boxes.h"
#include "CaseName.h"
#include "ChildWidgets.h"
#include "ClippedTexts.h"
#include "ContentsWindow.h"
#include "HeldLogs.h"
#include "Help.h"
#include "HelpViewer.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "ModalDialogs.h"
#include "PrintDialog.h"
#include "ScriptedPrintDialogs.h"
#include "SearchWindow.h"
#include "Startup.h"
#include "WindowSystemFixture.h"
#include "XServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kesto::testing {
namespace {

// The caption the window system shows for `window`, as xprop prints it (quoted).
QString shownCaption(const QWidget& window) {
    return windowProperty(window.winId(), "_NET_WM_NAME");
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A log of one title, so that the contents window has a caption of its own.
void fillWithOneTitle(ContentsWindow& contents, Log& log, const QTemporaryDir& dir) {
    const QString path = testing::writeFileBytes(dir.filePath(QStringLiteral("one.LOG")),
                                                 "01)=J BOARD ONE\r\nbody\r\n");
    ASSERT_EQ(log.load(QFile::encodeName(path).toStdString()).titles, 1);
    ASSERT_TRUE(contents.fillTitleContents(log, 1));
}

void showAndWait(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

using WindowCaptions = WindowSystemTest;

// Qt would append its application display name (" — ＫＥＳＴＯＷ") to every caption.
TEST_F(WindowCaptions, AreExactlyTheTextsTheWindowsGive) {
    const ApplicationWindows windows;
    QTemporaryDir dir;
    Log log;
    fillWithOneTitle(windows.contentsWindow(), log, dir);

    showAndWait(windows.mainWindow());
    EXPECT_EQ(shownCaption(windows.mainWindow()), quoted(QStringLiteral("KESTO")));
    // The application title names the program where the main window is shown as an icon.
    EXPECT_EQ(windowProperty(windows.mainWindow().winId(), "_NET_WM_ICON_NAME"),
              quoted(QStringLiteral("ＫＥＳＴＯＷ")));
    showAndWait(windows.contentsWindow());
    EXPECT_EQ(shownCaption(windows.contentsWindow()), quoted(QStringLiteral("01)=J BOARD ONE")));
    windows.contentsWindow().hide();
    showAndWait(windows.messageEditor());
    EXPECT_EQ(shownCaption(windows.messageEditor()), quoted(QStringLiteral("ﾒｯｾｰｼﾞ")));
    windows.messageEditor().hide();

    QString boxCaption;
    ModalWatchdog watchdog(20);
    const auto answer = whenModal([&boxCaption](QWidget* modal) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        boxCaption = shownCaption(*modal);
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(modal)->buttons())
            if (button->text() == QStringLiteral("OK"))
                button->click();
    });
    EXPECT_TRUE(currentBoxes().confirm(&windows.mainWindow(), QStringLiteral("よろしいですか？")));
    EXPECT_EQ(boxCaption, quoted(QStringLiteral("確認")));
}

QMargins frameExtents(const QWidget& window);

// What xprop prints for a property without the " = " form (WM_TRANSIENT_FOR, WM_NORMAL_HINTS).
QString printedProperty(const QWidget& window, const char* property) {
    return runXClient(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(window.winId()), QString::fromLatin1(property)});
}

// The box's minimum and maximum sizes as the window manager reads them; both empty when unset.
std::pair<QString, QString> sizeLimits(const QWidget& window) {
    const QString hints = printedProperty(window, "WM_NORMAL_HINTS");
    const auto read = [&hints](const char* which) {
        const QRegularExpressionMatch match =
            QRegularExpression(
                QStringLiteral("%1 size: (\\d+ by \\d+)").arg(QString::fromLatin1(which)))
                .match(hints);
        return match.hasMatch() ? match.captured(1) : QString();
    };
    return {read("minimum"), read("maximum")};
}

QMargins frameExtents(const QWidget& window);

// The buttons drawn on the right of the title bar the window manager framed `window` with:
// openbox makes each a small square window of its own inside the frame, mapped when shown.
int titleBarButtons(const QWidget& window) {
    const auto info = [](const QString& id) {
        return runXClient(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    };
    const auto read = [](const QString& text, const char* field) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("%1: +(-?\\d+)").arg(QString::fromLatin1(field)))
                .match(text);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    // The frame: the client's ancestor just below the root.
    QString frame = QString::number(window.winId());
    for (int depth = 0; depth < 8; ++depth) {
        const QString tree = runXClient(QStringLiteral("xwininfo"),
                                        {QStringLiteral("-tree"), QStringLiteral("-id"), frame});
        const QString root = QRegularExpression(QStringLiteral("Root window id: (0x[0-9a-f]+)"))
                                 .match(tree)
                                 .captured(1);
        const QString parent = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)"))
                                   .match(tree)
                                   .captured(1);
        if (parent.isEmpty() || parent == root)
            break;
        frame = parent;
    }
    const QString frameInfo = info(frame);
    const QRect frameRect(read(frameInfo, "Absolute upper-left X"),
                          read(frameInfo, "Absolute upper-left Y"), read(frameInfo, "Width"),
                          read(frameInfo, "Height"));
    const QString clientInfo = info(QString::number(window.winId()));
    const int clientTop = read(clientInfo, "Absolute upper-left Y");
    // Every window inside the frame, with its size and absolute place, as "-tree" lists them.
    const QString tree = runXClient(QStringLiteral("xwininfo"),
                                    {QStringLiteral("-tree"), QStringLiteral("-id"), frame});
    const QRegularExpression line(QStringLiteral(
        "(0x[0-9a-f]+) [^\\n]*? (\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+ +\\+(-?\\d+)\\+(-?\\d+)"));
    int buttons = 0;
    for (auto match = line.globalMatch(tree); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const int width = found.captured(2).toInt();
        const int height = found.captured(3).toInt();
        const QRect place(found.captured(4).toInt(), found.captured(5).toInt(), width, height);
        const bool square = width == height && width >= 8 && width <= 32;
        if (square && place.bottom() < clientTop && place.center().x() > frameRect.center().x() &&
            info(found.captured(1)).contains(QStringLiteral("IsViewable")))
            ++buttons;
    }
    return buttons;
}

using WindowKinds = WindowSystemTest;

// Every box is a dialog above the window that asked, which the window manager may not resize
// (nor so maximise), and every window, boxes included, carries the program's icon.
TEST_F(WindowKinds, BoxesAreFixedDialogsOfTheirWindowAndEveryWindowHasTheIcon) {
    configureApplication();
    const ApplicationWindows windows;
    showAndWait(windows.mainWindow());
    const auto hasIcon = [](const QWidget& window) {
        return !windowProperty(window.winId(), "_NET_WM_ICON").isEmpty();
    };
    EXPECT_TRUE(hasIcon(windows.mainWindow()));
    for (QWidget* window :
         std::initializer_list<QWidget*>{&windows.aboutBox(), &windows.contentsWindow(),
                                         &windows.messageEditor(), &windows.searchWindow()}) {
        SCOPED_TRACE(window->metaObject()->className());
        showAndWait(*window);
        EXPECT_TRUE(hasIcon(*window));
        window->hide();
    }

    const QString owner = QStringLiteral("0x%1").arg(windows.mainWindow().winId(), 0, 16);
    const std::vector<std::pair<const char*, std::function<void()>>> boxes{
        {"confirm", [&] { currentBoxes().confirm(&windows.mainWindow(), QStringLiteral("？")); }},
        {"notice", [&] { currentBoxes().notice(&windows.mainWindow(), QStringLiteral("注意")); }},
        {"error", [&] { currentBoxes().error(&windows.mainWindow(), QStringLiteral("失敗")); }},
    };
    for (const auto& [name, ask] : boxes) {
        SCOPED_TRACE(name);
        ModalWatchdog watchdog(20);
        const auto answer = whenModal([&](QWidget* modal) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
            // A dialog; under openbox typed a toolbar before that, the one type for which it
            // draws no minimise button.
            const QString types = windowProperty(modal->winId(), "_NET_WM_WINDOW_TYPE");
            EXPECT_TRUE(types.startsWith(framedByWindowManager()
                                             ? QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLBAR, "
                                                              "_NET_WM_WINDOW_TYPE_DIALOG")
                                             : QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")))
                << types.toStdString();
            EXPECT_TRUE(printedProperty(*modal, "WM_TRANSIENT_FOR").trimmed().endsWith(owner))
                << printedProperty(*modal, "WM_TRANSIENT_FOR").toStdString();
            const auto [minimum, maximum] = sizeLimits(*modal);
            EXPECT_FALSE(minimum.isEmpty());
            EXPECT_EQ(minimum, maximum);
            EXPECT_TRUE(hasIcon(*modal));
            if (framedByWindowManager()) {
                const QString actions = windowProperty(modal->winId(), "_NET_WM_ALLOWED_ACTIONS");
                EXPECT_FALSE(actions.contains(QStringLiteral("MAXIMIZE"))) << actions.toStdString();
                EXPECT_FALSE(actions.contains(QStringLiteral("MINIMIZE"))) << actions.toStdString();
                EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")));
                // What openbox draws: a title bar, and on it one button, the close button
                // (openbox 3.6 draws a maximise button even where it allows no maximising).
                EXPECT_TRUE(QTest::qWaitFor([modal] { return frameExtents(*modal).top() > 10; }));
                EXPECT_EQ(titleBarButtons(*modal), 1);
            }
            modal->close();
        });
        ask();
    }
}

// The about box is centred by its frame, as every window is: under a window manager the frame
// adds a title bar on top, and centring the client area alone would put the box that much low.
TEST_F(WindowKinds, TheAboutBoxFrameIsCentredOnTheScreen) {
    const ApplicationWindows windows;
    AboutBox& box = windows.aboutBox();
    ModalWatchdog watchdog(20);
    QRect frame;
    QRect screen;
    const auto look = whenModal([&](QWidget* modal) {
        EXPECT_EQ(modal, &box);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        if (framedByWindowManager()) {
            EXPECT_TRUE(QTest::qWaitFor([modal] { return !frameExtents(*modal).isNull(); }));
            // Once framed, the box is moved to its centred place.
            QTest::qWait(100);
        }
        frame = modal->frameGeometry();
        screen = modal->screen()->availableGeometry();
        modal->close();
    });
    box.exec();
    EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 2)
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

using PrintDialogRoom = WindowSystemTest;

// The print dialog the contents window opens, as the window system shows it, framed and at its
// own size: every text in it whole, on its first page and with its options opened too.
TEST_F(PrintDialogRoom, EveryTextIsWholeAtTheDialogsOwnSize) {
    const ApplicationWindows windows;
    QTemporaryDir dir;
    Log log;
    fillWithOneTitle(windows.contentsWindow(), log, dir);
    ContentsWindow& contents = windows.contentsWindow();
    showAndWait(contents);
    QStringList clipped;
    QStringList clippedWithOptions;
    PrintDialogScript look([&](QPrintDialog& dialog, QPrinter&) {
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            waitUntilSettled(dialog);
            clipped = clippedTexts(dialog);
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                if (button->text().contains(QStringLiteral(">>")))
                    button->click();
            waitUntilSettled(dialog);
            clippedWithOptions = clippedTexts(dialog);
            dialog.reject();
        });
        return dialog.exec() == QDialog::Accepted;
    });
    EXPECT_EQ(child<PrintDialog>(contents, "printDialog")->execute(), nullptr);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
    EXPECT_TRUE(clippedWithOptions.isEmpty()) << clippedWithOptions.join(u'\n').toStdString();
    contents.hide();
}

struct OuterCase {
    const char* name;
    std::function<QWidget&(const ApplicationWindows&)> window;
    QSize outer;
};

class WindowSizes : public WindowSystemTest, public ::testing::WithParamInterface<OuterCase> {};

// The frame's extents as the window manager announces them; none without one.
QMargins frameExtents(const QWidget& window) {
    const QStringList parts =
        windowProperty(window.winId(), "_NET_FRAME_EXTENTS").split(QStringLiteral(", "));
    if (parts.size() != 4)
        return {};
    return {parts[0].toInt(), parts[2].toInt(), parts[1].toInt(), parts[3].toInt()};
}

// The client size the X server holds for the window.
QSize clientSize(const QWidget& window) {
    const QString info = runXClient(QStringLiteral("xwininfo"),
                                    {QStringLiteral("-id"), QString::number(window.winId())});
    const auto read = [&info](const char* field) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("%1: +(\\d+)").arg(QString::fromLatin1(field)))
                .match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return {read("Width"), read("Height")};
}

// The sizes the layouts give are outer sizes: with a window manager the frame is part of
// them; without one the client area is the whole of it.
TEST_P(WindowSizes, AreOuterSizesFrameIncluded) {
    const OuterCase& c = GetParam();
    const ApplicationWindows windows;
    QTemporaryDir dir;
    Log log;
    fillWithOneTitle(windows.contentsWindow(), log, dir);
    QWidget& window = c.window(windows);
    showAndWait(window);
    if (framedByWindowManager()) {
        ASSERT_TRUE(QTest::qWaitFor([&window] { return !frameExtents(window).isNull(); }));
    }
    const QMargins frame = frameExtents(window);
    EXPECT_EQ(frame.isNull(), !framedByWindowManager());
    const QSize expected = c.outer.shrunkBy(frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clientSize(window) == expected; }))
        << "client " << clientSize(window).width() << "x" << clientSize(window).height()
        << ", frame " << frame.left() << "," << frame.top() << "," << frame.right() << ","
        << frame.bottom();
    window.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowSizes,
    ::testing::Values(
        OuterCase{"MainWindow",
                  [](const ApplicationWindows& w) -> QWidget& { return w.mainWindow(); },
                  {580, 324}},
        OuterCase{"ContentsWindow",
                  [](const ApplicationWindows& w) -> QWidget& { return w.contentsWindow(); },
                  {614, 367}},
        OuterCase{"MessageEditor",
                  [](const ApplicationWindows& w) -> QWidget& { return w.messageEditor(); },
                  {601, 320}}),
    kesto::testing::CaseName());

// The window's frame on the screen, as the X server and the window manager have it: the
// client's absolute place and size, grown by the frame's extents.
QRect outerRect(const QWidget& window) {
    const QString info = runXClient(QStringLiteral("xwininfo"),
                                    {QStringLiteral("-id"), QString::number(window.winId())});
    const auto read = [&info](const char* field) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("%1: +(-?\\d+)").arg(QString::fromLatin1(field)))
                .match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    const QRect client(read("Absolute upper-left X"), read("Absolute upper-left Y"), read("Width"),
                       read("Height"));
    return client.marginsAdded(frameExtents(window));
}

QString described(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

using HelpPlacement = WindowSystemTest;

// A window manager on a loaded machine may take seconds to frame and move a window.
constexpr int WaitLimit = 15000;

// The main window, centred on the 1280 x 1024 screen, leaves some 350 pixels on either side:
// the help opens there, frame and all, covering none of the main window and leaving none of
// itself off the screen.
TEST_F(HelpPlacement, TheHelpOpensBesideTheMainWindowWithoutCoveringIt) {
    const ApplicationWindows windows(QStringLiteral(KESTO_HELP_FILE));
    MainWindow& main = windows.mainWindow();
    showAndWait(main);
    // Settled: framed and at its outer size. Where it stands does not matter here: the help
    // must keep clear of it wherever it is.
    ASSERT_TRUE(QTest::qWaitFor(
        [&main] {
            return outerRect(main).size() == QSize(580, 324) &&
                   (!framedByWindowManager() || !frameExtents(main).isNull());
        },
        WaitLimit))
        << described(outerRect(main)).toStdString();
    const QRect settled = outerRect(main);
    QTest::qWait(100);
    ASSERT_EQ(outerRect(main), settled) << "the main window still moves";

    ModalWatchdog watchdog(20);
    main.showHelpContents();
    HelpViewer* viewer = windows.help().viewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    if (framedByWindowManager()) {
        ASSERT_TRUE(
            QTest::qWaitFor([viewer] { return !frameExtents(*viewer).isNull(); }, WaitLimit));
    }
    const QRect screen(0, 0, 1280, 1024);
    const auto placedWell = [&] {
        const QRect help = outerRect(*viewer);
        return !help.intersects(outerRect(main)) && screen.contains(help) && help.width() >= 320;
    };
    EXPECT_TRUE(QTest::qWaitFor(placedWell, WaitLimit))
        << "help " << described(outerRect(*viewer)).toStdString() << ", main "
        << described(outerRect(main)).toStdString();
    viewer->hide();
}

using RealKeys = WindowSystemTest;

// Keys pressed on the X server's keyboard (XTest, through xdotool), reaching the window that
// has the focus as a user's keys do.
void pressOnKeyboard(const QStringList& steps) {
    runXClient(QStringLiteral("xdotool"), steps);
    QApplication::processEvents();
}

void activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, WaitLimit));
}

// Alt pressed and let go on its own takes the keyboard to the menu bar, opening its first
// menu, as F10 does; Alt with another key between does not.
TEST_F(RealKeys, ALoneAltAndF10ActivateTheMenuBar) {
    const ApplicationWindows windows;
    MainWindow& main = windows.mainWindow();
    showAndWait(main);
    activate(main);
    auto* menuBar = child<QMenuBar>(main, "mainMenu");
    const QAction* fileMenu = child<QMenu>(main, "fileMenu")->menuAction();
    const auto leaveMenus = [&] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        menuBar->setActiveAction(nullptr);
        QTest::qWait(50);
        activate(main);
        ASSERT_EQ(menuBar->activeAction(), nullptr);
    };

    // The first menu opens, so that the user sees where the keys go (the bar's own keyboard
    // mode looks no different from an idle bar in the program's style).
    QMenu* fileMenuShown = child<QMenu>(main, "fileMenu");
    const auto fileMenuOpen = [&] {
        return menuBar->activeAction() == fileMenu &&
               QApplication::activePopupWidget() == fileMenuShown;
    };
    pressOnKeyboard({QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("sleep"),
                     QStringLiteral("0.1"), QStringLiteral("keyup"), QStringLiteral("alt")});
    EXPECT_TRUE(QTest::qWaitFor(fileMenuOpen, 2000));
    leaveMenus();

    pressOnKeyboard({QStringLiteral("key"), QStringLiteral("F10")});
    EXPECT_TRUE(QTest::qWaitFor(fileMenuOpen, 2000));
    leaveMenus();

    // Alt+Home (no shortcut of the program's) is no lone Alt.
    pressOnKeyboard({QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("key"),
                     QStringLiteral("Home"), QStringLiteral("keyup"), QStringLiteral("alt")});
    QTest::qWait(200);
    EXPECT_EQ(menuBar->activeAction(), nullptr);
}

// F1 over a modal window opens the help there, and the help takes a click: the viewer, first
// opened over the main window, is not blocked by the modal window it is opened over now.
TEST_F(RealKeys, F1OverTheContentsWindowOpensAHelpThatTakesClicks) {
    const ApplicationWindows windows(QStringLiteral(KESTO_HELP_FILE));
    QTemporaryDir dir;
    Log log;
    fillWithOneTitle(windows.contentsWindow(), log, dir);
    showAndWait(windows.mainWindow());
    // Opened over the main window first, which a modal window blocks.
    windows.mainWindow().showHelpContents();
    ASSERT_NE(windows.help().viewer(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.help().viewer(), WaitLimit));
    windows.help().viewer()->hide();
    ModalWatchdog watchdog(30);
    int chosenRow = -1;
    QWidget* viewerParent = nullptr;
    const auto act = whenModal([&](QWidget* modal) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        activate(*modal);
        pressOnKeyboard({QStringLiteral("key"), QStringLiteral("F1")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return windows.help().viewer() != nullptr; }, WaitLimit));
        HelpViewer* viewer = windows.help().viewer();
        if (viewer) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer, WaitLimit));
            viewerParent = viewer->parentWidget();
            auto* topics = child<QListWidget>(*viewer, "topicList");
            // Where the window system has put it, once it stays there.
            waitUntilSettled(*viewer);
            const QPoint target =
                topics->viewport()->mapToGlobal(topics->visualItemRect(topics->item(2)).center());
            pressOnKeyboard({QStringLiteral("mousemove"), QString::number(target.x()),
                             QString::number(target.y()), QStringLiteral("click"),
                             QStringLiteral("1")});
            static_cast<void>(QTest::qWaitFor([&] { return topics->currentRow() == 2; }, 2000));
            chosenRow = topics->currentRow();
            viewer->hide();
        }
        modal->close();
    });
    windows.contentsWindow().exec();
    EXPECT_EQ(viewerParent, &windows.contentsWindow());
    EXPECT_EQ(chosenRow, 2) << "the click did not reach the help";
}

// A click with the X server's mouse on the help's topic `row`, once the window system has put
// the viewer where it stays; true when that topic is then the one shown.
bool clickTopicOnScreen(HelpViewer& viewer, int row) {
    if (!QTest::qWaitForWindowExposed(&viewer, WaitLimit))
        return false;
    waitUntilSettled(viewer);
    auto* topics = child<QListWidget>(viewer, "topicList");
    const QPoint target =
        topics->viewport()->mapToGlobal(topics->visualItemRect(topics->item(row)).center());
    pressOnKeyboard({QStringLiteral("mousemove"), QString::number(target.x()),
                     QString::number(target.y()), QStringLiteral("click"), QStringLiteral("1")});
    return QTest::qWaitFor([&] { return topics->currentRow() == row; }, 2000);
}

// F1 in a box opens the help over it; the box is deleted once it is closed, and the help, back
// with the main window, is still on the screen and takes clicks.
TEST_F(RealKeys, F1InABoxOpensAHelpThatOutlivesTheBox) {
    const ApplicationWindows windows(QStringLiteral(KESTO_HELP_FILE));
    QTemporaryDir dir;
    MainWindow& main = windows.mainWindow();
    showAndWait(main);
    ModalWatchdog watchdog(30);
    QPointer<QWidget> box;
    bool overTheBox = false;
    bool clickedInBox = false;
    const auto act = whenModal([&](QWidget* modal) {
        box = modal;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        activate(*modal);
        pressOnKeyboard({QStringLiteral("key"), QStringLiteral("F1")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return windows.help().viewer() != nullptr; }, WaitLimit));
        if (HelpViewer* viewer = windows.help().viewer()) {
            overTheBox = viewer->parentWidget() == modal;
            clickedInBox = clickTopicOnScreen(*viewer, 2);
        }
        // The box's own button, as the user closes it.
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(modal)->buttons())
            button->click();
    });
    main.openLogFile(dir.filePath(QStringLiteral("none.LOG")));
    EXPECT_TRUE(box.isNull()) << "the box was kept";
    EXPECT_TRUE(overTheBox);
    EXPECT_TRUE(clickedInBox) << "the click over the box did not reach the help";
    const QPointer<HelpViewer> viewer = windows.help().viewer();
    ASSERT_FALSE(viewer.isNull()) << "the help went with the box";
    EXPECT_EQ(viewer->parentWidget(), &main);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(clickTopicOnScreen(*viewer, 1)) << "the help took no click once the box went";
    viewer->hide();
}

} // namespace
} // namespace kesto::testing
