// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes an archive of session logs for the folder search comparison:
//     kesto_search_archive AOZORA_FOLDER OUTPUT_FOLDER MEGABYTES [LINES [PER_FOLDER]]
// Logs of LINES lines each (11 000), in folders of PER_FOLDER (50), until the archive holds
// MEGABYTES.

#include "AozoraLog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::fputs("usage: kesto_search_archive AOZORA_FOLDER OUTPUT_FOLDER MEGABYTES [LINES "
                   "[PER_FOLDER]]\n",
                   stderr);
        return 2;
    }
    const int lines = argc > 4 ? std::atoi(argv[4]) : 11000;
    const unsigned perFolder = argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 50;
    const std::vector<std::string> pieces = kesto::bench::aozoraPieces(argv[1]);
    if (pieces.empty()) {
        std::fprintf(stderr, "no Aozora texts in %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path root = argv[2];
    const std::uintmax_t wanted = std::strtoull(argv[3], nullptr, 10) * 1024 * 1024;
    std::uintmax_t written = 0;
    for (unsigned n = 0; written < wanted; ++n) {
        const std::filesystem::path folder = root / ("year" + std::to_string(1990 + n / perFolder));
        std::filesystem::create_directories(folder);
        const std::string log = kesto::bench::aozoraLog(pieces, n + 1, lines);
        char name[32];
        std::snprintf(name, sizeof name, "S%05u.LOG", n);
        std::ofstream(folder / name, std::ios::binary)
            .write(log.data(), static_cast<std::streamsize>(log.size()));
        written += log.size();
    }
    std::printf("%ju bytes in %s\n", written, argv[2]);
    return 0;
}
