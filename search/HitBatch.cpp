// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HitBatch.h"

#include <algorithm>
#include <cstring>

namespace kesto {

namespace {

// The packing: two bytes with the title number of the last hit packed, then for each hit
// its line number and title number (two bytes each), the match's offset and length and the
// line's size (a byte each: a line holds at most 255 bytes), the title text's size (two bytes;
// SameTitle when it is the last hit's title, whose text is not written again), the title
// text and the line.
constexpr std::size_t LastTitleSize = 2;
constexpr std::size_t HeaderSize = 9;
constexpr std::uint16_t SameTitle = 0xFFFF;

void putTwo(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

std::uint16_t twoAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

void HitBatch::pack(const SearchHitView& hit, std::string& packed) {
    if (packed.empty())
        putTwo(packed, 0);
    const auto title = static_cast<std::uint16_t>(hit.titleNumber);
    const bool sameTitle = hit.titleNumber != 0 && twoAt(packed, 0) == title;
    const std::size_t titleSize =
        std::min<std::size_t>(hit.titleText.size(), std::size_t{SameTitle} - 1);
    const std::size_t lineSize = std::min<std::size_t>(hit.lineBytes.size(), 255);
    packed[0] = static_cast<char>(title & 0xFF);
    packed[1] = static_cast<char>(title >> 8);
    putTwo(packed, static_cast<std::uint16_t>(hit.lineNumber));
    putTwo(packed, title);
    packed.push_back(static_cast<char>(std::min<std::size_t>(hit.offset, 255)));
    packed.push_back(static_cast<char>(std::min<std::size_t>(hit.length, 255)));
    packed.push_back(static_cast<char>(lineSize));
    putTwo(packed, sameTitle ? SameTitle : static_cast<std::uint16_t>(titleSize));
    if (!sameTitle)
        packed.append(hit.titleText.substr(0, titleSize));
    packed.append(hit.lineBytes.substr(0, lineSize));
}

HitBatch::HitBatch(std::string_view path, std::size_t fileIndex, std::string_view packed,
                   std::size_t matchingLines, std::size_t limit)
    : m_matchingLines(matchingLines) {
    if (packed.size() <= LastTitleSize || limit == 0)
        return;
    // One pass to learn how much of the packing the kept hits take, so that the block is
    // allocated once at its size.
    std::size_t end = LastTitleSize;
    std::size_t count = 0;
    while (end + HeaderSize <= packed.size() && count < limit) {
        const std::uint16_t titleSize = twoAt(packed, end + 7);
        end += HeaderSize + static_cast<unsigned char>(packed[end + 6]) +
               (titleSize == SameTitle ? 0 : titleSize);
        ++count;
    }
    auto data = std::make_shared<Data>();
    data->bytes.reserve(path.size() + end);
    data->bytes.append(path);
    data->bytes.append(packed.substr(0, end));
    data->pathSize = path.size();
    data->fileIndex = fileIndex;
    data->hits.reserve(count);
    const std::string_view bytes(data->bytes);
    std::size_t at = path.size() + LastTitleSize;
    Hit last;
    for (std::size_t n = 0; n < count; ++n) {
        Hit hit;
        hit.lineNumber = static_cast<std::int16_t>(twoAt(bytes, at));
        hit.titleNumber = static_cast<std::int16_t>(twoAt(bytes, at + 2));
        hit.offset = static_cast<std::uint8_t>(bytes[at + 4]);
        hit.length = static_cast<std::uint8_t>(bytes[at + 5]);
        hit.lineSize = static_cast<std::uint8_t>(bytes[at + 6]);
        const std::uint16_t titleSize = twoAt(bytes, at + 7);
        at += HeaderSize;
        if (titleSize == SameTitle) {
            hit.titleAt = last.titleAt;
            hit.titleSize = last.titleSize;
        } else {
            hit.titleAt = static_cast<std::uint32_t>(at);
            hit.titleSize = titleSize;
            at += titleSize;
        }
        hit.lineAt = static_cast<std::uint32_t>(at);
        at += hit.lineSize;
        data->hits.push_back(hit);
        last = hit;
    }
    m_count = count;
    m_data = std::move(data);
}

HitBatch HitBatch::first(std::size_t count) const {
    HitBatch cut(*this);
    cut.m_count = std::min(count, m_count);
    return cut;
}

SearchHitView HitBatch::at(std::size_t index) const {
    const Hit& hit = m_data->hits[index];
    const std::string_view bytes(m_data->bytes);
    SearchHitView view;
    view.path = bytes.substr(0, m_data->pathSize);
    view.fileIndex = m_data->fileIndex;
    view.titleNumber = hit.titleNumber;
    view.titleText = bytes.substr(hit.titleAt, hit.titleSize);
    view.lineNumber = hit.lineNumber;
    view.offset = hit.offset;
    view.length = hit.length;
    view.lineBytes = bytes.substr(hit.lineAt, hit.lineSize);
    return view;
}

std::string_view HitBatch::path() const {
    return m_data ? std::string_view(m_data->bytes).substr(0, m_data->pathSize)
                  : std::string_view();
}

} // namespace kesto
