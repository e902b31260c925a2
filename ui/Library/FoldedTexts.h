// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Every entry's display text folded once (width and case, as the folded filter compares them),
// side by side in one buffer, so that a keystroke in the folded filter is one pass over that
// buffer looking for the folded pattern, not a fold of every display text again.
//
// A text is folded exactly as the folded matcher folds a line, so an entry is found here
// exactly when that matcher finds the pattern in its display text.

#include "Library.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FoldedTexts {
public:
    // The folded display texts of a log's entries, in the form append() takes (a log's
    // `prepared`): made on the reading threads, so that the window only copies them.
    static std::string foldEntries(const std::vector<kesto::LibraryEntry>& entries);

    void clear();
    // Appends the texts of the log's entries, taken from its `prepared` fold when that holds
    // one for every entry, else folded here.
    void append(const kesto::LibraryLog& log);
    std::size_t size() const { return m_starts.size() - 1; }

    // Marks (holds[id] = 1) every entry whose folded text holds `pattern` (a folded pattern);
    // `holds` is sized to size(). An empty pattern is found nowhere, as the matcher has it.
    void findAll(std::u16string_view pattern, std::vector<unsigned char>& holds) const;
    bool holds(std::uint32_t id, std::u16string_view pattern) const;

    std::u16string_view text(std::uint32_t id) const {
        return std::u16string_view(m_text).substr(m_starts[id],
                                                  m_starts[id + 1] - m_starts[id] - 1);
    }

private:
    // Each text followed by a separator no folded text or pattern holds.
    std::u16string m_text;
    std::vector<std::size_t> m_starts{0}; // of each text, and one past the last
};
