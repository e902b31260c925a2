// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kesto {

// Hands the allocator's free pages back to the system. glibc keeps what was freed for later
// use, and a search of millions of hits would otherwise leave the program that large.
void giveFreedMemoryBack();

} // namespace kesto
