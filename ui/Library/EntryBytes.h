// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Every entry's display text as its bytes, side by side in a chunk for each log, so that a
// keystroke in the exact filter is one pass of the search's own boundary search over them
// rather than one search for every display text.
//
// Each text is followed by a NUL byte. That byte is no lead byte and takes none, so a
// character boundary after it is one at the start of the text, as the search counts them from
// the start of a line; a pattern without a NUL byte can match no bytes across it.

#include "ExactSearch.h"
#include "Library.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EntryBytes {
public:
    // The texts of a log's entries side by side, in the form append() takes: made on the
    // reading threads, where the texts were just written, so that the window only takes them.
    static std::string joinTexts(const std::vector<kesto::LibraryEntry>& entries);

    EntryBytes();
    void clear();
    // Appends the texts of a log's entries: `joined` itself, taken over without a copy, when it
    // is as long as what joinTexts() makes of them (as a log's prepared texts are), else they
    // are joined here.
    void append(const std::vector<kesto::LibraryEntry>& entries, std::string&& joined = {});
    std::size_t size() const { return m_starts.size(); }

    // Whether findAll can look for `pattern`: not when it holds the byte that ends each text.
    static bool canFind(std::string_view pattern);
    // Marks (holds[id] = 1) every entry whose display text `search` finds a match in, as
    // `search.find(text)` would; `holds` is sized to size().
    void findAll(const kesto::BoundarySearch& search, std::vector<unsigned char>& holds) const;

private:
    std::vector<std::string> m_chunks;     // of each log with entries
    std::vector<std::uint32_t> m_firstIds; // of each chunk
    std::vector<std::uint32_t> m_starts;   // of each text, in its chunk
    std::vector<std::uint32_t> m_lengths;
};
