// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SearchRun.h"

#include "IoError.h"
#include "Log.h"
#include "LogSources.h"
#include "OrderedPool.h"
#include "StoreSearch.h"

#include <exception>
#include <utility>

namespace kesto {

namespace {

std::size_t sizeInMemory(const FileResult& result) {
    std::size_t bytes = sizeof(FileResult) + result.path.capacity() + result.prepared.capacity() +
                        result.hits.capacity() * sizeof(SearchHit);
    for (const SearchHit& hit : result.hits)
        bytes += hit.path.capacity() + hit.titleText.capacity() + hit.lineBytes.capacity();
    return bytes;
}

using HitFound = std::function<void(const SearchHitView&, FileResult&)>;

FileResult searchWithLog(Log& log, LogSourceReader& reader, const FoundLog& found,
                         std::size_t fileIndex, const LineMatcher& matcher,
                         const std::function<bool()>& stop, const HitFound& hitFound = {}) {
    FileResult result;
    result.path = found.source.displayPath();
    result.source = found.source;
    result.fileIndex = fileIndex;
    const std::string& path = result.path;
    // The lines of each block are searched as soon as the block is stored, while they are still
    // in the processor's caches, all but the last two: a numbered title's text is read from two
    // lines below it.
    StoreSearcher searcher(log, path, fileIndex, matcher, stop, [&](const SearchHitView& hit) {
        if (hitFound)
            hitFound(hit, result);
        else
            result.hits.push_back(hit.kept());
    });
    IndexCallbacks callbacks;
    callbacks.linesStored = [&searcher](int storedLines) {
        searcher.searchThrough(storedLines - 2);
    };
    const auto noHits = [&result] {
        result.hits.clear();
        result.prepared.clear();
    };
    // The read itself looks at the stop flag between blocks: a file of one endless line holds
    // no line end at which the search could look, and would be read to its end.
    try {
        reader.load(log, found, callbacks, stop);
    } catch (const std::exception& failure) {
        noHits();
        result.failure = failure.what();
        return result;
    }
    if (stop && stop()) {
        noHits();
        return result; // what was read before the stop is no result
    }
    searcher.searchThrough(log.lineCount());
    result.matchingLines = searcher.matchingLines();
    return result;
}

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

    OrderedPool<FileResult>::Job job;
    job.read = [&](PoolWorker& worker, std::size_t index, const std::function<bool()>& stop) {
        FileResult result = searchWithLog(worker.log, worker.reader, found.logs[index], index,
                                          matcher, stop, callbacks.hitFound);
        if (callbacks.prepare && !stop())
            callbacks.prepare(result);
        // The caller's thread fills the path in again as it hands the result over: memory
        // that one thread allocates and another frees costs both a lock on the allocator, and
        // a search of many small files would spend its time there.
        std::string().swap(result.path);
        return result;
    };
    job.failed = [&](std::size_t index, const char* why) {
        FileResult result;
        result.source = found.logs[index].source;
        result.fileIndex = index;
        result.failure = why;
        return result;
    };
    job.sizeInMemory = [](const FileResult& result) { return sizeInMemory(result); };
    OrderedPool<FileResult> pool(found.logs.size(), std::move(job), cancel, workers);
    while (summary.filesDone < summary.files) {
        std::optional<FileResult> result = pool.next();
        if (!result) {
            summary.cancelled = true;
            break;
        }
        result->path = found.logs[result->fileIndex].source.displayPath();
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
