// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SearchRun.h"

#include "IoError.h"
#include "Log.h"
#include "LogSources.h"
#include "StoreSearch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace kesto {

namespace {

// Files are handed to the workers in batches of neighbours in the search order, and their
// results handed back a batch at a time: with one file at a time, a search of many small files
// spends its time waking threads (each delivery woke every waiting worker) instead of reading.
// A batch is small enough that the files still spread evenly over the workers.
constexpr std::size_t BatchesPerWorker = 16;
constexpr std::size_t MaxBatchFiles = 64;

// How far ahead of the batch being handed over the workers may run. Results wait in memory
// until their turn, so both the number of files and the bytes waiting are bounded; but one
// batch held up (its worker preempted on a busy machine, which happens every few
// milliseconds once the machine has more threads to run than cores) must not stop the others
// soon, or the whole pool waits for it and more workers only make it slower. A file without
// hits waits as a few hundred bytes, so thousands of files may run ahead; the bytes budget
// holds back results heavy with hits.
constexpr std::size_t FilesAhead = 16384;
constexpr std::size_t MinBatchesAheadPerWorker = 8;
constexpr std::size_t WaitingBytesBudget = 24 * 1024 * 1024;

std::size_t batchFiles(std::size_t files, unsigned workers) {
    return std::clamp<std::size_t>(files / (std::size_t{workers} * BatchesPerWorker), 1,
                                   MaxBatchFiles);
}

std::size_t sizeInMemory(const FileResult& result) {
    std::size_t bytes = sizeof(FileResult) + result.path.capacity() + result.prepared.capacity() +
                        result.hits.capacity() * sizeof(SearchHit);
    for (const SearchHit& hit : result.hits)
        bytes += hit.path.capacity() + hit.titleText.capacity() + hit.lineBytes.capacity();
    return bytes;
}

struct StopFlags {
    const std::atomic<bool>& cancel;
    const std::atomic<bool>& abandon;
    bool raised() const {
        return cancel.load(std::memory_order_relaxed) || abandon.load(std::memory_order_relaxed);
    }
};

using HitFound = std::function<void(const SearchHitView&, FileResult&)>;

FileResult searchWithLog(Log& log, LogSourceReader& reader, const FoundLog& found,
                         std::size_t fileIndex, const LineMatcher& matcher,
                         const std::function<bool()>& stop, const HitFound& hitFound = {}) {
    FileResult result;
    result.path = found.source.displayPath();
    result.source = found.source;
    result.fileIndex = fileIndex;
    const std::string& path = result.path;
    // The read itself looks at the stop flag between blocks: a file of one endless line holds
    // no line end at which the search could look, and would be read to its end.
    try {
        reader.load(log, found, {}, stop);
    } catch (const std::exception& failure) {
        result.failure = failure.what();
        return result;
    }
    if (stop && stop())
        return result; // what was read before the stop is no result
    if (hitFound) {
        result.matchingLines =
            searchStoreInPlace(log, path, fileIndex, matcher, stop,
                               [&](const SearchHitView& hit) { hitFound(hit, result); });
        return result;
    }
    result.matchingLines = searchStore(log, path, fileIndex, matcher, stop, [&](SearchHit&& hit) {
        result.hits.push_back(std::move(hit));
    });
    return result;
}

class Pool {
public:
    Pool(const std::vector<FoundLog>& files, const LineMatcher& matcher,
         const SearchCallbacks& callbacks, const std::atomic<bool>& cancel, unsigned workers)
        : m_files(files), m_matcher(matcher), m_prepare(callbacks.prepare),
          m_hitFound(callbacks.hitFound), m_stop{cancel, m_abandon},
          m_batchFiles(batchFiles(files.size(), workers)),
          m_batches((files.size() + m_batchFiles - 1) / m_batchFiles),
          m_window(std::max(MinBatchesAheadPerWorker * workers, FilesAhead / m_batchFiles)) {
        m_threads.reserve(workers);
        try {
            for (unsigned i = 0; i < workers; ++i)
                m_threads.emplace_back([this] { work(); });
        } catch (...) {
            stopAndJoin();
            throw;
        }
    }
    ~Pool() { stopAndJoin(); }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // The result of the next file in order, or nothing once the search is cancelled.
    std::optional<FileResult> next() {
        if (m_stop.raised())
            return std::nullopt;
        if (m_handedOver < m_batch.results.size()) {
            FileResult& result = m_batch.results[m_handedOver++];
            result.path = m_files[result.fileIndex].source.displayPath();
            return std::move(result);
        }
        bool wakeWorkers = false;
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (m_stop.raised() || m_delivered >= m_batches.size())
                    return std::nullopt;
                if (m_batches[m_delivered])
                    break;
                // The caller's flag is not tied to this condition variable: look at it often.
                m_callerWaiting = true;
                m_ready.wait_for(lock, std::chrono::milliseconds(10));
                m_callerWaiting = false;
            }
            m_batch = std::move(*m_batches[m_delivered]);
            m_batches[m_delivered].reset();
            m_waitingBytes -= m_batch.bytes;
            ++m_delivered;
            wakeWorkers = m_roomWaiters > 0 && hasRoomToWake();
        }
        if (wakeWorkers)
            m_room.notify_all();
        m_handedOver = 0;
        return next();
    }

