// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FolderSearch.h"

#include "FreedMemory.h"

#include <QFile>
#include <QMetaObject>
#include <thread>
#include <vector>

namespace kesto {

struct FolderSearch::Run {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::thread thread;
};

FolderSearch::FolderSearch(QObject* parent) : QObject(parent) {}

FolderSearch::~FolderSearch() {
    cancel();
    // Every run posts to this object until it ends: wait for all of them before it goes.
    for (const std::shared_ptr<Run>& run : m_runs)
        if (run->thread.joinable())
            run->thread.join();
}

void FolderSearch::deliver(quint64 generation, std::function<void()> emitIt) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, emitIt = std::move(emitIt)] {
            if (generation == m_generation)
                emitIt();
        },
        Qt::QueuedConnection);
}

void FolderSearch::start(const QStringList& paths, std::shared_ptr<const LineMatcher> matcher) {
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        files.push_back(QFile::encodeName(path).toStdString());
    start(std::move(files), std::move(matcher));
}

void FolderSearch::start(std::vector<std::string> files,
                         std::shared_ptr<const LineMatcher> matcher) {
    cancel();
    if (!matcher)
        return; // nothing can be searched for; the caller has shown why
    // Runs cancelled before stop within milliseconds; join those that have, keep the others.
    std::erase_if(m_runs, [](const std::shared_ptr<Run>& run) {
        if (!run->done)
            return false;
        run->thread.join();
        return true;
    });

    const quint64 generation = ++m_generation;
    auto run = std::make_shared<Run>();
    m_runs.push_back(run);
    Run* const state = run.get();
    run->thread = std::thread([this, state, generation, files = std::move(files),
                               matcher = std::move(matcher), hitLimit = m_hitLimit] {
        std::size_t total = 0;
        std::size_t done = 0;
        std::size_t delivered = 0; // hits, in file order
        // Set once the hits delivered reach the limit: every file not yet handed over
        // comes after those, and its hits would not be delivered.
        std::atomic<bool> full{hitLimit == 0};
        SearchCallbacks callbacks;
        // Each hit is packed where it is found, into the file's one block of hits; no
        // hit is ever a string of its own.
        callbacks.hitFound = [&full](const SearchHitView& hit, FileResult& result) {
            if (!full.load(std::memory_order_relaxed))
                HitBatch::pack(hit, result.prepared);
        };
        callbacks.started = [&](std::size_t count) {
            total = count;
            deliver(generation, [this, count] { Q_EMIT started(static_cast<int>(count)); });
        };
        callbacks.walkFailed = [&](const WalkFailure& failure) {
            const QByteArray path = QByteArray::fromStdString(failure.path);
            const QString text = QString::fromStdString(failure.errorText);
            deliver(generation, [this, path, text] { Q_EMIT fileFailed(path, text); });
        };
        callbacks.fileDone = [&](FileResult&& result) {
            ++done;
            if (result.failure) {
                const QByteArray path = QByteArray::fromStdString(result.path);
                const QString text = QString::fromStdString(*result.failure);
                deliver(generation, [this, path, text] { Q_EMIT fileFailed(path, text); });
            }
            if (result.matchingLines != 0) {
                HitBatch hits(result.path, result.fileIndex, result.prepared, result.matchingLines,
                              hitLimit - delivered);
                delivered += hits.size();
                if (delivered >= hitLimit)
                    full.store(true, std::memory_order_relaxed);
                std::string().swap(result.prepared);
                deliver(generation, [this, hits = std::move(hits)] { Q_EMIT hitsFound(hits); });
            }
            deliver(generation, [this, done, total = total] {
                Q_EMIT progress(static_cast<int>(done), static_cast<int>(total));
            });
        };
        // The allocator keeps what a search freed (the hits of the search before, which
        // the window has let go of, and what the workers used) for later use, and a search
        // with millions of hits would leave the program that large: give it back.
        giveFreedMemoryBack();
        SearchSummary summary;
        try {
            summary = runSearch(files, *matcher, callbacks, state->cancel);
        } catch (const std::exception&) {
            // Only running out of threads or memory gets here; the search ends as cancelled.
            summary.cancelled = true;
        }
        deliver(generation, [this, summary] {
            m_running = false;
            Q_EMIT finished(summary);
        });
        // Here and not on the window's thread: giving back a large heap takes tens of
        // milliseconds, which the window would not answer in.
        giveFreedMemoryBack();
        state->done = true;
    });
    m_current = run;
    m_running = true;
}

void FolderSearch::cancel() {
    if (m_current) {
        m_current->cancel = true;
        m_current.reset();
    }
    m_running = false;
    ++m_generation;
}

bool FolderSearch::isRunning() const {
    return m_running;
}

} // namespace kesto
