// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The search itself: files read in parallel by a pool of workers, each with a log of its
// own (one log per worker at a time, read by the same code as opening a log), results handed
// to the caller in file order.

#include "FolderWalk.h"
#include "LineMatcher.h"
#include "LogSource.h"
#include "SearchHit.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

struct FileResult {
    std::string path; // source.displayPath()
    LogSource source; // the file, or the archive and the member's stored name
    std::size_t fileIndex = 0;
    std::vector<SearchHit> hits;        // one per matching line, in line order
    std::optional<std::string> failure; // the I/O error text (UTF-8, no "。") when unreadable
    std::size_t matchingLines = 0;      // hits.size() as found, whatever prepare did to hits
    std::string prepared;               // what SearchCallbacks::prepare made of the result
};

struct SearchSummary {
    std::size_t files = 0;     // files in the search order (walk failures not counted)
    std::size_t filesDone = 0; // files read or failed before the end (== files unless cancelled)
    std::size_t matchingLines = 0;
    std::size_t failedFiles = 0; // unreadable files and unreadable folders
    bool cancelled = false;
};

struct SearchCallbacks {
    // Once, before the first file: how many files the search will read.
    std::function<void(std::size_t files)> started;
    // A folder below a searched folder that could not be listed.
    std::function<void(const WalkFailure&)> walkFailed;
    // Optional: called for each file's result on the worker that read it, in no order, so
    // that work such as formatting runs in parallel (it may fill `prepared` and drop the hits).
    // Must be safe to call from several threads at once.
    std::function<void(FileResult&)> prepare;
    // Optional: when set, hits are not collected in FileResult::hits; each is handed to this
    // on the worker that found it, in line order, with the file's result to append to (its
    // `prepared` text, say). Much cheaper than hits for work that keeps nothing of a hit
    // itself. Must be safe to call from several threads at once.
    std::function<void(const SearchHitView&, FileResult&)> hitFound;
    // Each file's result, strictly in file order, on the thread that called runSearch.
    std::function<void(FileResult&&)> fileDone;
};

// Reads every log of collectLogSources(paths) (archive members included) with `workers`
// threads (0: one per core) and reports through `callbacks`. Returns when every file is done or
// soon after `cancel` becomes true (checked per folder walked, per block read and per line
// searched). Blocking; the callbacks may not call runSearch again.
SearchSummary runSearch(const std::vector<std::string>& paths, const LineMatcher& matcher,
                        const SearchCallbacks& callbacks, const std::atomic<bool>& cancel,
                        unsigned workers = 0);

// Searches one log file on the calling thread, with a log of its own (no pool).
FileResult searchFile(const std::string& path, std::size_t fileIndex, const LineMatcher& matcher,
                      const std::atomic<bool>& cancel);

} // namespace kesto
