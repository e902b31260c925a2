// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The library of a folder read as the window reads it, every entry kept: how long it took,
// how many logs and entries it found, and the resident memory the entries hold; then how long
// the largest log takes to be read again, as showing one of its entries reads it.
//     kesto_library_memory PATH...

#include "Library.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The resident set of this process in KiB, from /proc.
long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: kesto_library_memory PATH...\n", stderr);
        return 2;
    }
    const std::vector<std::string> paths(argv + 1, argv + argc);
    std::vector<kesto::LibraryLog> logs;
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    kesto::LibraryCallbacks callbacks;
    callbacks.logDone = [&](kesto::LibraryLog&& log) {
        entries += log.entries.size();
        bytes += log.bytes;
        logs.push_back(std::move(log));
    };
    const long before = residentKib();
    const auto start = std::chrono::steady_clock::now();
    const std::atomic<bool> cancel{false};
    kesto::readLibrary(paths, callbacks, cancel);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The workers' logs are gone with the pool: what is left is the entries and their logs.
    const long after = residentKib();
    std::printf("logs %zu entries %zu bytes %llu seconds %.3f resident_before_kib %ld "
                "resident_after_kib %ld entries_kib %ld\n",
                logs.size(), entries, static_cast<unsigned long long>(bytes), seconds, before,
                after, after - before);
    const kesto::LibraryLog* largest = nullptr;
    for (const kesto::LibraryLog& log : logs)
        if (!log.failure && (!largest || log.bytes > largest->bytes))
            largest = &log;
    if (largest) {
        kesto::Log log;
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            const auto again = std::chrono::steady_clock::now();
            kesto::loadLogSource(log, largest->source);
            best = std::min(
                best,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count());
        }
        std::printf("reading again %s (%llu bytes): %.2f ms\n",
                    largest->source.displayPath().c_str(),
                    static_cast<unsigned long long>(largest->bytes), best * 1000);
    }
    return 0;
}
