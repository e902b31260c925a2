// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The library: every log below the folders and archives given, read once in the background,
// with each listed title of each log as one entry. Entries, not lines, are kept: a log's lines
// are read again from its source when an entry is shown.

#include "LogSource.h"
#include "TitleDate.h"
#include "TitleKind.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

struct LibraryEntry {
    int titleNumber = 0;
    TitleKind kind = TitleKind::Post;
    std::optional<WrittenDate> date; // the first date written in the title or the lines after it
    std::string displayText;         // CP932 bytes, as the title list shows it
    LineRange lines;
};

struct LibraryLog {
    LogSource source;
    std::size_t walkIndex = 0; // position in the walk's order
    std::uint64_t bytes = 0;   // the file's or the member's size
    std::int64_t modified = 0; // seconds since the epoch, of the file or the member
    int lines = 0;             // stored lines
    int titles = 0;            // titles found, the unlisted ones included
    int sessions = 0;          // login lines
    bool linesCut = false;     // cut at the most lines a log holds (or the member size cap)
    bool titlesCut = false;    // more titles than can be listed
    std::optional<std::string> failure; // why it could not be read (UTF-8), when it could not
    std::vector<LibraryEntry> entries;  // its listed titles, in order
    // What LibraryCallbacks::prepare made of it, in pieces of its own choosing.
    std::vector<std::string> prepared;
};

struct LibraryCallbacks {
    // Once, before the first log: how many logs the walk found.
    std::function<void(std::size_t logs)> started;
    // A folder or archive that could not be listed as a whole.
    std::function<void(const std::string& path, const std::string& errorText)> walkFailed;
    // Optional: called for each log on the worker that read it, in no order, so that work such
    // as formatting runs in parallel (it may fill `prepared`). Must be safe to call from several
    // threads at once.
    std::function<void(LibraryLog&)> prepare;
    // Each log, in walk order, on the thread that called readLibrary.
    std::function<void(LibraryLog&&)> logDone;
};

// Reads every log of `paths` (files, folders with their .LOG/.TXT files and .zip/.lzh
// archives, archives themselves) with `workers` threads (0: one per core). Blocking; returns
// when every log is done or within 100 ms of `cancel` becoming true.
void readLibrary(const std::vector<std::string>& paths, const LibraryCallbacks& callbacks,
                 const std::atomic<bool>& cancel, unsigned workers = 0);

} // namespace kesto
