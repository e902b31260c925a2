// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Logs opened from outside the program: named on the command line (`kesto FILE`) or dropped on
// the main window. Both go through the open command's own rules.

#include "CaseName.h"
#include "ChildWidgets.h"
#include "CommandLine.h"
#include "MainWindowFixture.h"
#include "Startup.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>

namespace kesto::testing {
namespace {

const QString ReplaceQuestion =
    QStringLiteral("既にログは読み込まれています。\r\n他のログを読み込みますか？");
const QString NotALog = QStringLiteral("ログと認識できませんでした！");

// --- the command line ---------------------------------------------------------------------

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments; // after the program's name, as main() has them
    CommandLine::Action action;
    std::string file;
    QString problem;
};

class CommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineTest, ParsesAsQtProgramsDo) {
    const ParseCase& sample = GetParam();
    std::vector<std::string> arguments{"kesto"};
    arguments.insert(arguments.end(), sample.arguments.begin(), sample.arguments.end());
    const CommandLine parsed = parseCommandLine(arguments);
    EXPECT_EQ(parsed.action, sample.action);
    EXPECT_EQ(parsed.file, sample.file);
    EXPECT_EQ(parsed.problem, sample.problem);
}

using Action = CommandLine::Action;
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        ParseCase{"Nothing", {}, Action::Run, {}, {}},
        ParseCase{"OneFile", {"通信ログ.LOG"}, Action::Run, "通信ログ.LOG", {}},
        ParseCase{"FileAfterDoubleDash", {"--", "-x.LOG"}, Action::Run, "-x.LOG", {}},
        // 83 8D 83 4F: ログ in code page 932, as old disks named their files; no UTF-8.
        ParseCase{
            "NameInCp932Bytes", {"\x83\x8d\x83\x4f.LOG"}, Action::Run, "\x83\x8d\x83\x4f.LOG", {}},
        ParseCase{"TwoNamesInCp932Bytes",
                  {"\x83\x8d.LOG", "\x83\x4f.LOG"},
                  Action::RefuseUsage,
                  {},
                  "開けるファイルは一つだけです"},
        ParseCase{"StandardInputName", {"-"}, Action::Run, "-", {}},
        ParseCase{"Help", {"--help"}, Action::ShowHelp, {}, {}},
        ParseCase{"ShortHelp", {"-h"}, Action::ShowHelp, {}, {}},
        ParseCase{"HelpWithOneDash", {"-help"}, Action::ShowHelp, {}, {}},
        ParseCase{"HelpBesideAFile", {"a.LOG", "--help"}, Action::ShowHelp, {}, {}},
        ParseCase{"Version", {"--version"}, Action::ShowVersion, {}, {}},
        ParseCase{"ShortVersion", {"-v"}, Action::ShowVersion, {}, {}},
        ParseCase{"TwoFiles",
                  {"a.LOG", "b.LOG"},
                  Action::RefuseUsage,
                  {},
                  "開けるファイルは一つだけです"},
        ParseCase{"UnknownOption",
                  {"--bogus", "a.LOG"},
                  Action::RefuseUsage,
                  {},
                  "不明なオプションです: --bogus"},
        ParseCase{
            "UnknownShortOption", {"-x"}, Action::RefuseUsage, {}, "不明なオプションです: -x"},
        ParseCase{"ValueForHelp",
                  {"--help=all"},
                  Action::RefuseUsage,
                  {},
                  "オプションに値は付けられません"}),
    CaseName());

// `kesto FILE` run through the program's own start-up: the loop runs until the check below has
// looked at the main window once the file is open, then the window is closed.
class CommandLineOpenTest : public MainWindowTest {
protected:
    struct Seen {
        QString caption;
        int listed = -1;
        QString count;
    };

    // Runs the program as `kesto arguments...` and returns what its main window showed.
    Seen runKesto(const QStringList& arguments) {
        Seen seen;
        QTimer look;
        look.setInterval(5);
        int looks = 0;
        QObject::connect(&look, &QTimer::timeout, [&] {
            MainWindow* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<MainWindow*>(top); main && main->isVisible())
                    window = main;
            // The open runs once, right after start: a few turns of the loop are plenty.
            if (!window || ++looks < 4)
                return;
            look.stop();
            seen = {window->windowTitle(), child<QListWidget>(*window, "titleList")->count(),
                    child<QLabel>(*window, "titleCount")->text()};
            window->close();
        });
        look.start();
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(5000);
        EXPECT_EQ(runProgram(QStringList{"kesto"} + arguments), 0);
        return seen;
    }
};

