// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The shortest time a piece of work takes over many runs: what it needs when nothing else on
// the machine gets in its way, the figure the ratios between benchmarks are made of.

#include <algorithm>
#include <chrono>

namespace kesto::bench {

class BestTime {
public:
    template <typename Run> void measure(Run&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        m_best = std::min(m_best, took.count());
    }
    double seconds() const { return m_best; }

private:
    double m_best = 1e9;
};

template <typename Run> double bestSeconds(int rounds, Run&& run) {
    BestTime best;
    for (int round = 0; round < rounds; ++round)
        best.measure(run);
    return best.seconds();
}

} // namespace kesto::bench
