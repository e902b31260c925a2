// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files named in code page 932 bytes, as old Japanese disks wrote them (and names that decode
// as nothing), opened every way a log comes in: the name stays its bytes up to the read, and
// the windows show it decoded, one line.

#include "CaseName.h"
#include "ContentsWindow.h"
#include "FileDialog.h"
#include "SearchFixture.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace kesto::testing {
namespace {

struct ByteName {
    const char* name;
    std::string bytes;
    QString shown;
};

const ByteName ByteNames[] = {
    // 83 8D 83 4F: ログ
    {"Cp932", "\x83\x8d\x83\x4f.LOG", QStringLiteral("ログ.LOG")},
    // 83 2E: a lead byte whose next byte cannot follow it; neither UTF-8 nor code page 932
    {"Undecodable", "\x83.LOG", QStringLiteral("\\x83.LOG")},
};

class ByteNamesTest : public SearchTest {
protected:
    // The log at `name` in the test folder (bytes), with three titles.
    std::string writeByteNamed(const std::string& name) {
        const std::string path = QFile::encodeName(folder.path()).toStdString() + '/' + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file) {
            const QByteArray bytes =
                joinCrLf<QByteArray>({"0001)=J TITLE ONE", "a needle", "0002)=J TITLE TWO", "b",
                                      "0003)=J TITLE THREE", "c"});
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
            std::fclose(file);
        }
        return path;
    }
};

struct Seen {
    QString caption;
    int listed = -1;
};

Seen seenIn(const MainWindow& window) {
    return {window.windowTitle(), child<QListWidget>(window, "titleList")->count()};
}

class ByteNamesWayTest;
struct Way {
    const char* name;
    std::function<Seen(ByteNamesWayTest&, const std::string& path, const ByteName& name)> open;
};

class ByteNamesWayTest : public ByteNamesTest,
                         public ::testing::WithParamInterface<std::tuple<Way, ByteName>> {
public:
    // `kesto PATH`, run through the program's own start-up, with PATH the file's bytes.
    static Seen commandLine(ByteNamesWayTest& test, const std::string& path, const ByteName&) {
        Seen seen;
        QTimer look;
        look.setInterval(5);
        int looks = 0;
        QObject::connect(&look, &QTimer::timeout, [&] {
            MainWindow* started = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<MainWindow*>(top);
                    main && main->isVisible() && main != &test.mainWindow())
                    started = main;
            if (!started || ++looks < 4)
                return;
            look.stop();
            if (!started->log().holdsTitles() && looks < 400)
                return;
            seen = seenIn(*started);
            started->close();
            // The fixture's windows are still up: the loop ends here rather than with them.
            QCoreApplication::exit(0);
        });
        look.start();
        EXPECT_EQ(runProgram(std::vector<std::string>{"kesto", path}), 0);
        return seen;
    }

    static Seen drop(ByteNamesWayTest& test, const std::string& path, const ByteName&) {
        MainWindow& window = test.mainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // What a file manager puts in the drag: the address with the name's bytes
        // percent-encoded.
        QMimeData data;
        data.setUrls({QUrl::fromEncoded("file://" +
                                        QByteArray::fromStdString(path).toPercentEncoding("/"))});
        const QPoint at = window.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &dropped);
        QCoreApplication::processEvents();
        return seenIn(window);
    }

    // The real open dialog: the file is listed by its shown name, chosen there, and opened.
    static Seen openDialog(ByteNamesWayTest& test, const std::string&, const ByteName& name) {
        MainWindow& window = test.mainWindow();
        setFileDialogRunner(nullptr);
        child<kesto::FileDialog>(window, "openDialog")->dialog().setDirectory(test.folder.path());
        QStringList listed;
        const auto answer = whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("byteNamedFileList"));
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->isVisible());
            for (int row = 0; row < list->count(); ++row)
                listed.append(list->item(row)->text());
            list->setFocus();
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->reject(); // fail rather than wait
        });
        window.openLog();
        setFileDialogRunner(&test.dialogs);
        EXPECT_EQ(listed, QStringList{name.shown});
        return seenIn(window);
    }

    // A folder search finds the hit in the file, names the file, and opens it when chosen.
    static Seen searchHit(ByteNamesWayTest& test, const std::string&, const ByteName& name) {
        test.run(QStringLiteral("needle"), SearchWindow::Scope::Folder, false, test.folder.path());
        EXPECT_EQ(test.search().results().rowCount(), 1);
        EXPECT_EQ(test.cell(0, SearchResults::FileColumn), name.shown);
        EXPECT_EQ(test.cell(0, SearchResults::FileColumn, Qt::ToolTipRole),
                  test.folder.path() + '/' + name.shown);
        ContentsWindow& contents = test.windows.contentsWindow();
        QString shownTitle;
        auto watch = whenModal(contents, [&](QWidget*) {
            shownTitle = contents.windowTitle();
            contents.close();
        });
        test.activate(0);
        EXPECT_EQ(shownTitle, QStringLiteral("0001)=J TITLE ONE"));
        EXPECT_EQ(child<QLabel>(test.search(), "heldLogName")->text(), name.shown);
        return seenIn(test.mainWindow());
    }

    // The entry point the library window opens its logs through.
    static Seen library(ByteNamesWayTest& test, const std::string& path, const ByteName&) {
        test.mainWindow().openLogSource({path, std::nullopt});
        return seenIn(test.mainWindow());
    }
};

