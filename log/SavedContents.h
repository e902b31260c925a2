// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What saving an entry writes: every line followed by CR LF, nothing else.

#include <iterator>
#include <string>

namespace kesto {

template <typename Lines> std::string savedContents(const Lines& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += std::size(line) + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& line : lines) {
        bytes.append(std::data(line), std::size(line));
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace kesto
