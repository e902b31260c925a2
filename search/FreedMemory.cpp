// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FreedMemory.h"

#include <malloc.h>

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

} // namespace kesto
