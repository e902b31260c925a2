// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EntryBytes.h"

namespace {

// Keeps display texts in one string per log and finds the entries matching a search by scanning
// those strings. append records where each text starts and how long it is, under ids that run on
// across logs; findAll uses these to turn a match position back into an id. Callers check canFind
// first.
constexpr char End = '\0';

std::size_t joinedSize(const std::vector<kesto::LibraryEntry>& entries) {
    std::size_t bytes = 0;
    for (const kesto::LibraryEntry& entry : entries)
        bytes += entry.displayText.size() + 1;
    return bytes;
}

} // namespace

std::string EntryBytes::joinTexts(const std::vector<kesto::LibraryEntry>& entries) {
    std::string joined;
    joined.reserve(joinedSize(entries));
    for (const kesto::LibraryEntry& entry : entries) {
        joined += entry.displayText;
        joined += End;
    }
    return joined;
}

EntryBytes::EntryBytes() {
    clear();
}

void EntryBytes::clear() {
    m_chunks.clear();
    m_firstIds.clear();
    m_starts.clear();
    m_lengths.clear();
}

void EntryBytes::append(const std::vector<kesto::LibraryEntry>& entries, std::string&& joined) {
    if (entries.empty())
        return;
    // Only lengths are compared. The default empty string never fits, as each entry adds at least
    // its NUL.
    if (joined.size() != joinedSize(entries))
        joined = joinTexts(entries);
    m_firstIds.push_back(static_cast<std::uint32_t>(m_starts.size()));
    std::uint32_t start = 0;
    for (const kesto::LibraryEntry& entry : entries) {
        const auto length = static_cast<std::uint32_t>(entry.displayText.size());
        m_starts.push_back(start);
        m_lengths.push_back(length);
        start += length + 1;
    }
    m_chunks.push_back(std::move(joined));
}

bool EntryBytes::canFind(std::string_view pattern) {
    return pattern.find(End) == std::string_view::npos;
}

void EntryBytes::findAll(const kesto::BoundarySearch& search,
                         std::vector<unsigned char>& holds) const {
    holds.assign(size(), 0);
    for (std::size_t chunk = 0; chunk < m_chunks.size(); ++chunk) {
        const std::string_view texts = m_chunks[chunk];
        std::uint32_t id = m_firstIds[chunk];
        std::size_t from = 0;
        while (from < texts.size()) {
            const std::size_t at = search.find(texts, from);
            if (at == std::string_view::npos)
                break;
            // Matches come in ascending order, so id only moves forward. For "ab" and "c", starts
            // are 0 and 3: a match at 3 passes entry 0 (0 + 2 < 3) and marks entry 1.
            while (m_starts[id] + m_lengths[id] < at)
                ++id;
            holds[id] = 1;
            // On at the next text: this one is found.
            from = m_starts[id] + m_lengths[id] + 1;
        }
    }
}