TEST_P(ByteNamesWayTest, TheFileOpensAndIsNamedAsItsBytesRead) {
    const auto& [way, name] = GetParam();
    const std::string path = writeByteNamed(name.bytes);
    const Seen seen = way.open(*this, path, name);
    EXPECT_EQ(boxes.textsOf(ShownBox::Error), std::vector<QString>{});
    EXPECT_EQ(seen.caption, QStringLiteral("KESTO - ") + name.shown);
    EXPECT_EQ(seen.listed, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ByteNamesWayTest,
    ::testing::Combine(::testing::Values(Way{"CommandLine", &ByteNamesWayTest::commandLine},
                                         Way{"Drop", &ByteNamesWayTest::drop},
                                         Way{"OpenDialog", &ByteNamesWayTest::openDialog},
                                         Way{"SearchHit", &ByteNamesWayTest::searchHit},
                                         Way{"Library", &ByteNamesWayTest::library}),
                       ::testing::ValuesIn(ByteNames)),
    [](const auto& testInfo) {
        return std::string(std::get<0>(testInfo.param).name) + std::get<1>(testInfo.param).name;
    });

// The dialog maps what it returns back to the file: a shown name, and the escaped form a name
// takes where it reads like another, each to the one file; a name of no file to itself.
TEST_F(ByteNamesTest, TheDialogsNamesMapBackToTheFilesBytes) {
    const std::string cp932 = writeByteNamed("\x83\x8d\x83\x4f.LOG");
    // ログ.LOG in UTF-8 as well: the code page 932 one now reads like it.
    const std::string utf8 = writeByteNamed("ログ.LOG");
    const std::string stray = writeByteNamed("\x83.LOG");
    const QString in = folder.path() + '/';
    EXPECT_EQ(pathBytesOf(in + QStringLiteral("ログ.LOG")), utf8);
    EXPECT_EQ(pathBytesOf(in + QStringLiteral("\\x83\\x8D\\x83O.LOG")), cp932);
    EXPECT_EQ(pathBytesOf(in + QStringLiteral("\\x83.LOG")), stray);
    EXPECT_EQ(pathBytesOf(in + QStringLiteral("none.LOG")),
              QFile::encodeName(in + QStringLiteral("none.LOG")).toStdString());

    // And the dialog lists the code page 932 one by its escaped form.
    QWidget window;
    FileDialog dialog(&window, QStringLiteral("openDialog"), FileDialog::Mode::Open,
                      QStringLiteral("ログ・ファイル|*.LOG *.log"));
    dialog.dialog().setDirectory(folder.path());
    QStringList listed;
    FileDialogScript script([&](QFileDialog& shown) -> std::optional<QString> {
        auto* list = shown.findChild<QListWidget*>(QStringLiteral("byteNamedFileList"));
        for (int row = 0; list && row < list->count(); ++row)
            listed.append(list->item(row)->text());
        return in + listed.value(0);
    });
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("\\x83.LOG"), QStringLiteral("\\x83\\x8D\\x83O.LOG")}));
    EXPECT_EQ(dialog.fileNameBytes(), stray);
}

// A held log in a folder named in code page 932: the folder search starts there, and the
// folder it offers, shown decoded, is searched by its bytes.
TEST_F(ByteNamesTest, TheHeldLogsFolderIsSearchedByItsBytes) {
    // 83 8D 83 4F: ログ
    const std::string inner = QFile::encodeName(folder.path()).toStdString() + "/\x83\x8d\x83\x4f";
    ASSERT_EQ(::mkdir(inner.c_str(), 0700), 0);
    const std::string log = writeByteNamed("\x83\x8d\x83\x4f/A.LOG");
    mainWindow().openLogSource({log, std::nullopt});
    ASSERT_EQ(mainWindow().windowTitle(), QStringLiteral("KESTO - A.LOG"));

    start(QStringLiteral("needle"), SearchWindow::Scope::Folder);
    EXPECT_TRUE(finish());
    EXPECT_EQ(child<QLineEdit>(search(), "folderPath")->text(),
              folder.path() + QStringLiteral("/ログ"));
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(search().results().rowCount(), 1);
    EXPECT_EQ(cell(0, SearchResults::FileColumn), QStringLiteral("A.LOG"));
    EXPECT_EQ(search().results().result(0).path, log);
}

// The file column names a file below the folder searched, and any other whole; one line.
TEST(SearchFileColumn, NamesFilesBelowTheFolderOneLine) {
    const struct {
        std::string path;
        std::string folder;
        QString shown;
    } cases[] = {
        {"/logs/1990/\x83\x8d\x83\x4f.LOG", "/logs", QStringLiteral("1990/ログ.LOG")},
        {"/logs/1990/\x83\x8d\x83\x4f.LOG", "/logs/", QStringLiteral("1990/ログ.LOG")},
        {"/logs/1990/a.LOG", "/", QStringLiteral("logs/1990/a.LOG")},
        {"/logsmore/a.LOG", "/logs", QStringLiteral("/logsmore/a.LOG")},
        {"/logs/a\nb.LOG", "/logs", QStringLiteral("a\\x0Ab.LOG")},
        {"/logs/\x83.LOG", {}, QStringLiteral("\\x83.LOG")},
        {"/logs/1990/a\tb.LOG", {}, QStringLiteral("a\\x09b.LOG")},
    };
    for (const auto& sample : cases)
        EXPECT_EQ(SearchResults::shownFile(sample.path, sample.folder), sample.shown)
            << sample.path << " below " << sample.folder;
}

} // namespace
} // namespace kesto::testing
