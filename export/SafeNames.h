// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// File names for exported logs, made from the names of logs and archive members: readable
// (code page 932 names decoded to UTF-8), never a path (no "/", no ".."), no control
// characters, and each used once in its folder.

#include <set>
#include <string>
#include <string_view>

namespace kesto {

// The last part of `nameBytes` (a path or member name), made safe. Never empty.
std::string safeFileName(std::string_view nameBytes);

class UniqueNames {
public:
    // `name` + `extension`, or with "-2", "-3", ... before the extension once it is taken.
    std::string take(const std::string& name, std::string_view extension);

private:
    std::set<std::string> m_taken;
};

} // namespace kesto