private:
    struct Batch {
        std::vector<FileResult> results;
        std::size_t bytes = 0; // what the results hold in memory
    };

    void work() {
        Log log;                // this worker's own: one log at a time, its buffers reused
        LogSourceReader reader; // keeps an archive open from one of its members to the next
        const std::function<bool()> stop = [this] { return m_stop.raised(); };
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(m_mutex);
                // The next batch to hand over is always read, whatever is waiting.
                ++m_roomWaiters;
                m_room.wait(lock, [this] {
                    return m_stop.raised() || m_claimed >= m_batches.size() ||
                           m_claimed == m_delivered ||
                           (m_claimed < m_delivered + m_window &&
                            m_waitingBytes < WaitingBytesBudget);
                });
                --m_roomWaiters;
                if (m_stop.raised() || m_claimed >= m_batches.size())
                    return;
                index = m_claimed++;
            }
            Batch batch;
            const std::size_t first = index * m_batchFiles;
            const std::size_t end = std::min(first + m_batchFiles, m_files.size());
            batch.results.reserve(end - first);
            for (std::size_t file = first; file < end && !stop(); ++file) {
                FileResult& result = batch.results.emplace_back();
                try {
                    result = searchWithLog(log, reader, m_files[file], file, m_matcher, stop,
                                           m_hitFound);
                    if (m_prepare && !stop())
                        m_prepare(result);
                } catch (const std::exception& failure) {
                    result.source = m_files[file].source;
                    result.fileIndex = file;
                    result.hits.clear();
                    result.failure = failure.what();
                }
                // The caller's thread fills the path in again as it hands the result over:
                // memory that one thread allocates and another frees costs both a lock on the
                // allocator, and a search of many small files would spend its time there.
                std::string().swap(result.path);
                batch.bytes += sizeInMemory(result);
            }
            bool wakeCaller = false;
            {
                std::lock_guard lock(m_mutex);
                m_waitingBytes += batch.bytes;
                m_batches[index] = std::move(batch);
                wakeCaller = m_callerWaiting && index == m_delivered;
            }
            if (wakeCaller)
                m_ready.notify_one();
        }
    }

    // Waiting workers are woken once a quarter of the window is free again (or the next batch
    // to hand over is nobody's yet), not at every batch handed over: waking every worker for
    // one batch of room costs more than the batch.
    bool hasRoomToWake() const {
        return m_claimed == m_delivered ||
               (m_claimed + std::max<std::size_t>(1, m_window / 4) <= m_delivered + m_window &&
                m_waitingBytes < WaitingBytesBudget / 4 * 3);
    }

    void stopAndJoin() {
        {
            std::lock_guard lock(m_mutex);
            m_abandon = true;
        }
        m_room.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    const std::vector<FoundLog>& m_files;
    const LineMatcher& m_matcher;
    const std::function<void(FileResult&)>& m_prepare;
    const HitFound& m_hitFound;
    std::atomic<bool> m_abandon{false};
    StopFlags m_stop;
    const std::size_t m_batchFiles;
    std::vector<std::optional<Batch>> m_batches;
    const std::size_t m_window; // in batches
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::size_t m_waitingBytes = 0;
    std::size_t m_claimed = 0;   // batches
    std::size_t m_delivered = 0; // batches taken by the caller's thread
    std::size_t m_roomWaiters = 0;
    bool m_callerWaiting = false;
    std::vector<std::thread> m_threads;
    // The batch being handed over on the caller's thread, and how many of it have been.
    Batch m_batch;
    std::size_t m_handedOver = 0;
};

} // namespace

FileResult searchFile(const std::string& path, std::size_t fileIndex, const LineMatcher& matcher,
                      const std::atomic<bool>& cancel) {
    Log log;
    LogSourceReader reader;
    return searchWithLog(log, reader,
                         FoundLog{LogSource{path, std::nullopt}, 0, 0, 0, std::nullopt}, fileIndex,
                         matcher, [&cancel] { return cancel.load(std::memory_order_relaxed); });
}

SearchSummary runSearch(const std::vector<std::string>& paths, const LineMatcher& matcher,
                        const SearchCallbacks& callbacks, const std::atomic<bool>& cancel,
                        unsigned workers) {
    const FoundLogs found = collectLogSources(
        paths, [&cancel] { return cancel.load(std::memory_order_relaxed); }, &cancel);
    SearchSummary summary;
    summary.files = found.logs.size();
    for (const WalkFailure& failure : found.failures) {
        ++summary.failedFiles;
        if (callbacks.walkFailed)
            callbacks.walkFailed(failure);
    }
    if (callbacks.started)
        callbacks.started(summary.files);
    if (cancel || found.cancelled) {
        summary.cancelled = true;
        return summary;
    }
    if (found.logs.empty())
        return summary;

    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, found.logs.size()));
    Pool pool(found.logs, matcher, callbacks, cancel, workers);
    while (summary.filesDone < summary.files) {
        std::optional<FileResult> result = pool.next();
        if (!result) {
            summary.cancelled = true;
            break;
        }
        ++summary.filesDone;
        summary.matchingLines += result->matchingLines;
        if (result->failure)
            ++summary.failedFiles;
        if (callbacks.fileDone)
            callbacks.fileDone(std::move(*result));
    }
    return summary;
}

} // namespace kesto
