// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace kesto {

// Hands the allocator's free pages back to the system. glibc keeps what was freed for later
// use, and a search of millions of hits would otherwise leave the program that large.
void giveFreedMemoryBack();

// Makes room for about `bytes` more in the calling thread's heap at once, for a thread about
// to keep that much. glibc grows the heap of any thread but the first by the pages each
// allocation needs, and every step changes the process's mappings: it holds up the page faults
// and the heap growth of every other thread, and a dozen threads growing their heaps so spend
// a seventh of their time waiting for each other. The pages are given back at once; only the
// room stays.
void makeHeapRoom(std::size_t bytes);

} // namespace kesto
