// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The library read for a window: readLibrary on a thread of its own, the logs it reads handed
// over on the thread that owns this object. Logs that come while the window is busy wait in
// one batch, which the window takes when it is ready (takeLogs), so that a fast read never
// floods the window's queue with one event a log. A new start() cancels the read that is
// running; nothing of a cancelled read is delivered after start() or cancel() returns.

#include "Library.h"

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class LibraryReading : public QObject {
    Q_OBJECT
public:
    explicit LibraryReading(QObject* parent = nullptr);
    ~LibraryReading() override; // cancels and waits for the reading thread

    // Reads the logs of `paths` (bytes, as the system names them).
    void start(std::vector<std::string> paths);
    void cancel();
    bool isRunning() const { return m_running; }

    // The logs read since the last call, in the walk's order.
    std::vector<kesto::LibraryLog> takeLogs();

Q_SIGNALS:
    void started(int logs);
    void logsRead(); // more logs wait for takeLogs()
    void walkFailed(const std::string& path, const QString& errorText);
    void finished(bool cancelled);

private:
    struct Run;
    std::shared_ptr<Run> m_current;           // the read whose logs are delivered
    std::vector<std::shared_ptr<Run>> m_runs; // every thread not yet joined
    bool m_running = false;
    std::thread m_tables; // makes the fold's tables ahead of the first read
};
