// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryReading.h"

#include "FoldedMatcher.h"
#include "LibraryEntries.h"

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

struct LibraryReading::Run {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::thread thread;
    std::mutex mutex;
    std::vector<kesto::LibraryLog> waiting; // read, not yet taken
    bool announced = false;                 // a logsRead is on its way for them
};

LibraryReading::LibraryReading(QObject* parent) : QObject(parent) {
    // Every read folds every display text for the filter. The fold's tables are made now, while
    // the user picks a folder, so that the first read's workers do not all wait for them.
    try {
        m_tables = std::thread([] { kesto::FoldedMatcher::prepareTables(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first fold makes them.
    }
}

LibraryReading::~LibraryReading() {
    if (m_tables.joinable())
        m_tables.join();
    cancel();
    // Every run posts to this object until it ends: wait for all of them before it goes.
    for (const std::shared_ptr<Run>& run : m_runs)
        if (run->thread.joinable())
            run->thread.join();
}

void LibraryReading::start(std::vector<std::string> paths) {
    cancel();
    // Cancelled runs stop within a tenth of a second; join those that have, keep the others.
    std::erase_if(m_runs, [](const std::shared_ptr<Run>& run) {
        if (!run->done)
            return false;
        run->thread.join();
        return true;
    });

    auto run = std::make_shared<Run>();
    m_runs.push_back(run);
    Run* const state = run.get();
    // Posted to this object and dropped when the run is no longer the current one.
    const auto deliver = [this, state](auto emitIt) {
        QMetaObject::invokeMethod(
            this,
            [this, state, emitIt = std::move(emitIt)]() mutable {
                if (m_current.get() == state)
                    emitIt();
            },
            Qt::QueuedConnection);
    };
    run->thread = std::thread([this, state, deliver, paths = std::move(paths)] {
        kesto::LibraryCallbacks callbacks;
        // What the filters look through, made on the readers in parallel so that the window
        // only has to take it.
        callbacks.prepare = [](kesto::LibraryLog& log) {
            log.prepared = LibraryEntries::prepareTexts(log.entries);
        };
        // The read is over for the window once the last log is handed over: the workers'
        // leaving (their buffers given back, every core told) comes after.
        std::size_t logsLeft = 0;
        bool finishedSent = false;
        const auto finish = [&](bool cancelled) {
            finishedSent = true;
            deliver([this, cancelled] {
                m_running = false;
                Q_EMIT finished(cancelled);
            });
        };
        callbacks.started = [&](std::size_t logs) {
            logsLeft = logs;
            deliver([this, logs] { Q_EMIT started(static_cast<int>(logs)); });
        };
        callbacks.walkFailed = [&](const std::string& path, const std::string& errorText) {
            deliver([this, path, text = QString::fromStdString(errorText)] {
                Q_EMIT walkFailed(path, text);
            });
        };
        callbacks.logDone = [&](kesto::LibraryLog&& log) {
            bool announce = false;
            {
                const std::lock_guard lock(state->mutex);
                state->waiting.push_back(std::move(log));
                announce = !std::exchange(state->announced, true);
            }
            if (announce)
                deliver([this] { Q_EMIT logsRead(); });
            if (--logsLeft == 0)
                finish(false);
        };
        bool cancelled = false;
        try {
            kesto::readLibrary(paths, callbacks, state->cancel);
            cancelled = state->cancel;
        } catch (const std::exception&) {
            // Only running out of threads or memory gets here; the read ends as cancelled.
            cancelled = true;
        }
        if (!finishedSent)
            finish(cancelled);
        state->done = true;
    });
    m_current = run;
    m_running = true;
}

void LibraryReading::cancel() {
    if (m_current) {
        m_current->cancel = true;
        m_current.reset();
    }
    m_running = false;
}

std::vector<kesto::LibraryLog> LibraryReading::takeLogs() {
    std::vector<kesto::LibraryLog> logs;
    if (!m_current)
        return logs;
    const std::lock_guard lock(m_current->mutex);
    logs.swap(m_current->waiting);
    m_current->announced = false;
    return logs;
}
