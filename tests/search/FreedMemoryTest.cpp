// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Giving freed memory back is done from several threads at once (a search ending while the
// next one starts and the window lets go of old results); the first of those calls, in a
// process whose allocator is not glibc's (the sanitizer builds), must not race.

#include "FreedMemory.h"

#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

namespace kesto {
namespace {

TEST(FreedMemory, ManyThreadsGiveItBackAtOnceFirstThingInTheProcess) {
    constexpr int threadCount = 16;
    std::latch allReady(threadCount);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back([&allReady] {
                allReady.arrive_and_wait();
                giveFreedMemoryBack();
            });
    }
    SUCCEED() << "no thread crashed";
}

} // namespace
} // namespace kesto
