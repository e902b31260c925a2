// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where the line buffers of a log come from. Replaceable so that tests can make an allocation
// fail.

#include <memory>

namespace kesto {

// A log keeps every buffer it was given for its whole life: a later log is copied into the
// same buffers, so a line never refers to memory that was given back, and buffers are asked
// for only for lines that never held one before. Only Log::releaseLines gives them back.
class LineAllocator {
public:
    virtual ~LineAllocator() = default;
    // Returns a buffer of LineBufferSize bytes, or nullptr when none can be had.
    virtual unsigned char* allocate() = 0;
    // Gives every buffer back.
    virtual void releaseAll() = 0;
};

// The default allocator: one arena for the most lines a log can hold, allocated on first use.
// It returns nullptr only when the arena itself cannot be had (and tries again next time).
std::unique_ptr<LineAllocator> makeArenaAllocator();
// The same with the whole arena made and its pages in memory at once, for a log that someone
// waits on to be read (a reading pane): its first read then costs no page faults.
std::unique_ptr<LineAllocator> makeReadyArenaAllocator();

} // namespace kesto
