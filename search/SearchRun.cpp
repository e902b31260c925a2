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

namespace kesto {

namespace {

// How far ahead of the file being handed over the workers may run. Results wait in memory
// until their turn, so both the number of files and the bytes waiting are bounded; but one
// file held up (its worker preempted on a busy machine) must not stop the others soon, or
// the whole pool waits for it.
constexpr std::size_t FilesAheadPerWorker = 64;
constexpr std::size_t WaitingBytesBudget = 64 * 1024 * 1024;

std::size_t sizeInMemory(const FileResult& result) {
    std::size_t bytes = sizeof(FileResult) + result.path.size() + result.prepared.size();
    for (const SearchHit& hit : result.hits)
        bytes += sizeof(SearchHit) + hit.path.size() + hit.titleText.size() + hit.lineBytes.size();
    return bytes;
}

struct StopFlags {
    const std::atomic<bool>& cancel;
    const std::atomic<bool>& abandon;
    bool raised() const {
        return cancel.load(std::memory_order_relaxed) || abandon.load(std::memory_order_relaxed);
    }
};

FileResult searchWithLog(Log& log, LogSourceReader& reader, const FoundLog& found,
                         std::size_t fileIndex, const LineMatcher& matcher,
                         const std::function<bool()>& stop) {
    FileResult result;
    result.path = found.source.displayPath();
    result.source = found.source;
    result.fileIndex = fileIndex;
    try {
        reader.load(log, found, {}, stop);
    } catch (const std::exception& failure) {
        result.failure = failure.what();
        return result;
    }
    result.matchingLines =
        searchStore(log, result.path, fileIndex, matcher, stop,
                    [&](SearchHit&& hit) { result.hits.push_back(std::move(hit)); });
    return result;
}

class Pool {
public:
    Pool(const std::vector<FoundLog>& files, const LineMatcher& matcher,
         const std::function<void(FileResult&)>& prepare, const std::atomic<bool>& cancel,
         unsigned workers)
        : m_files(files), m_matcher(matcher), m_prepare(prepare), m_stop{cancel, m_abandon},
          m_results(files.size()), m_window(FilesAheadPerWorker * workers) {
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
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_stop.raised())
                return std::nullopt;
            if (m_results[m_delivered])
                break;
            // The caller's flag is not tied to this condition variable: look at it often.
            m_ready.wait_for(lock, std::chrono::milliseconds(10));
        }
        FileResult result = std::move(*m_results[m_delivered]);
        m_results[m_delivered].reset();
        m_waitingBytes -= sizeInMemory(result);
        ++m_delivered;
        lock.unlock();
        m_room.notify_all();
        return result;
    }

private:
    void work() {
        Log log; // this worker's own: one log at a time, its buffers reused
        LogSourceReader reader;
        const std::function<bool()> stop = [this] { return m_stop.raised(); };
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(m_mutex);
                // The next file to hand over is always read, whatever is waiting.
                m_room.wait(lock, [this] {
                    return m_stop.raised() || m_claimed >= m_files.size() ||
                           m_claimed == m_delivered ||
                           (m_claimed < m_delivered + m_window &&
                            m_waitingBytes < WaitingBytesBudget);
                });
                if (m_stop.raised() || m_claimed >= m_files.size())
                    return;
                index = m_claimed++;
            }
            FileResult result;
            try {
                result = searchWithLog(log, reader, m_files[index], index, m_matcher, stop);
                if (m_prepare && !stop())
                    m_prepare(result);
            } catch (const std::exception& failure) {
                result.path = m_files[index].source.displayPath();
                result.source = m_files[index].source;
                result.fileIndex = index;
                result.hits.clear();
                result.failure = failure.what();
            }
            const std::size_t bytes = sizeInMemory(result);
            {
                std::lock_guard lock(m_mutex);
                m_waitingBytes += bytes;
                m_results[index] = std::move(result);
            }
            m_ready.notify_one();
        }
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
    std::atomic<bool> m_abandon{false};
    StopFlags m_stop;
    std::vector<std::optional<FileResult>> m_results;
    const std::size_t m_window;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::size_t m_waitingBytes = 0;
    std::size_t m_claimed = 0;
    std::size_t m_delivered = 0;
    std::vector<std::thread> m_threads;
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
    const FoundLogs found = collectLogSources(paths);
    SearchSummary summary;
    summary.files = found.logs.size();
    for (const WalkFailure& failure : found.failures) {
        ++summary.failedFiles;
        if (callbacks.walkFailed)
            callbacks.walkFailed(failure);
    }
    if (callbacks.started)
        callbacks.started(summary.files);
    if (cancel) {
        summary.cancelled = true;
        return summary;
    }
    if (found.logs.empty())
        return summary;

    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, found.logs.size()));
    Pool pool(found.logs, matcher, callbacks.prepare, cancel, workers);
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
