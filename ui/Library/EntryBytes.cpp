// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EntryBytes.h"

#include <algorithm>

namespace {

constexpr char End = '\0';
constexpr std::size_t ChunkBytes = 512 * 1024;

} // namespace

EntryBytes::EntryBytes() {
    clear();
}

void EntryBytes::clear() {
    m_chunks.assign(1, {});
    m_chunks.back().reserve(ChunkBytes);
    m_firstIds.assign(1, 0);
    m_starts.clear();
    m_lengths.clear();
}

void EntryBytes::append(const std::vector<kesto::LibraryEntry>& entries) {
    std::size_t bytes = 0;
    for (const kesto::LibraryEntry& entry : entries)
        bytes += entry.displayText.size() + 1;
    if (!m_chunks.back().empty() && m_chunks.back().size() + bytes > ChunkBytes) {
        m_chunks.emplace_back().reserve(std::max(ChunkBytes, bytes));
        m_firstIds.push_back(static_cast<std::uint32_t>(m_starts.size()));
    }
    std::string& chunk = m_chunks.back();
    for (const kesto::LibraryEntry& entry : entries) {
        m_starts.push_back(static_cast<std::uint32_t>(chunk.size()));
        m_lengths.push_back(static_cast<std::uint32_t>(entry.displayText.size()));
        chunk += entry.displayText;
        chunk += End;
    }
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
            while (m_starts[id] + m_lengths[id] < at)
                ++id;
            holds[id] = 1;
            // On at the next text: this one is found.
            from = m_starts[id] + m_lengths[id] + 1;
        }
    }
}
