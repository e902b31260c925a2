// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kesto-index --search run with a number of workers of the caller's choosing, as a process of
// its own whose peak resident size the caller measures:
//     search_memory_probe WORKERS TEXT PATH...
// Prints what kesto-index --search prints.

#include "SearchCommand.h"

#include <clocale>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    std::setlocale(LC_ALL, "");
    kesto::SearchOptions options;
    options.workers = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    options.text = argv[2];
    options.paths.assign(argv + 3, argv + argc);
    return kesto::runSearchCommand(options);
}
