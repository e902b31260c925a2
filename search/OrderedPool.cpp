// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OrderedPool.h"

namespace kesto {

// Sizes the pool: the worker count stays at least one even if hardware_concurrency() returns 0,
// which keeps the batch division valid.
unsigned poolWorkers(unsigned asked, std::size_t logs) {
    if (asked == 0)
        asked = std::thread::hardware_concurrency();
    const std::size_t affordable = pool_limits::WorkersBytesBudget / pool_limits::WorkerBytes;
    return static_cast<unsigned>(
        std::max<std::size_t>(1, std::min({std::size_t{asked}, logs, affordable})));
}

// 1000 logs for 4 workers give 1000 / 64 = 15; 10 logs give 0, raised to 1.
std::size_t poolBatchLogs(std::size_t logs, unsigned workers) {
    return std::clamp<std::size_t>(logs / (std::size_t{workers} * pool_limits::BatchesPerWorker), 1,
                                   pool_limits::MaxBatchLogs);
}

} // namespace kesto
