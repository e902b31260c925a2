// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The worker pool of the folder search and of the library: the logs of a walk read by workers,
// each with a log and an archive reader of its own, and their results handed to one caller
// strictly in walk order.
//
// Logs go to the workers in batches of neighbours (with one log at a time, a walk of many
// small files spends its time waking threads instead of reading), and a batch's results come
// back in parts of a bounded size, so that a worker holds little of what it found. The workers
// may run ahead of the batch being handed over, within a number of batches and of bytes
// waiting: results wait in memory until their turn, but one batch held up (its worker
// preempted on a busy machine) must not stop the others soon, or the whole pool waits for it
// and more workers only make it slower. How many workers there are is bounded by what each
// holds: however many cores the machine says it has, the pool stays within a fixed budget.

#include "Log.h"
#include "LogSources.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kesto {

// What one worker reads with, its own for the pool's life: the buffers of its log are reused
// from one log to the next, and an archive stays open from one of its members to the next.
struct PoolWorker {
    Log log;
    LogSourceReader reader;
};

namespace pool_limits {
// Batches: each worker gets about this many over a walk, of at most MaxBatchLogs logs.
constexpr std::size_t BatchesPerWorker = 16;
constexpr std::size_t MaxBatchLogs = 64;
// A log without hits waits as a few hundred bytes, so thousands may run ahead; the bytes
// budget holds back results heavy with hits.
constexpr std::size_t LogsAhead = 16384;
constexpr std::size_t MinBatchesAheadPerWorker = 8;
constexpr std::size_t WaitingBytesBudget = 16 * 1024 * 1024;
// A worker hands what it found over once it holds this much, before its batch is done.
constexpr std::size_t PartBytes = 256 * 1024;
// What a worker holds: its log's line buffers (most of it), the read block, an archive's read
// and inflate buffers, and the part of its batch not yet handed over.
constexpr std::size_t WorkerBytes =
    std::size_t{MaxStoredLines} * LineBufferSize + 768 * 1024 + PartBytes;
// The workers' own memory, together: with what waits, the program stays within about 100 MB
// on a machine of any number of cores.
constexpr std::size_t WorkersBytesBudget = 64 * 1024 * 1024;
} // namespace pool_limits

// How many workers read `logs` logs when `asked` were asked for (0: one per core): never more
// than the logs, nor than the memory budget allows, and at least one.
unsigned poolWorkers(unsigned asked, std::size_t logs);
// How many neighbouring logs go to a worker at a time.
std::size_t poolBatchLogs(std::size_t logs, unsigned workers);

