// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Session logs made of real code page 932 text: the Aozora texts cut into lines of a session's
// length at character boundaries, between the entry titles and the member IDs a session shows.
// Every line is at most 200 bytes and a log at most 11 999 lines, so the stored lines are the
// whole file and a search of the stored lines reads the same bytes as any other tool.

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kesto::bench {

// The texts' lines (tests/data/aozora, which the build passes as KESTO_AOZORA_DIR), cut at
// CR LF and then into pieces of 20-200 bytes; empty when the folder holds none of them.
inline std::vector<std::string> aozoraPieces(const std::string& folder) {
    std::vector<std::string> pieces;
    std::mt19937 random(7);
    for (const char* name : {"1872_ruby.txt", "4363_ruby_5763.txt", "113_ruby_995.txt",
                             "3798_ruby_27269.txt", "45630_txt_23610.txt"}) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            std::size_t at = start;
            while (at < end) {
                std::size_t stop = std::min(end, at + 20 + random() % 180);
                // Never cut a double-byte character in two.
                std::size_t boundary = at;
                while (boundary < stop) {
                    const auto byte = static_cast<unsigned char>(text[boundary]);
                    const bool lead =
                        (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
                    const std::size_t next = boundary + (lead && boundary + 1 < end ? 2 : 1);
                    if (next > stop)
                        break;
                    boundary = next;
                }
                if (boundary == at)
                    boundary = std::min(end, at + 2);
                pieces.push_back(text.substr(at, boundary - at));
                at = boundary;
            }
            if (start == end)
                pieces.emplace_back();
            start = end + 2;
        }
    }
    return pieces;
}

// One log of `lines` lines (CR LF), different for every seed.
inline std::string aozoraLog(const std::vector<std::string>& pieces, unsigned seed, int lines) {
    std::mt19937 random(seed);
    std::string log = " PCVAN\r\n";
    std::size_t next = random() % pieces.size();
    for (int i = 2; i < lines; ++i) {
        // Appended piece by piece: gcc 12 takes "text" + std::to_string(n) for overlapping
        // copies and warns.
        if (i % 40 == 0) {
            log += '#';
            log += std::to_string(i);
            log += '/';
            log += std::to_string(random() % 90);
            log += ' ';
            log += pieces[next++ % pieces.size()].substr(0, 60);
        } else if (i % 40 == 1) {
            log += "PCS";
            log += std::to_string(10000 + random() % 90000);
            log += ' ';
            log += pieces[next++ % pieces.size()].substr(0, 60);
        } else {
            log += pieces[next++ % pieces.size()];
        }
        log += "\r\n";
    }
    return log + "LOG OUT\r\n";
}

} // namespace kesto::bench
