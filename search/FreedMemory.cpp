// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FreedMemory.h"

#include <cstdlib>
#include <malloc.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KESTO_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTO_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace kesto {

void giveFreedMemoryBack() {
#ifndef KESTO_SANITIZER_ALLOCATOR
    ::malloc_trim(0);
#else
    // The sanitizer's allocator holds every block, and glibc's own heap has never been set
    // up: two threads trimming it first at once would race through its lazy set-up and read
    // arenas not yet made.
#endif
}

void makeHeapRoom([[maybe_unused]] std::size_t bytes) {
#ifndef KESTO_SANITIZER_ALLOCATOR
    // Pieces below the smallest size glibc maps on its own, so that they come from the heap.
    constexpr std::size_t Piece = 120 * 1024;
    std::vector<void*> pieces;
    pieces.reserve(bytes / Piece + 1);
    for (std::size_t had = 0; had < bytes; had += Piece) {
        void* piece = std::malloc(Piece);
        if (!piece)
            break;
        // Seen as used: an allocation the compiler sees unused may be left out.
        asm volatile("" : : "r"(piece) : "memory");
        pieces.push_back(piece);
    }
    // Given back in the order they were had: each joins the free ones before it, and the last
    // joins them all to the heap's top, whose pages then go back to the system in one step.
    for (void* piece : pieces)
        std::free(piece);
#endif
}

} // namespace kesto
