// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the window benchmarks measure the windows against: an archive of about 300 MB of
// session logs of real text, written once for the run and shared by every benchmark of it,
// and the wall time of kesto-index reading the same archive.

#include "AozoraLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <string>
#include <vector>

namespace kesto::bench {

inline constexpr int WindowArchiveMegabytes = 300;

// The archive's folder (logs in folders of a year each, as the search benchmark makes them);
// empty when the Aozora texts are missing or it cannot be written.
inline const QString& windowBenchArchive() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const std::vector<std::string> pieces = aozoraPieces(KESTO_AOZORA_DIR);
        if (pieces.empty() || !folder.isValid())
            return QString();
        const QString root = folder.filePath(QStringLiteral("logs"));
        std::size_t written = 0;
        for (unsigned n = 0; written < std::size_t{WindowArchiveMegabytes} * 1024 * 1024; ++n) {
            const QString year = QStringLiteral("%1/year%2").arg(root).arg(1990 + n / 50);
            QDir().mkpath(year);
            const std::string log = aozoraLog(pieces, n + 1, 11000);
            QFile file(QStringLiteral("%1/S%2.LOG").arg(year).arg(n, 5, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(log.data(), static_cast<qint64>(log.size())) !=
                    static_cast<qint64>(log.size()))
                return QString();
            written += log.size();
        }
        return root;
    }();
    return path;
}

// Seconds kesto-index takes with `arguments`, its output thrown away.
inline double kestoIndexSeconds(const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(KESTO_INDEX_BINARY), arguments);
    process.waitForFinished(-1);
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

} // namespace kesto::bench
