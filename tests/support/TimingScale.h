// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How much longer a bound on time may be in this build: the sanitizers slow every step down
// several times over, and a bound that holds the program to its promise in a plain build would
// there measure the sanitizers instead.

namespace kesto::testing {

#if defined(__SANITIZE_ADDRESS__)
constexpr int TimingScale = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int TimingScale = 10;
#else
constexpr int TimingScale = 1;
#endif
#else
constexpr int TimingScale = 1;
#endif

} // namespace kesto::testing
