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
    // lead byte, or a lead byte and a second byte; and each starting with a byte that can be
    // a second byte (A, a and the lead bytes), so that a form found where a lead byte takes
    // its first byte is no form.
    static std::optional<ShortFormSearch> of(const std::vector<std::string>& forms);

    struct Found {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    // The first form that starts a character at or after `from`.
    std::optional<Found> find(std::string_view line, std::size_t from) const;

    // Where the first form may start in a line of at least 33 bytes, thirty-two places at a
    // time (see ShortFormSearch.cpp): one for each count of forms of one and of two bytes.
    using WideSearch = std::optional<std::size_t> (*)(const unsigned char* bytes, std::size_t size,
                                                      std::size_t from,
                                                      const unsigned char* firstBytes,
                                                      const unsigned char* secondBytes);

private:
    struct Form {
        unsigned char first = 0;
        unsigned char second = 0; // 0 for a form of one byte
        std::size_t length = 1;
    };
    std::optional<Found> formAt(const unsigned char* bytes, std::size_t size, std::size_t at) const;
    std::optional<Found> findOneByOne(std::string_view line, std::size_t from) const;
    std::optional<Found> findInBlocks(std::string_view line, std::size_t from) const;

    std::array<Form, MostForms> m_forms{};
    std::size_t m_count = 0;
    // The forms again for that search, those of one byte first: their first bytes, and the
    // second bytes of the others (after as many places as there are forms of one byte).
    std::array<unsigned char, MostForms> m_firstBytes{};
    std::array<unsigned char, MostForms> m_secondBytes{};
    WideSearch m_wideSearch = nullptr; // none where the processor cannot
};

} // namespace kesto
