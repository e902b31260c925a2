// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Library.h"

#include "DisplayText.h"
#include "Log.h"
#include "LogSources.h"
#include "OrderedPool.h"

#include <exception>
#include <sys/stat.h>
#include <utility>

namespace kesto {

namespace {

// Estimates what one log occupies from the struct sizes plus the sizes of its strings. Spare
// capacity is not counted. The pieces in `prepared` count too, because the job runs the prepare
// callback before it hands the log over. An entry with a 40-byte title and no date adds
// sizeof(LibraryEntry) + 40.
std::size_t sizeInMemory(const LibraryLog& log) {
    std::size_t bytes = sizeof(LibraryLog) + log.source.file.size() +
                        (log.source.member ? log.source.member->size() : 0);
    for (const std::string& piece : log.prepared)
        bytes += sizeof(std::string) + piece.size();
    for (const LibraryEntry& entry : log.entries)
        bytes += sizeof(LibraryEntry) + entry.displayText.size() +
                 (entry.date ? entry.date->text.size() : 0);
    return bytes;
}

// Loads one log into the worker's `log` and copies out what the library keeps: the totals and one
// entry per listed title, but no line text.
LibraryLog readLibraryLog(Log& log, LogSourceReader& reader, const FoundLog& found,
                          std::size_t walkIndex, const std::function<bool()>& stop) {
    LibraryLog read;
    read.source = found.source;
    read.walkIndex = walkIndex;
    read.bytes = found.bytes;
    read.modified = found.modified;
    // A plain file may have changed since the walk, so its size and time are taken again just
    // before reading. An archive member, or a file that stat fails on, keeps the walk's values.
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
        // The log is still returned, with its source, size and time but no entries, so a failed
        // read keeps its place in the walk order.
        read.failure = failure.what();
        return read;
    }
    read.lines = loaded.lines;
    read.titles = loaded.titles;
    read.linesCut = loaded.linesCut;
    read.titlesCut = loaded.titlesCut;
    // Title numbers run from 1 to this count, both ends included.
    const int listed = log.titleCount();
    read.entries.reserve(static_cast<std::size_t>(listed));
    for (int number = 1; number <= listed; ++number) {
        Title title = log.title(number);
        // This comparison has to come before displayText is moved into the entry below.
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

} // namespace

// Walks the paths first, then lets the pool read the logs while this thread passes each result to
// logDone. Walk failures are reported even when the search was cancelled. An empty walk still
// calls started, with 0.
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
    OrderedPool<LibraryLog>::Job job;
    // The job's lambdas hold references to `found` and `callbacks`. The pool is declared after
    // `found`, so it is destroyed first.
    job.read = [&](PoolWorker& worker, std::size_t index, const std::function<bool()>& stop) {
        LibraryLog read = readLibraryLog(worker.log, worker.reader, found.logs[index], index, stop);
        // Logs that failed to load reach prepare as well, with `failure` set.
        if (callbacks.prepare && !stop())
            callbacks.prepare(read);
        return read;
    };
    // Stands in for a log whose job failed: source, position and reason are set, while size and
    // time stay 0.
    job.failed = [&](std::size_t index, const char* why) {
        LibraryLog read;
        read.source = found.logs[index].source;
        read.walkIndex = index;
        read.failure = why;
        return read;
    };
    job.sizeInMemory = [](const LibraryLog& log) { return sizeInMemory(log); };
    OrderedPool<LibraryLog> pool(found.logs.size(), std::move(job), cancel, workers);
    for (std::size_t done = 0; done < found.logs.size(); ++done) {
        std::optional<LibraryLog> log = pool.next();
        // No result ends the whole run, and the remaining logs get no logDone call.
        if (!log)
            return;
        if (callbacks.logDone)
            callbacks.logDone(std::move(*log));
    }
}

} // namespace kesto
