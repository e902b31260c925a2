// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Every entry's display text folded once (width and case, as the folded filter compares them),
// side by side in a buffer for each log, so that a keystroke in the folded filter is one pass
// over those buffers looking for the folded pattern, not a fold of every display text again.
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
    // The folded display texts of a log's entries, in the form append() takes: made on the
    // reading threads, so that the window only takes them.
    static std::string foldEntries(const std::vector<kesto::LibraryEntry>& entries);

    FoldedTexts();
    void clear();
    // Appends the texts of the log's entries: `fold` itself, taken over without a copy, when it
    // holds a text for every entry (as what foldEntries() made of them does), else folded here.
    void append(const kesto::LibraryLog& log, std::string&& fold);
    std::size_t size() const { return m_starts.size(); }

    // Marks (holds[id] = 1) every entry whose folded text holds `pattern` (a folded pattern);
    // `holds` is sized to size(). An empty pattern is found nowhere, as the matcher has it.
    void findAll(std::u16string_view pattern, std::vector<unsigned char>& holds) const;
    bool holds(std::uint32_t id, std::u16string_view pattern) const;
    std::u16string text(std::uint32_t id) const;

private:
    void findInChunk(std::size_t chunk, std::u16string_view pattern,
                     std::vector<unsigned char>& holds) const;
    // Where text `id` lies: its first byte in its chunk.
    const char* textBytes(std::uint32_t id) const {
        return m_chunks[m_chunkOf[id]].data() + std::size_t{m_starts[id]} * sizeof(char16_t);
    }

    // The texts of each log lie in a chunk of their own, as the reading threads folded them:
    // UTF-16 units kept as bytes (so they are read through memcpy and vector loads, never
    // through a char16_t pointer), each text followed by a separator no folded text or
    // pattern holds.
    std::vector<std::string> m_chunks;
    std::vector<std::uint32_t> m_firstIds; // of each chunk
    std::vector<std::uint32_t> m_chunkOf;  // of each text
    std::vector<std::uint32_t> m_starts;   // of each text, in units from its chunk's start
    std::vector<std::uint32_t> m_lengths;  // in units
};
