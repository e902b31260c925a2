#pragma once
// Logs on disk and read into a store by the log index itself, for the window tests of finding
// and searching.

#include "LogIndex.h"
#include "LogStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>

namespace kesto::testing {

// CR LF joined lines, the way logs are written.
inline QByteArray crLfLines(std::initializer_list<QByteArray> lines) {
    QByteArray joined;
    for (const QByteArray& line : lines)
        joined += line + "\r\n";
    return joined;
}

inline QString writeLogFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Reads the file into `store` as the open command does; the number of titles.
inline std::int16_t readIntoStore(LogStore& store, const QString& path) {
    const IndexCallbacks quiet{[](std::string_view) {}, [](std::string_view) {}};
    clearTitleTable(store);
    readLog(store, QFile::encodeName(path).toStdString(), quiet);
    return scanTitles(store, quiet);
}

} // namespace kesto::testing
