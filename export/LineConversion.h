// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One stored line as UTF-8, with every place where the text cannot stand for the bytes told.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kesto {

// Where the exported text differs from the stored bytes, or from what encoding the text again
// would give.
struct UnitNote {
    enum class Kind {
        Undecodable, // no character: written as "〓"
        JisForm,     // a look-alike written in its JIS form
        OneWay,      // a character that encodes back to other bytes (an NEC or IBM duplicate)
    };
    Kind kind;
    std::size_t column = 0; // 1-based byte column of the unit in the stored line
    std::string_view bytes; // the unit's stored bytes
    char32_t character = 0; // what was written for it
};

struct ConversionOptions {
    bool jisForms = false; // the JIS forms of the look-alikes, as Unicode text elsewhere uses
    bool controlPictures = false; // control bytes other than TAB as their visible pictures
};

// Appends the UTF-8 text of `line` to `out`. `note` (may be empty) hears of every unit that
// is undecodable, changed to its JIS form, or one-way, in line order.
void appendLineAsUtf8(std::string_view line, const ConversionOptions& options, std::string& out,
                      const std::function<void(const UnitNote&)>& note = {});

void appendUtf8(char32_t character, std::string& out);

// "EB 81": a unit's bytes as the report and the HTML show them.
std::string hexBytes(std::string_view bytes);

} // namespace kesto
