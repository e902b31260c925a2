#pragma once
// Shared pieces of the contents window tests: logs built from bytes, the window with scripted
// boxes and dialogs, and a way to act while a window is shown modally.

#include "ContentsWindow.h"
#include "CrLf.h"
#include "FileBytes.h"
#include "LineTextArea.h"
#include "LogIndex.h"
#include "LogStore.h"
#include "ModalDialogs.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"
#include "ScriptedPrintDialogs.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QPlainTextEdit>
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
    LogStore store;
    std::vector<QByteArray> displayTexts;
    std::vector<QString> notices;
};

// Writes `bytes` to a file and loads it the way the open command does.
inline std::unique_ptr<LoadedLog> loadLog(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fixture.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write the fixture log";
    file.close();

    auto log = std::make_unique<LoadedLog>();
    IndexCallbacks callbacks;
    callbacks.appendTitle = [&log](std::string_view display) {
        log->displayTexts.emplace_back(display.data(), static_cast<qsizetype>(display.size()));
    };
    callbacks.showNotice = [&log](std::string_view notice) {
        log->notices.push_back(
            QString::fromUtf8(notice.data(), static_cast<qsizetype>(notice.size())));
    };
    clearTitleTable(log->store);
    readLog(log->store, path.toStdString(), callbacks);
    scanTitles(log->store, callbacks);
    return log;
}

// Fills `store` directly with `lines` (1-based line numbers in `titleLines`), for contents
// that no title scan would produce, such as a title of the letter "a".
inline void fillStore(LogStore& store, const std::vector<QByteArray>& lines,
                      const std::vector<std::int16_t>& titleLines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        unsigned char* buffer = store.allocator->allocate();
        buffer[0] = static_cast<unsigned char>(lines[i].size());
        std::copy(lines[i].begin(), lines[i].end(), buffer + 1);
        store.logLines[i + 1] = buffer;
    }
    store.titleTable.fill(0);
    for (std::size_t i = 0; i < titleLines.size(); ++i)
        store.titleTable[i + 1] = titleLines[i];
    store.lineEnd = static_cast<std::int16_t>(lines.size() + 1);
    store.nextLine = store.lineEnd;
    store.logLoaded = titleLines.empty() ? 0 : 1;
}

// A small log with the kinds of title the contents window must caption by their stored line.
//   title 1, line 1: login banner, listed as the login marker
//   title 2, line 3: listed shortened, as "HELLO WORLD"
//   title 3, line 7: logout, listed as the logout marker; a title of one line
//   title 4, line 8: listed as it is; holds a line with an LF byte and one with a tab
inline QByteArray sampleLog() {
    return joinCrLf<QByteArray>({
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
inline std::vector<QByteArray> storedLinesOf(const LogStore& store, std::int16_t titleNumber) {
    const LineRange range = titleExtent(store, titleNumber);
    std::vector<QByteArray> lines;
    for (int line = range.first; line <= range.last; ++line) {
        const std::string_view text = lineText(store, line);
        lines.emplace_back(text.data(), static_cast<qsizetype>(text.size()));
    }
    return lines;
}

// The contents window with every box and dialog scripted, and a folder for its files.
class ContentsTest : public ::testing::Test {
protected:
    ScriptedBoxes boxes;
    ScriptedFileDialogs saveDialogs;
    ScriptedPrintDialogs printDialogs;
    QTemporaryDir dir;
    ContentsWindow form;
};

} // namespace kesto::testing
