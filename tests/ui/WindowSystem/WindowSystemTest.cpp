// What the window system is given: the captions it shows and the sizes of the windows, frame
// included, as a user sees them under X11, with and without a window manager.

#include "Boxes.h"
#include "CaseName.h"
#include "ContentsWindow.h"
#include "HeldLogs.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "ModalDialogs.h"
#include "Startup.h"
#include "WindowSystemFixture.h"
#include "XServer.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>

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
    const QString path = testing::writeLogFile(dir.filePath(QStringLiteral("one.LOG")),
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

} // namespace
} // namespace kesto::testing
