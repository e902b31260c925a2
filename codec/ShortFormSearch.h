// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The first of a few byte forms of one character each that starts a character of a line: the
// folded search's way for a letter, whose forms are A, a, Ａ and ａ. All forms are looked for
// in one pass, sixteen places at a time, as the exact search looks for one.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto {

class ShortFormSearch {
public:
    static constexpr std::size_t MostForms = 4;

    // Null unless there are two to MostForms forms, each one character: a byte that is no
    // lead byte, or a lead byte and a second byte.
    static std::optional<ShortFormSearch> of(const std::vector<std::string>& forms);

    struct Found {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    // The first form that starts a character at or after `from`.
    std::optional<Found> find(std::string_view line, std::size_t from) const;

private:
    struct Form {
        unsigned char first = 0;
        unsigned char second = 0; // 0 for a form of one byte
        std::size_t length = 1;
    };
    std::optional<Found> formAt(const unsigned char* bytes, std::size_t size, std::size_t at) const;
    std::optional<Found> findOneByOne(std::string_view line, std::size_t from) const;

    std::array<Form, MostForms> m_forms{};
    std::size_t m_count = 0;
    // Every form starts with a byte that can also be a second byte (A, a, and the lead bytes):
    // such a byte right after a lead byte that follows a byte of no lead range is that lead
    // byte's second byte, and is passed over before anything else is looked at.
    bool m_firstBytesCanBeSecond = true;
};

} // namespace kesto
