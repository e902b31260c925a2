// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Typing paths into a dialog's field must never block the window thread: Qt's completion asks
// about each typed path there, and a file that blocks when read (/proc/kmsg) or opened (a
// FIFO) would freeze the window for good. A watchdog thread ends the test program with a
// message if the window thread stops answering, since a blocked thread cannot fail a test.

#include <QDir>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace kesto::testing {

// Paths that block a reader: kernel messages (for root, who may read them), the /proc folder
// that holds them, and a FIFO without an extension in `folder`, made here.
inline QStringList blockingPaths(const QString& folder) {
    const QString fifo = QDir(folder).filePath(QStringLiteral("pipe"));
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    return {QStringLiteral("/proc/"), QStringLiteral("/proc/kmsg"), fifo, folder + u'/'};
}

// Types each of `paths` into `field`, letting the completion run after each.
inline void typeWithoutBlocking(QLineEdit& field, const QStringList& paths) {
    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
        using namespace std::chrono_literals;
        for (int tenths = 0; tenths < 300 && !done; ++tenths)
            std::this_thread::sleep_for(100ms);
        if (!done) {
            std::fputs("the window thread blocked on a typed path\n", stderr);
            std::abort();
        }
    });
    field.setFocus();
    for (const QString& path : paths) {
        field.clear();
        QTest::keyClicks(&field, path);
        QTest::qWait(500);
    }
    done = true;
    watchdog.join();
}

} // namespace kesto::testing