// Records whether the main window was on the screen when each box came.
class BoxesAfterTheWindow : public ScriptedBoxes {
public:
    std::vector<bool> windowShown;
    void notice(QWidget* parent, const QString& text) override {
        windowShown.push_back(parent && parent->window()->isVisible());
        ScriptedBoxes::notice(parent, text);
    }
    void error(QWidget* parent, const QString& text) override {
        windowShown.push_back(parent && parent->window()->isVisible());
        ScriptedBoxes::error(parent, text);
    }
};

TEST_F(CommandLineOpenTest, NamedLogIsOpenedAsTheOpenCommandOpensIt) {
    const Seen seen = runKesto({QStringLiteral(KESTO_SAMPLES_DIR "/PCVAN0101.LOG")});
    EXPECT_EQ(seen.caption, QStringLiteral("KESTO - PCVAN0101.LOG"));
    EXPECT_EQ(seen.listed, 22);
    EXPECT_EQ(seen.count, QStringLiteral("タイトル数 : 22"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CommandLineOpenTest, WithoutAFileNothingIsOpened) {
    const Seen seen = runKesto({});
    EXPECT_EQ(seen.caption, QStringLiteral("KESTO"));
    EXPECT_EQ(seen.listed, 0);
    EXPECT_EQ(seen.count, QString());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CommandLineOpenTest, BoxesComeOverTheShownWindow) {
    BoxesAfterTheWindow seeing;
    const struct {
        QString path;
        ShownBox expected;
        QString caption;
    } cases[] = {
        {QStringLiteral(KESTO_SAMPLES_DIR "/README-not-a-log.TXT"),
         {ShownBox::Notice, NotALog},
         QStringLiteral("KESTO")},
        {folder.filePath(QStringLiteral("none.LOG")),
         {ShownBox::Error, QStringLiteral("ファイルが見つかりません")},
         QStringLiteral("KESTO - none.LOG")},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.path.toStdString());
        seeing.shown.clear();
        seeing.windowShown.clear();
        const Seen seen = runKesto({sample.path});
        ASSERT_EQ(seeing.shown.size(), 1u);
        EXPECT_EQ(seeing.shown[0].type, sample.expected.type);
        EXPECT_EQ(seeing.shown[0].text, sample.expected.text);
        EXPECT_EQ(seeing.windowShown, std::vector<bool>{true});
        EXPECT_EQ(seen.caption, sample.caption);
        EXPECT_EQ(seen.listed, 0);
    }
}

// --- drag and drop --------------------------------------------------------------------------

QUrl localFile(const QString& path) {
    return QUrl::fromLocalFile(path);
}

// Drags onto the title list, through the window as the window system hands drags to it.
class DropTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    QPoint overTheList() const {
        const QWidget* list = child<QListWidget>(form, "titleList");
        return list->mapTo(&form, list->rect().center());
    }

    // The drag entering the window: accepted or not, and the action it was accepted for.
    bool enter(const QMimeData& data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
        QDragEnterEvent event(overTheList(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.windowHandle(), &event);
        enteredAction = event.dropAction();
        return event.isAccepted();
    }

    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(form.windowHandle(), &event);
    }

    // The drop after an accepted enter; the open runs once the drop is done.
    void drop(const QMimeData& data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
        QDropEvent event(overTheList(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.windowHandle(), &event);
        droppedAccepted = event.isAccepted();
        droppedAction = event.dropAction();
        captionRightAfterDrop = form.windowTitle();
        QCoreApplication::processEvents();
    }

    void dragAndDrop(const QString& path) {
        QMimeData data;
        data.setUrls({localFile(path)});
        ASSERT_TRUE(enter(data));
        drop(data);
    }

    Qt::DropAction enteredAction = Qt::IgnoreAction;
    bool droppedAccepted = false;
    Qt::DropAction droppedAction = Qt::IgnoreAction;
    QString captionRightAfterDrop;
};

TEST_F(DropTest, OneLocalFileIsOpenedAsACopy) {
    const QString path = writeFile(QStringLiteral("0101.LOG"), menuLog(3));
    dragAndDrop(path);

    // A file manager deletes the source after a move: the drop is only ever a copy.
    EXPECT_EQ(enteredAction, Qt::CopyAction);
    EXPECT_TRUE(droppedAccepted);
    EXPECT_EQ(droppedAction, Qt::CopyAction);
    // The drag source is let go before the open, which may ask or report first.
    EXPECT_EQ(captionRightAfterDrop, QStringLiteral("KESTO"));

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO - 0101.LOG"));
    EXPECT_EQ(listTexts(), (QStringList{"TITLE 0001", "TITLE 0002", "TITLE 0003"}));
    EXPECT_EQ(child<QLabel>(form, "titleCount")->text(), QStringLiteral("タイトル数 : 3"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

// A log opened from outside (the command line opens it as openLogFile does) seeds the open
// dialog as a log chosen in it would: the next showing starts in its folder with its name.
TEST_F(DropTest, ALogOpenedFromOutsideSeedsTheOpenDialog) {
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> ways{
        {"command line", [&](const QString& path) { form.openLogFile(path); }},
        {"drop", [&](const QString& path) { dragAndDrop(path); }},
    };
    for (const auto& [name, openFromOutside] : ways) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name).remove(u' ') + QStringLiteral(".LOG");
        const QString path = writeFile(file, menuLog(3));
        boxes.confirmAnswers = {true}; // replacing the log the first way held
        openFromOutside(path);
        ASSERT_EQ(form.windowTitle(), QStringLiteral("KESTO - ") + file);
        QString shownFolder;
        dialogs.whileOffered = [&](QFileDialog& dialog) {
            shownFolder = dialog.directory().absolutePath();
        };
        const int runs = dialogs.runs();
        boxes.confirmAnswers = {false}; // the held log stays: no dialog
        form.openLog();
        boxes.confirmAnswers = {true};
        form.openLog();
        ASSERT_EQ(dialogs.runs(), runs + 1);
        EXPECT_EQ(dialogs.offered.back().path, path);
        EXPECT_EQ(shownFolder, QFileInfo(path).absolutePath());
    }
}

TEST_F(DropTest, DroppedFileThatIsNotALogIsReported) {
    dragAndDrop(writeFile(QStringLiteral("plain.TXT"), joinCrLf<QByteArray>({"just", "text"})));
    EXPECT_EQ(boxes.textsOf(ShownBox::Notice), std::vector<QString>{NotALog});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO"));
}

TEST_F(DropTest, HeldLogIsReplacedOnlyAfterOk) {
    const QString second = writeFile(QStringLiteral("second.LOG"), menuLog(3));
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "ｷｬﾝｾﾙ");
        Open(writeFile(QStringLiteral("first.LOG"), menuLog(5)));
        boxes.shown.clear();
        boxes.confirmAnswers.push_back(ok);
        dragAndDrop(second);

        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].type, ShownBox::Confirm);
        EXPECT_EQ(boxes.shown[0].text, ReplaceQuestion);
        EXPECT_EQ(form.windowTitle(),
                  ok ? QStringLiteral("KESTO - second.LOG") : QStringLiteral("KESTO - first.LOG"));
        EXPECT_EQ(child<QListWidget>(form, "titleList")->count(), ok ? 3 : 5);
        EXPECT_TRUE(form.log().holdsTitles());
    }
}

