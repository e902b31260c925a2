// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Lines joined the way logs and saved contents are written: each line followed by CR LF, the
// last one too. Works for std::string and QByteArray lines alike.

#include <initializer_list>
#include <string>
#include <vector>

namespace kesto::testing {

template <typename Lines> auto joinCrLf(const Lines& lines) {
    typename Lines::value_type joined;
    for (const auto& line : lines) {
        joined += line;
        joined += "\r\n";
    }
    return joined;
}

template <typename Line> Line joinCrLf(std::initializer_list<Line> lines) {
    return joinCrLf(std::vector<Line>(lines));
}

// `count` lines made by `line(i)` for i = 1 .. count.
template <typename Text = std::string, typename MakeLine> Text joinCrLf(int count, MakeLine line) {
    Text joined;
    for (int i = 1; i <= count; ++i) {
        joined += line(i);
        joined += "\r\n";
    }
    return joined;
}

} // namespace kesto::testing
