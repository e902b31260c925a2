#pragma once
// Shared pieces of the contents window tests: logs built from bytes, the window with scripted
// boxes and dialogs, and a way to act while a window is shown modally.

#include "log/LogIndex.h"
#include "log/LogStore.h"
#include "support/ScriptedBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "ui/Sub_a/Sub_a.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kesto::testing {

// A log read from a file by the log index itself, with the display texts its scan listed.
struct LoadedLog {
    LogStore Store;
    std::vector<QByteArray> DisplayTexts;
    std::vector<QString> Notices;
};

// Writes `bytes` to a file and loads it the way the open command does.
inline std::unique_ptr<LoadedLog> LoadLog(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fixture.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write the fixture log";
    file.close();

    auto log = std::make_unique<LoadedLog>();
    IndexCallbacks callbacks;
    callbacks.AppendTitle = [&log](std::string_view display) {
        log->DisplayTexts.emplace_back(display.data(), static_cast<qsizetype>(display.size()));
    };
    callbacks.ShowNotice = [&log](std::string_view notice) {
        log->Notices.push_back(
            QString::fromUtf8(notice.data(), static_cast<qsizetype>(notice.size())));
    };
    ClearTitleTable(log->Store);
    ReadLog(log->Store, path.toStdString(), callbacks);
    ScanTitles(log->Store, callbacks);
    return log;
}

// Lines joined by CR LF, the last one too: a log file, and also the saved-contents format.
inline QByteArray JoinCrLf(const std::vector<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Fills `store` directly with `lines` (1-based line numbers in `titleLines`), for contents
// that no title scan would produce, such as a title of the letter "a".
inline void FillStore(LogStore& store, const std::vector<QByteArray>& lines,
                      const std::vector<std::int16_t>& titleLines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        unsigned char* buffer = store.Allocator->Allocate();
        buffer[0] = static_cast<unsigned char>(lines[i].size());
        std::copy(lines[i].begin(), lines[i].end(), buffer + 1);
        store.LogLines[i + 1] = buffer;
    }
    store.TitleTable.fill(0);
    for (std::size_t i = 0; i < titleLines.size(); ++i)
        store.TitleTable[i + 1] = titleLines[i];
    store.LineEnd = static_cast<std::int16_t>(lines.size() + 1);
    store.NextLine = store.LineEnd;
    store.LogLoaded = titleLines.empty() ? 0 : 1;
}

// A small log with the kinds of title the contents window must caption by their stored line.
//   title 1, line 1: login banner, listed as the login marker
//   title 2, line 3: listed shortened, as "HELLO WORLD"
//   title 3, line 7: logout, listed as the logout marker; a title of one line
//   title 4, line 8: listed as it is; holds a line with an LF byte and one with a tab
inline QByteArray SampleLog() {
    return JoinCrLf({
        " PCVAN",
        "\x82\xe6\x82\xa4\x82\xb1\x82\xbb", // ようこそ
        "12)=J HELLO WORLD",
        "a",
        "",
        "b",
        "LOG OUT",
        "ABCD  (12/31) subject",
        "x\ny",
        "tab\there",
    });
}

// The stored lines of title `titleNumber`, as the save must write them.
inline std::vector<QByteArray> StoredLinesOf(const LogStore& store, std::int16_t titleNumber) {
    const LineRange range = TitleExtent(store, titleNumber);
    std::vector<QByteArray> lines;
    for (int line = range.First; line <= range.Last; ++line) {
        const std::string_view text = LineText(store, line);
        lines.emplace_back(text.data(), static_cast<qsizetype>(text.size()));
    }
    return lines;
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Answers the contents window's dialogs from a script: the save dialog's paths (none left:
// cancel) and the printer (nullptr: cancel).
class ScriptedDialogs : public ContentsDialogs {
public:
    ScriptedDialogs() { SetContentsDialogs(this); }
    ~ScriptedDialogs() override { SetContentsDialogs(nullptr); }

    ScriptedFileDialogs Save;
    QPrinter* PrintOn = nullptr;
    int PrintDialogRuns = 0;

    QPrinter* ChoosePrinter(TForm1&) override {
        ++PrintDialogRuns;
        return PrintOn;
    }
};

// The contents window with every box and dialog scripted, and a folder for its files.
class ContentsTest : public ::testing::Test {
protected:
    ScriptedBoxes Boxes;
    ScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    TForm1 Form;
};

// Runs `action` as soon as the event loop of a modal showing runs (call it just before the
// call that shows the window). A window still modal after `action` and a few seconds is closed
// and reported, so that a broken test cannot hang the suite.
inline void WhenModal(std::function<void()> action) {
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no window is shown modally";
            return;
        }
        action();
    });
}

// Closes every modal window left open after `seconds`, reporting each as a failure.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int seconds = 10) {
        Timer.setSingleShot(true);
        QObject::connect(&Timer, &QTimer::timeout, [] {
            for (int tries = 0; tries < 10; ++tries) {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal)
                    break;
                ADD_FAILURE() << "window left open: " << modal->objectName().toStdString();
                modal->close();
                QApplication::processEvents();
            }
        });
        Timer.start(seconds * 1000);
    }

private:
    QTimer Timer;
};

} // namespace kesto::testing
