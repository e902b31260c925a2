// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The hits of one file, packed for keeping many of them: the file's path once, each title's
// text once, and each hit as a few numbers beside its line's bytes, all in one block. A search
// of millions of hits then holds one block a file instead of three strings a hit, and giving
// them back is freeing a few blocks. Copies share the block.

#include "SearchHit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kesto {

class HitBatch {
public:
    // Packs hits one after another, in line order, into `packed` (which the worker keeps with
    // the file's result until the file is handed over).
    static void pack(const SearchHitView& hit, std::string& packed);

    HitBatch() = default;
    // The hits `packed` holds, at most `limit` of them, found in the file `path` of the
    // search order's place `fileIndex`, where `matchingLines` lines matched in all.
    HitBatch(std::string_view path, std::size_t fileIndex, std::string_view packed,
             std::size_t matchingLines, std::size_t limit = SIZE_MAX);

    // Hits kept; matchingLines() may be more, when the batch was cut.
    std::size_t size() const { return m_count; }
    bool empty() const { return size() == 0; }
    std::size_t matchingLines() const { return m_matchingLines; }
    // The same hits, only the first `count` of them kept (the block is shared).
    HitBatch first(std::size_t count) const;

    // Hit `index` (below size()), its texts valid while the batch is.
    SearchHitView at(std::size_t index) const;
    std::string_view path() const;

private:
    struct Hit {
        std::uint32_t lineAt = 0; // where the line's bytes begin in the block
        std::uint32_t titleAt = 0;
        std::uint16_t titleSize = 0;
        std::int16_t lineNumber = 0;
        std::int16_t titleNumber = 0;
        std::uint8_t lineSize = 0;
        std::uint8_t offset = 0;
        std::uint8_t length = 0;
    };
    struct Data {
        std::string bytes; // the path, then each title text and line as the packing had them
        std::size_t pathSize = 0;
        std::size_t fileIndex = 0;
        std::vector<Hit> hits;
    };
    std::shared_ptr<const Data> m_data;
    std::size_t m_count = 0; // hits of m_data shown through this batch
    std::size_t m_matchingLines = 0;
};

} // namespace kesto