template <typename Result> class OrderedPool {
public:
    struct Job {
        // Reads log `index` of the walk with the worker's own log. `stop` becomes true on a
        // cancel; what is read after it is dropped. Runs on the workers, several at once; an
        // exception it throws becomes the log's failure.
        std::function<Result(PoolWorker&, std::size_t index, const std::function<bool()>& stop)>
            read;
        // The result of log `index` that could not be read for `why` (UTF-8).
        std::function<Result(std::size_t index, const char* why)> failed;
        // The bytes `result` holds in memory, for the bounds on what waits.
        std::function<std::size_t(const Result&)> sizeInMemory;
    };

    // Starts poolWorkers(workers, logs) workers on the logs 0 .. logs - 1.
    OrderedPool(std::size_t logs, Job job, const std::atomic<bool>& cancel, unsigned workers)
        : m_logs(logs), m_job(std::move(job)), m_cancel(cancel),
          m_workerCount(poolWorkers(workers, logs)),
          m_batchLogs(poolBatchLogs(logs, m_workerCount)),
          m_slots((logs + m_batchLogs - 1) / m_batchLogs),
          m_window(std::max(pool_limits::MinBatchesAheadPerWorker * m_workerCount,
                            pool_limits::LogsAhead / m_batchLogs)) {
        m_threads.reserve(m_workerCount);
        try {
            for (unsigned i = 0; i < m_workerCount; ++i)
                m_threads.emplace_back([this] { work(); });
        } catch (...) {
            stopAndJoin();
            throw;
        }
    }
    ~OrderedPool() { stopAndJoin(); }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    unsigned workers() const { return m_workerCount; }

    // The result of the next log in walk order, or nothing once the pool is cancelled (or
    // every log has been handed over).
    std::optional<Result> next() {
        for (;;) {
            if (stopped())
                return std::nullopt;
            if (m_handedOver < m_part.results.size())
                return std::move(m_part.results[m_handedOver++]);
            if (!takePart())
                return std::nullopt;
        }
    }

private:
    struct Part {
        std::vector<Result> results;
        std::size_t bytes = 0; // what the results hold in memory
    };
    // Parts go from worker to caller as list nodes, made and given back outside the lock: the
    // memory is the workers' own, and asking for or giving back a piece of it may wait for a
    // worker's heap while that grows. Under the lock a part only changes lists.
    struct Slot {
        std::list<Part> parts;    // handed over by the worker and not yet taken, in order
        bool complete = false;    // the worker has handed over its last part
        bool workerWaits = false; // the worker waits for room before going on with the batch
    };

    bool stopped() const {
        return m_cancel.load(std::memory_order_relaxed) ||
               m_abandon.load(std::memory_order_relaxed);
    }

    // Waits for the next part of the batch being handed over; false when cancelled or done.
    bool takePart() {
        bool wakeWorkers = false;
        std::list<Part> taken;
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (stopped() || m_delivered >= m_slots.size())
                    return false;
                Slot& slot = m_slots[m_delivered];
                if (!slot.parts.empty())
                    break;
                if (slot.complete) {
                    // The batch is done: the next one is handed over.
                    ++m_delivered;
                    if (m_roomWaiters > 0 &&
                        (hasRoomToWake() ||
                         (m_delivered < m_slots.size() && m_slots[m_delivered].workerWaits)))
                        m_room.notify_all();
                    continue;
                }
                // The caller's flag is not tied to this condition variable: look at it often.
                m_callerWaiting = true;
                m_ready.wait_for(lock, std::chrono::milliseconds(10));
                m_callerWaiting = false;
            }
            Slot& slot = m_slots[m_delivered];
            taken.splice(taken.end(), slot.parts, slot.parts.begin());
            m_waitingBytes -= taken.front().bytes;
            wakeWorkers = m_roomWaiters > 0 && hasRoomToWake();
        }
        if (wakeWorkers)
            m_room.notify_all();
        m_part = std::move(taken.front());
        m_handedOver = 0;
        return true;
    }

    void work() {
        PoolWorker worker;
        const std::function<bool()> stop = [this] { return stopped(); };
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(m_mutex);
                // The next batch to hand over is always read, whatever is waiting.
                ++m_roomWaiters;
                m_room.wait(lock, [this] {
                    return stopped() || m_claimed >= m_slots.size() || m_claimed == m_delivered ||
                           (m_claimed < m_delivered + m_window &&
                            m_waitingBytes < pool_limits::WaitingBytesBudget);
                });
                --m_roomWaiters;
                if (stopped() || m_claimed >= m_slots.size())
                    return;
                index = m_claimed++;
            }
            const std::size_t first = index * m_batchLogs;
            const std::size_t end = std::min(first + m_batchLogs, m_logs);
            Part part;
            part.results.reserve(end - first);
            for (std::size_t log = first; log < end; ++log) {
                if (stop())
                    return; // nothing more is handed over
                try {
                    part.results.push_back(m_job.read(worker, log, stop));
                } catch (const std::exception& failure) {
                    part.results.push_back(m_job.failed(log, failure.what()));
                }
                part.bytes += m_job.sizeInMemory(part.results.back());
                if (part.bytes >= pool_limits::PartBytes && log + 1 < end) {
                    handOver(index, std::move(part), false);
                    part = Part{};
                    part.results.reserve(end - log - 1);
                }
            }
            handOver(index, std::move(part), true);
        }
    }

    // Hands a part of batch `index` over; after a part that is not the last, waits while too
    // much is waiting, unless this is the batch being handed over.
    void handOver(std::size_t index, Part&& part, bool last) {
        bool wakeCaller = false;
        std::list<Part> given;
        if (!part.results.empty())
            given.push_back(std::move(part));
        {
            std::unique_lock lock(m_mutex);
            Slot& slot = m_slots[index];
            if (!given.empty())
                m_waitingBytes += given.front().bytes;
            slot.parts.splice(slot.parts.end(), given);
            slot.complete = last;
            wakeCaller = m_callerWaiting && index == m_delivered;
            if (!last && index != m_delivered &&
                m_waitingBytes >= pool_limits::WaitingBytesBudget) {
                if (wakeCaller)
                    m_ready.notify_one();
                wakeCaller = false;
                slot.workerWaits = true;
                ++m_roomWaiters;
                m_room.wait(lock, [&] {
                    return stopped() || index == m_delivered ||
                           m_waitingBytes < pool_limits::WaitingBytesBudget;
                });
                --m_roomWaiters;
                slot.workerWaits = false;
            }
        }
        if (wakeCaller)
            m_ready.notify_one();
    }

    // Waiting workers are woken once a quarter of the window is free again (or the next batch
    // to hand over is nobody's yet), not at every batch handed over: waking every worker for
    // one batch of room costs more than the batch.
    bool hasRoomToWake() const {
        return m_claimed == m_delivered ||
               (m_claimed + std::max<std::size_t>(1, m_window / 4) <= m_delivered + m_window &&
                m_waitingBytes < pool_limits::WaitingBytesBudget / 4 * 3);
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

    const std::size_t m_logs;
    const Job m_job;
    const std::atomic<bool>& m_cancel;
    std::atomic<bool> m_abandon{false};
    const unsigned m_workerCount;
    const std::size_t m_batchLogs;
    std::vector<Slot> m_slots;  // one per batch
    const std::size_t m_window; // in batches
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::size_t m_waitingBytes = 0;
    std::size_t m_claimed = 0;   // batches
    std::size_t m_delivered = 0; // batches handed over whole to the caller's thread
    std::size_t m_roomWaiters = 0;
    bool m_callerWaiting = false;
    std::vector<std::thread> m_threads;
    // The part being handed over on the caller's thread, and how many of it have been.
    Part m_part;
    std::size_t m_handedOver = 0;
};

} // namespace kesto
