// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Text buffers handed back by the thread that writes them out, for the workers to fill again.
//
// A search with many hits makes a buffer of rows for each file on a worker and frees it on
// the writing thread. Freed and allocated anew for every file, the buffers keep the
// allocator's heaps growing and shrinking, and each shrink is a call that makes every core the
// program runs on drop its address translations: on a virtual machine that stalled the workers
// for a tenth of the search. Kept on a shelf instead, they are filled again with their memory
// as it is. The shelf holds a bounded number of bytes, and no buffer larger than a bound: a
// buffer counts with all its room among the results waiting to be written, so a large one
// given to a file of few hits would hold the workers back for nothing.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace kesto {

// The shelf of the output rows of the command line: enough for the rows of a few dozen files
// with hits on many lines, or with hundreds of entries.
inline constexpr std::size_t RowBuffersBudget = 8 * 1024 * 1024;
inline constexpr std::size_t LargestRowBufferKept = 1024 * 1024;

class BufferShelf {
public:
    BufferShelf(std::size_t budgetBytes, std::size_t largestKept)
        : m_budget(budgetBytes), m_largestKept(largestKept) {}

    // An empty buffer, with the room of one given back when the shelf has one.
    std::string take();
    // Empties `buffer` and keeps it while the shelf has room for it and it is no larger than
    // the bound; else it is freed.
    void giveBack(std::string&& buffer);

private:
    std::mutex m_mutex;
    std::vector<std::string> m_buffers;
    std::size_t m_bytes = 0; // the room of the buffers on the shelf
    const std::size_t m_budget;
    const std::size_t m_largestKept;
};

} // namespace kesto