struct RefusedCase {
    const char* name;
    std::function<void(QMimeData&, const QString& log, const QString& folder)> fill;
    Qt::DropActions actions;
};

class RefusedDropTest : public DropTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDropTest, NoDropIsOffered) {
    const QString log = writeFile(QStringLiteral("a.LOG"), menuLog(2));
    QMimeData data;
    GetParam().fill(data, log, folder.path());
    EXPECT_FALSE(enter(data, GetParam().actions));
    leave();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KESTO"));
    EXPECT_TRUE(boxes.shown.empty());
}

const Qt::DropActions CopyOrMove = Qt::CopyAction | Qt::MoveAction;
INSTANTIATE_TEST_SUITE_P(
    Drags, RefusedDropTest,
    ::testing::Values(RefusedCase{"TwoFiles",
                                  [](QMimeData& data, const QString& log, const QString&) {
                                      data.setUrls({localFile(log), localFile(log)});
                                  },
                                  CopyOrMove},
                      RefusedCase{"Text",
                                  [](QMimeData& data, const QString& log, const QString&) {
                                      data.setText(log); // a path as text, not a file
                                  },
                                  CopyOrMove},
                      RefusedCase{"RemoteFile",
                                  [](QMimeData& data, const QString&, const QString&) {
                                      data.setUrls(
                                          {QUrl(QStringLiteral("https://example.org/0101.LOG"))});
                                  },
                                  CopyOrMove},
                      RefusedCase{"Folder",
                                  [](QMimeData& data, const QString&, const QString& folder) {
                                      data.setUrls({localFile(folder)});
                                  },
                                  CopyOrMove},
                      RefusedCase{"MoveOnly",
                                  [](QMimeData& data, const QString& log, const QString&) {
                                      data.setUrls({localFile(log)});
                                  },
                                  Qt::MoveAction}),
    CaseName());

// While a box or a secondary window is up, a command is running; a drop would start another.
TEST_F(DropTest, NoDropWhileAModalWindowIsUp) {
    QDialog modal;
    modal.setModal(true);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    QMimeData data;
    data.setUrls({localFile(writeFile(QStringLiteral("a.LOG"), menuLog(2)))});
    EXPECT_FALSE(enter(data));
    leave();
    modal.hide();
    EXPECT_TRUE(enter(data));
    leave();
}

} // namespace
} // namespace kesto::testing
