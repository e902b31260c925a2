// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Logs on disk, loaded by the log itself as the open command loads them, for the window tests.

#include "CrLf.h"
#include "FileBytes.h"
#include "Log.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace kesto::testing {

// A log loaded from a file, with the display texts and notices the load reported.
struct LoadedLog {
    Log log;
    LoadResult loaded;
    std::vector<QByteArray> displayTexts;
    std::vector<QString> notices;
};

// Loads the file at `path` as the open command does.
inline std::unique_ptr<LoadedLog> loadLogFile(const QString& path) {
    auto held = std::make_unique<LoadedLog>();
    IndexCallbacks callbacks;
    callbacks.appendTitle = [&held](std::string_view display) {
        held->displayTexts.emplace_back(display.data(), static_cast<qsizetype>(display.size()));
    };
    callbacks.showNotice = [&held](std::string_view notice) {
        held->notices.push_back(
            QString::fromUtf8(notice.data(), static_cast<qsizetype>(notice.size())));
    };
    held->loaded = held->log.load(QFile::encodeName(path).toStdString(), callbacks);
    return held;
}

// Writes `bytes` to a file of its own and loads it.
inline std::unique_ptr<LoadedLog> loadLog(const QByteArray& bytes) {
    QTemporaryDir dir;
    return loadLogFile(writeFileBytes(dir.filePath(QStringLiteral("fixture.log")), bytes));
}

// The stored lines of title `titleNumber`, as the save must write them.
inline std::vector<QByteArray> storedLinesOf(const Log& log, int titleNumber) {
    std::vector<QByteArray> lines;
    for (const std::string_view text : log.lines(log.titleExtent(titleNumber)))
        lines.emplace_back(text.data(), static_cast<qsizetype>(text.size()));
    return lines;
}

} // namespace kesto::testing
