// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Library.h"

#include "DisplayText.h"
#include "Log.h"
#include "LogSources.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace kesto {

namespace {

// As in the folder search: the workers may run ahead of the log being handed over, within a
// number of logs and of bytes waiting, so that one slow log does not stop the pool soon.
constexpr std::size_t LogsAheadPerWorker = 64;
constexpr std::size_t WaitingBytesBudget = 64 * 1024 * 1024;

std::size_t sizeInMemory(const LibraryLog& log) {
    std::size_t bytes = sizeof(LibraryLog) + log.source.file.size() + log.prepared.size() +
                        (log.source.member ? log.source.member->size() : 0);
    for (const LibraryEntry& entry : log.entries)
        bytes += sizeof(LibraryEntry) + entry.displayText.size() +
                 (entry.date ? entry.date->text.size() : 0);
    return bytes;
}

LibraryLog readLibraryLog(Log& log, LogSourceReader& reader, const FoundLog& found,
                          std::size_t walkIndex, const std::function<bool()>& stop) {
    LibraryLog read;
    read.source = found.source;
    read.walkIndex = walkIndex;
    read.bytes = found.bytes;
    read.modified = found.modified;
    if (!found.source.member) {
        struct stat status {};
        if (::stat(found.source.file.c_str(), &status) == 0) {
            read.bytes = static_cast<std::uint64_t>(status.st_size);
            read.modified = status.st_mtime;
        }
    }
    LoadResult loaded;
    try {
        loaded = reader.load(log, found, {}, stop);
    } catch (const std::exception& failure) {
        read.failure = failure.what();
        return read;
    }
    read.lines = loaded.lines;
    read.titles = loaded.titles;
    read.linesCut = loaded.linesCut;
    read.titlesCut = loaded.titlesCut;
    const int listed = log.titleCount();
    read.entries.reserve(static_cast<std::size_t>(listed));
    for (int number = 1; number <= listed; ++number) {
        Title title = log.title(number);
        if (title.kind == TitleKind::Login && title.displayText == LoginMarker)
            ++read.sessions;
        LibraryEntry entry;
        entry.titleNumber = number;
        entry.kind = title.kind;
        entry.date = titleDate(log, number);
        entry.displayText = std::move(title.displayText);
        entry.lines = title.lines;
        read.entries.push_back(std::move(entry));
    }
    return read;
}

class LibraryPool {
public:
    LibraryPool(const std::vector<FoundLog>& logs, const std::function<void(LibraryLog&)>& prepare,
                const std::atomic<bool>& cancel, unsigned workers)
        : m_logs(logs), m_prepare(prepare), m_cancel(cancel), m_results(logs.size()),
          m_window(LogsAheadPerWorker * workers) {
        m_threads.reserve(workers);
        try {
            for (unsigned i = 0; i < workers; ++i)
                m_threads.emplace_back([this] { work(); });
        } catch (...) {
            stopAndJoin();
            throw;
        }
    }
    ~LibraryPool() { stopAndJoin(); }
    LibraryPool(const LibraryPool&) = delete;
    LibraryPool& operator=(const LibraryPool&) = delete;

    // The next log in walk order, or nothing once the reading is cancelled.
    std::optional<LibraryLog> next() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (stopped())
                return std::nullopt;
            if (m_results[m_delivered])
                break;
            // The caller's flag is not tied to this condition variable: look at it often.
            m_ready.wait_for(lock, std::chrono::milliseconds(10));
        }
        LibraryLog log = std::move(*m_results[m_delivered]);
        m_results[m_delivered].reset();
        m_waitingBytes -= sizeInMemory(log);
        ++m_delivered;
        lock.unlock();
        m_room.notify_all();
        return log;
    }

private:
    bool stopped() const {
        return m_cancel.load(std::memory_order_relaxed) ||
               m_abandon.load(std::memory_order_relaxed);
    }

    void work() {
        Log log; // this worker's own, its buffers reused from one log to the next
        LogSourceReader reader;
        const std::function<bool()> stop = [this] { return stopped(); };
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(m_mutex);
                m_room.wait(lock, [this] {
                    return stopped() || m_claimed >= m_logs.size() || m_claimed == m_delivered ||
                           (m_claimed < m_delivered + m_window &&
                            m_waitingBytes < WaitingBytesBudget);
                });
                if (stopped() || m_claimed >= m_logs.size())
                    return;
                index = m_claimed++;
            }
            LibraryLog result;
            try {
                result = readLibraryLog(log, reader, m_logs[index], index, stop);
                if (m_prepare && !stop())
                    m_prepare(result);
            } catch (const std::exception& failure) {
                result = LibraryLog{};
                result.source = m_logs[index].source;
                result.walkIndex = index;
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

    const std::vector<FoundLog>& m_logs;
    const std::function<void(LibraryLog&)>& m_prepare;
    const std::atomic<bool>& m_cancel;
    std::atomic<bool> m_abandon{false};
    std::vector<std::optional<LibraryLog>> m_results;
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

void readLibrary(const std::vector<std::string>& paths, const LibraryCallbacks& callbacks,
                 const std::atomic<bool>& cancel, unsigned workers) {
    const FoundLogs found =
        collectLogSources(paths, [&cancel] { return cancel.load(std::memory_order_relaxed); });
    for (const WalkFailure& failure : found.failures)
        if (callbacks.walkFailed)
            callbacks.walkFailed(failure.path, failure.errorText);
    if (cancel)
        return;
    if (callbacks.started)
        callbacks.started(found.logs.size());
    if (found.logs.empty())
        return;
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, found.logs.size()));
    LibraryPool pool(found.logs, callbacks.prepare, cancel, workers);
    for (std::size_t done = 0; done < found.logs.size(); ++done) {
        std::optional<LibraryLog> log = pool.next();
        if (!log)
            return;
        if (callbacks.logDone)
            callbacks.logDone(std::move(*log));
    }
}

} // namespace kesto
