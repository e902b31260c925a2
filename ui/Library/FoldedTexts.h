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

    FoldedTexts();
    void clear();
    // Appends the texts of the log's entries, taken from its `prepared` fold when that holds
    // one for every entry, else folded here.
    void append(const kesto::LibraryLog& log);
    std::size_t size() const { return m_starts.size(); }

    // Marks (holds[id] = 1) every entry whose folded text holds `pattern` (a folded pattern);
    // `holds` is sized to size(). An empty pattern is found nowhere, as the matcher has it.
    void findAll(std::u16string_view pattern, std::vector<unsigned char>& holds) const;
    bool holds(std::uint32_t id, std::u16string_view pattern) const;

    std::u16string_view text(std::uint32_t id) const {
        return std::u16string_view(m_chunks[m_chunkOf[id]]).substr(m_starts[id], m_lengths[id]);
    }

private:
    void findInChunk(std::size_t chunk, std::u16string_view pattern,
                     std::vector<unsigned char>& holds) const;

    // The texts lie in chunks of a bounded size, each text followed by a separator no folded
    // text or pattern holds: a library read grows them without ever moving megabytes at once.
    std::vector<std::u16string> m_chunks;
    std::vector<std::uint32_t> m_firstIds; // of each chunk
    std::vector<std::uint32_t> m_chunkOf;  // of each text
    std::vector<std::uint32_t> m_starts;   // of each text, in its chunk
    std::vector<std::uint32_t> m_lengths;
};
