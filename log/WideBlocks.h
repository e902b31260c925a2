// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Searches that look at thirty-two bytes at a time where the processor can (nearly every one
// in use), built beside the sixteen-byte forms every x86-64 processor runs: the program is
// built for all of them, and the wide form is picked when it runs.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KESTO_WIDE_BLOCKS 1

namespace kesto {

inline bool processorHasWideBlocks() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace kesto
#endif
