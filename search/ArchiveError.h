// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// An archive, or a member of one, that cannot be read.

#include <stdexcept>
#include <string>

namespace kesto {

// Its text is the program's own, in UTF-8, without the closing "。" (as IoError's).
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const std::string& textUtf8) : std::runtime_error(textUtf8) {}
};

} // namespace kesto
