// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FoldedMatcher.h"

#include "Cp932.h"
#include "Cp932Units.h"
#include "ExactSearch.h"
#include "UnitTable.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unicode/unorm2.h>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kesto {

namespace {

const UNormalizer2* nfkcCasefold() {
    static const UNormalizer2* const normalizer = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* instance = unorm2_getNFKCCasefoldInstance(&status);
        if (U_FAILURE(status) || !instance)
            throw std::runtime_error("ICU NFKC_Casefold is not available");
        return instance;
    }();
    return normalizer;
}

std::u16string normalize(std::u16string_view text) {
    std::u16string out(text.size() * 2 + 8, u'\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            unorm2_normalize(nfkcCasefold(), text.data(), static_cast<int32_t>(text.size()),
                             out.data(), static_cast<int32_t>(out.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status))
            throw std::runtime_error("ICU normalisation failed");
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
}

// A unit a line can hold (single byte, pair, or a lead byte standing alone) with the character
// it decodes to.
struct Unit {
    unsigned char lead;
    unsigned char trail;
    bool pair;
    char16_t c;
};

// Everything a line's folding needs, worked out once from the table of units (the screen's own
// decoder, run once over every unit): the character of every unit, and the folded form of every
// character a unit can give. A line is then folded by table look-ups; only where a character
// interacts with the one before it (the half-width sound marks ﾞ ﾟ compose with the kana before
// them) does ICU see the run.
class FoldTables {
public:
    FoldTables() {
        // The characters of the units as the converters have them, decoded once for both.
        const UnitTable& units = UnitTable::instance();
        m_singleChar.fill(0xFFFD);
        m_pairChar.fill(0xFFFD);
        std::size_t length = 0;
        for (int byte = 0; byte < 256; ++byte)
            if (!isLeadByte(static_cast<unsigned char>(byte))) {
                const char single = static_cast<char>(byte);
                m_singleChar[static_cast<std::size_t>(byte)] =
                    units.unitAt(std::string_view(&single, 1), 0, length).character;
            }
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (isLeadByte(static_cast<unsigned char>(lead)) &&
                    isSecondByte(static_cast<unsigned char>(trail))) {
                    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                    m_pairChar[pairIndex(static_cast<unsigned char>(lead),
                                         static_cast<unsigned char>(trail))] =
                        units.unitAt(std::string_view(pair, 2), 0, length).character;
                }

        m_fold.fill(0);
        std::vector<char16_t> characters;
        std::array<bool, 65536> seen{};
        const auto addCharacter = [&](char16_t c) {
            if (!std::exchange(seen[c], true))
                characters.push_back(c);
        };
        std::for_each(m_singleChar.begin(), m_singleChar.end(), addCharacter);
        std::for_each(m_pairChar.begin(), m_pairChar.end(), addCharacter);
        addFolds(characters);
        for (std::size_t k = 0; k < m_singleChar.size(); ++k)
            m_singleFold[k] = plainFoldOf(m_singleChar[k]);
        for (std::size_t k = 0; k < m_pairChar.size(); ++k)
            m_pairFold[k] = plainFoldOf(m_pairChar[k]);
        indexUnits();
    }

    // True when some unit folds to nothing: a match may then have units between its
    // characters.
    bool hasEmptyFolds() const { return m_hasEmptyFolds; }
    // The character of the unit that starts at `offset` of `line`.
    char16_t charAt(std::string_view line, std::size_t offset) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        return unitLength(line, offset) == 2 ? pairChar(bytes[offset], bytes[offset + 1])
                                             : singleChar(bytes[offset]);
    }

    // Every unit, single bytes first, then the pairs, then the lone lead bytes.
    const std::vector<Unit>& units() const { return m_units; }
    // The units (indexes into units(), ascending) whose folded form holds `c`.
    std::span<const std::uint32_t> unitsHolding(char16_t c) const {
        return std::span<const std::uint32_t>(m_holding).subspan(
            m_holdingStart[c], m_holdingStart[c + 1u] - m_holdingStart[c]);
    }

    static std::size_t pairIndex(unsigned char lead, unsigned char trail) {
        return static_cast<std::size_t>(lead) << 8 | trail;
    }
    char16_t singleChar(unsigned char byte) const { return m_singleChar[byte]; }
    char16_t pairChar(unsigned char lead, unsigned char trail) const {
        return m_pairChar[pairIndex(lead, trail)];
    }
    std::u16string_view folded(char16_t c) const {
        const std::uint32_t entry = m_fold[c];
        return {m_pool.data() + (entry >> 9), entry >> 1 & 0xFF};
    }
    // normalize(text + c...) == normalize(text) + normalize(c...)
    bool startsSegment(char16_t c) const { return m_fold[c] & 1; }
    // For a unit straight from its bytes, in one look of two bytes: the one character its
    // character folds to when that character also starts a segment, as nearly every one does;
    // else 0, and the unit's character is looked at the long way.
    char16_t singleFold(unsigned char byte) const { return m_singleFold[byte]; }
    char16_t pairFold(unsigned char lead, unsigned char trail) const {
        return m_pairFold[pairIndex(lead, trail)];
    }
    std::size_t longestFold() const { return m_longestFold; }

private:
    // Which units give which folded characters, so that a matcher finds the units of each of
    // its pattern's characters without looking through all of them.
    void indexUnits() {
        for (int byte = 0; byte < 256; ++byte)
            if (!isLeadByte(static_cast<unsigned char>(byte)))
                m_units.push_back({static_cast<unsigned char>(byte), 0, false,
                                   singleChar(static_cast<unsigned char>(byte))});
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (isLeadByte(static_cast<unsigned char>(lead)) &&
                    isSecondByte(static_cast<unsigned char>(trail)))
                    m_units.push_back({static_cast<unsigned char>(lead),
                                       static_cast<unsigned char>(trail), true,
                                       pairChar(static_cast<unsigned char>(lead),
                                                static_cast<unsigned char>(trail))});
        // A lead byte at the end of a line, or before a byte that cannot follow it, is a unit
        // of its own (U+FFFD).
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            if (isLeadByte(static_cast<unsigned char>(lead)))
                m_units.push_back({static_cast<unsigned char>(lead), 0, false, 0xFFFD});

        // Each unit once under every character of its folded form: count, then place.
        const auto eachCharacter = [this](const Unit& unit, auto&& action) {
            const std::u16string_view form = folded(unit.c);
            for (std::size_t i = 0; i < form.size(); ++i)
                if (form.substr(0, i).find(form[i]) == std::u16string_view::npos)
                    action(form[i]);
        };
        for (const Unit& unit : m_units)
            m_hasEmptyFolds = m_hasEmptyFolds || folded(unit.c).empty();
        m_holdingStart.assign(65537, 0);
        for (const Unit& unit : m_units)
            eachCharacter(unit, [this](char16_t c) { ++m_holdingStart[c + 1u]; });
        for (std::size_t c = 1; c < m_holdingStart.size(); ++c)
            m_holdingStart[c] += m_holdingStart[c - 1];
        m_holding.resize(m_holdingStart.back());
        std::vector<std::uint32_t> next(m_holdingStart.begin(), m_holdingStart.end() - 1);
        for (std::size_t id = 0; id < m_units.size(); ++id)
            eachCharacter(m_units[id], [&](char16_t c) {
                m_holding[next[c]++] = static_cast<std::uint32_t>(id);
            });
    }

    // All the characters folded in one call of the normaliser rather than thousands, each
    // followed by a line feed: a line feed starts a segment, composes with nothing and folds
    // to itself, so the text folds to each character's form followed by a line feed. The
    // line feed itself is folded alone; should the pieces still not come out one per
    // character, every character is.
    void addFolds(const std::vector<char16_t>& characters) {
        std::u16string joined;
        joined.reserve(characters.size() * 2);
        for (const char16_t c : characters) {
            joined += c == u'\n' ? u' ' : c;
            joined += u'\n';
        }
        const std::u16string folded = normalize(joined);
        std::vector<std::u16string_view> forms;
        forms.reserve(characters.size());
        for (std::size_t start = 0, end; (end = folded.find(u'\n', start)) != folded.npos;
             start = end + 1)
            forms.push_back(std::u16string_view(folded).substr(start, end - start));
        const bool oneEach = forms.size() == characters.size();
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const char16_t c = characters[i];
            if (oneEach && c != u'\n')
                addFold(c, forms[i]);
            else
                addFold(c, normalize(std::u16string_view(&c, 1)));
        }
    }

    char16_t plainFoldOf(char16_t c) const {
        const std::u16string_view form = folded(c);
        return startsSegment(c) && form.size() == 1 ? form[0] : char16_t{0};
    }

    void addFold(char16_t c, std::u16string_view form) {
        if (m_fold[c] != 0)
            return;
        const bool boundary = unorm2_hasBoundaryBefore(nfkcCasefold(), c);
        m_fold[c] = static_cast<std::uint32_t>(m_pool.size()) << 9 |
                    static_cast<std::uint32_t>(form.size()) << 1 | (boundary ? 1u : 0u);
        m_pool += form;
        m_longestFold = std::max(m_longestFold, form.size());
    }

    std::array<char16_t, 256> m_singleChar{};
    std::array<char16_t, 65536> m_pairChar{};
    std::array<std::uint32_t, 65536> m_fold{}; // pool offset << 9 | length << 1 | boundary
    std::array<char16_t, 256> m_singleFold{};
    std::array<char16_t, 65536> m_pairFold{}; // by pairIndex
    std::u16string m_pool;
    std::size_t m_longestFold = 1;
    std::vector<Unit> m_units;
    std::vector<std::uint32_t> m_holdingStart; // per character, into m_holding; one more
    std::vector<std::uint32_t> m_holding;
    bool m_hasEmptyFolds = false;
};

const FoldTables& foldTables() {
    static const FoldTables tables;
    return tables;
}

// A line folded where nothing needs to know which bytes gave which character (the library's
// entries, folded for its filter). The buffers only grow, and are written through without
// bounds checks: reserve() makes room for the longest fold.
struct FoldedText {
    std::vector<char16_t> text;
    std::size_t size = 0;

    void reserve(std::size_t capacity) {
        if (text.size() < capacity)
            text.resize(capacity);
    }
    void append(std::u16string_view form, std::size_t, std::size_t) {
        for (const char16_t c : form)
            text[size++] = c;
    }
    std::u16string_view view() const { return {text.data(), size}; }
    std::size_t folded() const { return size; }
    void startLine() { size = 0; }
};

// The same with the line bytes each folded character came from.
struct FoldedLine : FoldedText {
    std::vector<std::uint16_t> byteStart; // per folded character
    std::vector<std::uint16_t> byteEnd;

    void reserve(std::size_t capacity) {
        if (text.size() < capacity) {
            FoldedText::reserve(capacity);
            byteStart.resize(capacity);
            byteEnd.resize(capacity);
        }
    }
    void append(std::u16string_view form, std::size_t start, std::size_t end) {
        for (const char16_t c : form) {
            text[size] = c;
            byteStart[size] = static_cast<std::uint16_t>(start);
            byteEnd[size] = static_cast<std::uint16_t>(end);
            ++size;
        }
    }
};

// Cuts the line into units exactly as decodeCp932 does (a lead byte with a byte that may
// follow it is one unit, anything else one byte) and folds it segment by segment: a unit
// whose character starts a segment is folded by its table entry, and only a run of units
// that interact goes through ICU together.
template <typename Out> void foldLine(std::string_view line, Out& out) {
    const FoldTables& tables = foldTables();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    // Folded by the table, no unit gives more than the longest fold of one character; a
    // segment normalised as a whole makes room for itself.
    out.startLine();
    out.reserve(size * tables.longestFold());
    char16_t first = 0;     // the segment's first character
    char16_t firstFold = 0; // what it folds to, when that is one character and it folds alone
    std::u16string segment; // the whole segment when it has more than one character
    bool pending = false;
    std::size_t segmentStart = 0;
    std::size_t segmentEnd = 0;
    auto flush = [&] {
        if (!pending)
            return;
        if (!segment.empty()) {
            const std::u16string form = normalize(segment);
            out.reserve(out.folded() + form.size() + (size - segmentEnd) * tables.longestFold());
            out.append(form, segmentStart, segmentEnd);
            segment.clear();
        } else if (firstFold != 0) {
            out.append(std::u16string_view(&firstFold, 1), segmentStart, segmentEnd);
        } else {
            out.append(tables.folded(first), segmentStart, segmentEnd);
        }
        pending = false;
    };
    std::size_t i = 0;
    while (i < size) {
        const unsigned char byte = bytes[i];
        const bool pair = isLeadByte(byte) && i + 1 < size && isSecondByte(bytes[i + 1]);
        const std::size_t length = pair ? 2 : 1;
        const char16_t fold = pair ? tables.pairFold(byte, bytes[i + 1]) : tables.singleFold(byte);
        // Only a unit without a plain fold needs its character.
        const char16_t c = fold != 0 ? 0
                           : pair    ? tables.pairChar(byte, bytes[i + 1])
                                     : tables.singleChar(byte);
        if (!pending || fold != 0 || tables.startsSegment(c)) {
            flush();
            first = c;
            firstFold = fold;
            pending = true;
            segmentStart = i;
        } else {
            if (segment.empty())
                segment.assign(1, tables.charAt(line, segmentStart));
            segment += c;
        }
        segmentEnd = i + length;
        i += length;
    }
    flush();
}

// The first character of the canonical decomposition: what a composed character is built on.
char16_t baseOf(char16_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status))
        return c;
    UChar out[8];
    const int32_t length = unorm2_normalize(nfd, &c, 1, out, 8, &status);
    return U_SUCCESS(status) && length > 0 ? out[0] : c;
}

// A rough cost of looking for a byte in Japanese text: bytes of the lead range turn up both as
// first and as second bytes.
int byteCost(unsigned char byte) {
    if (isLeadByte(byte) || byte == 0x20 || byte == 0x40)
        return 4;
    if (byte >= 0x80)
        return 2;
    if (byte >= 0x40 || (byte >= 0x30 && byte <= 0x39))
        return 3;
    return 1;
}

constexpr std::size_t MostUnitsLookedFor = 8;
// Up to this many byte forms of a pattern are each looked for with the exact search.
constexpr std::size_t MostFormsSearchedApart = 2;

// Calls `visit` with the first byte of every unit of the line that starts at or after `from`
// and is one of `units`, in the order of the line, until it returns true; returns whether it
// did. The units' bytes are looked for sixteen places at a time, and whether a unit starts is
// worked out only at the places that are left.
template <typename Units, typename Visit>
bool visitUnits(std::string_view line, std::size_t from, const Units& units, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    if (from >= size)
        return false;
#if defined(__SSE2__)
    const auto broadcast = [](const unsigned char* values, std::size_t count, __m128i* out) {
        for (std::size_t k = 0; k < count; ++k)
            out[k] = _mm_set1_epi8(static_cast<char>(values[k]));
    };
    const auto anyOf = [](__m128i block, const __m128i* wanted, std::size_t count) {
        __m128i hits = _mm_setzero_si128();
        for (std::size_t k = 0; k < count; ++k)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted[k]));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    };
    __m128i singles[MostUnitsLookedFor];
    __m128i alone[MostUnitsLookedFor];
    __m128i pairEnds[MostUnitsLookedFor][MostUnitsLookedFor];
    __m128i pairLeads[MostUnitsLookedFor];
    broadcast(units.singles.data(), units.singleCount, singles);
    broadcast(units.alone.data(), units.aloneCount, alone);
    for (std::size_t k = 0; k < units.pairCount; ++k) {
        broadcast(units.pairs[k].ends.data(), units.pairs[k].count, pairEnds[k]);
        pairLeads[k] = _mm_set1_epi8(static_cast<char>(units.pairs[k].lead));
    }
    // A line shorter than sixteen bytes is looked at in a copy; the bytes after it are
    // masked off.
    alignas(16) unsigned char shortLine[16] = {};
    const unsigned char* loadFrom = bytes;
    if (size < 16) {
        std::memcpy(shortLine, bytes, size);
        loadFrom = shortLine;
    }
    // Most blocks hold none of the bytes looked for, once a second byte counts only right
    // after its own lead byte, and an A or a right after a lead byte that follows a byte of
    // no lead range is that lead byte's second byte (most of them in Japanese text): such
    // blocks cost a few comparisons. Where a place is left, whether a unit starts there is
    // worked out from the lead bytes before it, as far back as the last place known.
    CharacterStarts unitStarts(bytes);
    for (std::size_t start = from;;) {
        // The last block ends at the line's end, over places already looked at.
        const bool final = start + 16 >= size;
        const std::size_t block = size < 16 ? 0 : final ? size - 16 : start;
        const unsigned below = static_cast<unsigned>(start - block);
        const unsigned past = static_cast<unsigned>(std::min<std::size_t>(16, size - block));
        const unsigned inLine = ((1u << past) - 1) & ~((1u << below) - 1);
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(loadFrom + block));
        std::uint64_t pairEndings = 0;
        for (std::size_t k = 0; k < units.pairCount; ++k) {
            const std::uint64_t leads =
                static_cast<std::uint64_t>(
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, pairLeads[k]))))
                    << 1 |
                static_cast<std::uint64_t>(block > 0 && bytes[block - 1] == units.pairs[k].lead);
            pairEndings |= anyOf(chunk, pairEnds[k], units.pairs[k].count) & leads;
        }
        std::uint64_t singleHits = anyOf(chunk, singles, units.singleCount);
        if ((singleHits & inLine) != 0 && block >= 2)
            singleHits &= ~static_cast<std::uint64_t>(pairedAfterLeadAt(bytes + block));
        const std::uint64_t aloneHits = anyOf(chunk, alone, units.aloneCount);
        for (std::uint64_t hits = (singleHits | aloneHits | pairEndings) & inLine; hits != 0;
             hits &= hits - 1) {
            const auto bit = static_cast<unsigned>(__builtin_ctzll(hits));
            const std::uint64_t place = std::uint64_t{1} << bit;
            // A byte that can be no second byte starts a unit wherever it is; a pair's lead
            // byte before its second byte starts one where a unit starts there.
            std::size_t at = block + bit;
            if ((aloneHits & place) == 0) {
                if ((singleHits & place) == 0)
                    --at;
                if (!unitStarts.at(at))
                    continue;
            }
            if (at >= from && visit(at))
                return true;
        }
        if (final)
            return false;
        start += 16;
    }
#else
    const auto isOne = [&units](const unsigned char* unit, std::size_t length) {
        if (length == 1)
            return std::find(units.singles.begin(), units.singles.begin() + units.singleCount,
                             unit[0]) != units.singles.begin() + units.singleCount ||
                   std::find(units.alone.begin(), units.alone.begin() + units.aloneCount,
                             unit[0]) != units.alone.begin() + units.aloneCount;
        for (std::size_t k = 0; k < units.pairCount; ++k)
            if (units.pairs[k].lead == unit[0] &&
                std::find(units.pairs[k].ends.begin(),
                          units.pairs[k].ends.begin() + units.pairs[k].count,
                          unit[1]) != units.pairs[k].ends.begin() + units.pairs[k].count)
                return true;
        return false;
    };
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = unitLength(line, at);
        if (at >= from && isOne(bytes + at, length) && visit(at))
            return true;
        at += length;
    }
    return false;
#endif
}

// Every run of units that folds, unit by unit, to exactly `pattern`: none (nullopt) unless
// each unit that can give a character of the pattern, on its own or as the base a sound mark
// composes with, starts a segment, folds to whole characters that fit inside the pattern
// wherever that character falls in its folded form, and is no lead byte cut off. Then a folded
// match is always one of these runs at a character of the line, with nothing composing with
// its first or inner units. Also nullopt when there would be more than `limit` of them.
std::optional<std::vector<std::string>> literalTexts(std::u16string_view pattern,
                                                     std::size_t limit = 16) {
    const FoldTables& tables = foldTables();
    if (tables.hasEmptyFolds() || pattern.empty())
        return std::nullopt;
    const std::vector<Unit>& units = tables.units();
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        const char16_t c = pattern[k];
        for (const char16_t held : {c, baseOf(c)})
            for (const std::uint32_t id : tables.unitsHolding(held)) {
                const Unit& unit = units[id];
                if ((!unit.pair && isLeadByte(unit.lead)) || !tables.startsSegment(unit.c))
                    return std::nullopt;
                const std::u16string_view form = tables.folded(unit.c);
                if (form.find(c) == std::u16string_view::npos)
                    return std::nullopt;
                for (std::size_t j = 0; j < form.size(); ++j)
                    if (form[j] == c && (j > k || k - j + form.size() > pattern.size()))
                        return std::nullopt;
            }
    }
    std::vector<std::string> texts;
    std::string text;
    bool tooMany = false;
    const auto extend = [&](const auto& self, std::size_t k) -> void {
        if (tooMany)
            return;
        if (k == pattern.size()) {
            tooMany = texts.size() == limit;
            if (!tooMany)
                texts.push_back(text);
            return;
        }
        for (const std::uint32_t id : tables.unitsHolding(pattern[k])) {
            const Unit& unit = units[id];
            const std::u16string_view form = tables.folded(unit.c);
            if (pattern.substr(k, form.size()) != form)
                continue;
            const std::size_t size = text.size();
            text += static_cast<char>(unit.lead);
            if (unit.pair)
                text += static_cast<char>(unit.trail);
            self(self, k + form.size());
            text.resize(size);
        }
    };
    extend(extend, 0);
    if (tooMany)
        return std::nullopt;
    return texts;
}

} // namespace

std::optional<FoldedMatcher::UnitSet> FoldedMatcher::UnitSet::of(const std::vector<Probe>& units) {
    static_assert(Most == MostUnitsLookedFor);
    if (units.empty() || units.size() > Most)
        return std::nullopt;
    UnitSet set;
    for (const Probe& unit : units) {
        if (!unit.pair) {
            if (isSecondByte(unit.end))
                set.singles[set.singleCount++] = unit.end;
            else
                set.alone[set.aloneCount++] = unit.end;
            continue;
        }
        auto pairs = std::find_if(set.pairs.begin(), set.pairs.begin() + set.pairCount,
                                  [&](const Pairs& p) { return p.lead == unit.lead; });
        if (pairs == set.pairs.begin() + set.pairCount) {
            pairs->lead = unit.lead;
            ++set.pairCount;
        }
        pairs->ends[pairs->count++] = unit.end;
    }
    return set;
}

FoldedMatcher::FoldedMatcher(std::string_view patternBytes)
    : m_pattern(fold(decodeCp932(patternBytes, ControlBytes::Keep))) {
    if (m_pattern.isEmpty())
        return;
    const FoldTables& tables = foldTables();
    // For each character of the pattern, the units that can give it and what looking for them
    // costs; the cheapest few are looked for.
    constexpr std::size_t CharactersLookedFor = 3;
    const std::vector<Unit>& units = tables.units();
    std::vector<std::pair<int, std::vector<const Unit*>>> candidates;
    for (const QChar patternChar : m_pattern) {
        const char16_t c = patternChar.unicode();
        const std::span<const std::uint32_t> holdingC = tables.unitsHolding(c);
        const std::span<const std::uint32_t> holdingBase = tables.unitsHolding(baseOf(c));
        std::vector<std::uint32_t> ids;
        std::set_union(holdingC.begin(), holdingC.end(), holdingBase.begin(), holdingBase.end(),
                       std::back_inserter(ids));
        std::vector<const Unit*> triggers;
        int cost = 0;
        for (const std::uint32_t id : ids) {
            const Unit& unit = units[id];
            triggers.push_back(&unit);
            cost += byteCost(unit.pair ? unit.trail : unit.lead);
        }
        const bool seen = std::any_of(candidates.begin(), candidates.end(),
                                      [&](const auto& other) { return other.second == triggers; });
        if (!seen)
            candidates.emplace_back(cost, std::move(triggers));
    }
    const std::u16string_view folded(reinterpret_cast<const char16_t*>(m_pattern.utf16()),
                                     static_cast<std::size_t>(m_pattern.size()));
    if (std::optional<std::vector<std::string>> texts = literalTexts(folded)) {
        if (texts->size() == 1) {
            m_exact = std::make_shared<const BoundarySearch>(texts->front());
        } else if (texts->size() > 1) {
            std::vector<Probe> firstUnits;
            for (const std::string& text : *texts) {
                const auto first = static_cast<unsigned char>(text[0]);
                const Probe probe = unitLength(text, 0) == 2
                                        ? Probe{first, static_cast<unsigned char>(text[1]), true}
                                        : Probe{0, first, false};
                if (std::find(firstUnits.begin(), firstUnits.end(), probe) == firstUnits.end())
                    firstUnits.push_back(probe);
            }
            if (std::optional<UnitSet> set = UnitSet::of(firstUnits)) {
                m_literals = Literals{std::move(*texts), *set, {}, std::nullopt};
                if (m_literals->texts.size() <= MostFormsSearchedApart)
                    for (const std::string& text : m_literals->texts)
                        m_literals->searches.push_back(
                            std::make_shared<const BoundarySearch>(text));
                else
                    m_literals->shortForms = ShortFormSearch::of(m_literals->texts);
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (candidates.size() > CharactersLookedFor)
        candidates.resize(CharactersLookedFor);
    for (const auto& [cost, units_] : candidates) {
        Triggers triggers;
        triggers.pairs.assign(65536 / 64, 0);
        for (const Unit* unit : units_) {
            // The bit sets say whether a unit is already in: a character such as a space is
            // held by thousands of units, too many to compare each with those before.
            if (unit->pair) {
                triggers.trail[unit->trail] = true;
                const std::size_t bit = static_cast<std::size_t>(unit->lead) << 8 | unit->trail;
                std::uint64_t& word = triggers.pairs[bit / 64];
                const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
                if ((word & mask) == 0)
                    triggers.probes.push_back(Probe{unit->lead, unit->trail, true});
                word |= mask;
            } else {
                if (!triggers.byte[unit->lead])
                    triggers.probes.push_back(Probe{0, unit->lead, false});
                triggers.byte[unit->lead] = true;
            }
        }
        for (int b = 0; b < 256; ++b)
            if (triggers.byte[static_cast<std::size_t>(b)] ||
                triggers.trail[static_cast<std::size_t>(b)])
                triggers.ends.push_back(static_cast<unsigned char>(b));
        m_triggers.push_back(std::move(triggers));
    }
}

bool FoldedMatcher::Triggers::isTriggerAt(const unsigned char* bytes, std::size_t i) const {
    const unsigned char b = bytes[i];
    if (byte[b]) {
        // A byte that may follow a lead byte is a unit of its own only after an even run of
        // lead-range bytes (each of them may follow a lead byte too, so they pair off): the
        // A of ア (83 41) is no A.
        if (!isSecondByte(b))
            return true;
        std::size_t run = 0;
        while (run < i && isLeadByte(bytes[i - 1 - run]))
            ++run;
        if (run % 2 == 0)
            return true;
    }
    if (!trail[b] || i == 0)
        return false;
    const std::size_t bit = static_cast<std::size_t>(bytes[i - 1]) << 8 | b;
    return pairs[bit / 64] >> (bit % 64) & 1;
}

bool FoldedMatcher::Triggers::foundIn(std::string_view line, std::size_t from) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    std::size_t i = from;
#if defined(__SSE2__)
    // Up to four units to look for: sixteen places at a time, each place whose bytes are a
    // unit's (its end, and the lead byte before it for a double-byte one) tested on its own.
    if (!probes.empty() && probes.size() <= 4 && size > 16) {
        if (i == 0) {
            if (isTriggerAt(bytes, 0))
                return true;
            i = 1;
        }
        __m128i wantedEnd[4];
        __m128i wantedLead[4];
        __m128i leadMatters[4]; // all ones where the unit is a single byte: any byte before
        for (std::size_t k = 0; k < 4; ++k) {
            const Probe& probe = probes[std::min(k, probes.size() - 1)];
            wantedEnd[k] = _mm_set1_epi8(static_cast<char>(probe.end));
            wantedLead[k] = _mm_set1_epi8(static_cast<char>(probe.lead));
            leadMatters[k] = probe.pair ? _mm_setzero_si128() : _mm_set1_epi8(-1);
        }
        // The last block ends at the line's end, over places seen already (or before `from`,
        // which only lets a line through that the fold then refuses): no place is left to a
        // loop of one byte at a time.
        i = std::min(i, size - 16);
        for (;; i = std::min(i + 16, size - 16)) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 1));
            __m128i hits = _mm_setzero_si128();
            for (std::size_t k = 0; k < 4; ++k)
                hits = _mm_or_si128(
                    hits, _mm_and_si128(
                              _mm_cmpeq_epi8(block, wantedEnd[k]),
                              _mm_or_si128(_mm_cmpeq_epi8(before, wantedLead[k]), leadMatters[k])));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
                 mask &= mask - 1)
                if (isTriggerAt(bytes, i + static_cast<unsigned>(__builtin_ctz(mask))))
                    return true;
            if (i + 16 == size)
                return false;
        }
    } else if (!ends.empty() && ends.size() <= 4) {
        // Up to four bytes to look for: sixteen bytes at a time, each place tested on a hit.
        __m128i wanted[4];
        for (std::size_t k = 0; k < 4; ++k)
            wanted[k] = _mm_set1_epi8(static_cast<char>(ends[std::min(k, ends.size() - 1)]));
        for (; i + 16 <= size; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(block, wanted[0]), _mm_cmpeq_epi8(block, wanted[1])),
                _mm_or_si128(_mm_cmpeq_epi8(block, wanted[2]), _mm_cmpeq_epi8(block, wanted[3])));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
                 mask &= mask - 1)
                if (isTriggerAt(bytes, i + static_cast<unsigned>(__builtin_ctz(mask))))
                    return true;
        }
    }
#endif
    for (; i < size; ++i)
        if (isTriggerAt(bytes, i))
            return true;
    return false;
}

bool FoldedMatcher::mayMatch(std::string_view line, std::size_t from) const {
    return std::all_of(
        m_triggers.begin(), m_triggers.end(),
        [line, from](const Triggers& triggers) { return triggers.foundIn(line, from); });
}

QString FoldedMatcher::fold(const QString& text) {
    const std::u16string folded = normalize(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    return QString(reinterpret_cast<const QChar*>(folded.data()),
                   static_cast<qsizetype>(folded.size()));
}

void FoldedMatcher::prepareTables() {
    foldTables();
}

void FoldedMatcher::appendFoldedLine(std::string_view line, std::u16string& out) {
    thread_local FoldedText folded;
    foldLine(line, folded);
    out.append(folded.view());
}

std::optional<FoldedMatcher::Match> FoldedMatcher::find(std::string_view line,
                                                        std::size_t from) const {
    if (m_pattern.isEmpty() || from >= line.size())
        return std::nullopt;
    if (m_literals)
        return findLiteral(line, from);
    if (!m_exact)
        return findFolding(line, from);
    const std::size_t at = m_exact->find(line, from);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = at + m_exact->pattern().size();
    if (end < line.size() && !foldTables().startsSegment(foldTables().charAt(line, end)))
        return findFolding(line, from);
    return Match{at, end - at};
}

std::optional<FoldedMatcher::Match> FoldedMatcher::findLiteral(std::string_view line,
                                                               std::size_t from) const {
    // Plain numbers rather than an optional written inside the scan: it is read back whole
    // right after its flag byte was stored, which stalls on every line.
    std::size_t start = std::string_view::npos;
    std::size_t length = 0;
    if (!m_literals->searches.empty()) {
        // The earliest form wins. Once one is found, the others need only be looked for in
        // the bytes where they would start before it: no two forms start at the same byte,
        // since none is the start of another.
        for (const auto& search : m_literals->searches) {
            const std::size_t size = search->pattern().size();
            const std::string_view before =
                start == std::string_view::npos
                    ? line
                    : line.substr(0, std::min(line.size(), start + size - 1));
            const std::size_t at = search->find(before, from);
            if (at != std::string_view::npos) {
                start = at;
                length = size;
                if (start == from)
                    break;
            }
        }
    } else if (m_literals->shortForms) {
        if (const auto found = m_literals->shortForms->find(line, from)) {
            start = found->offset;
            length = found->length;
        }
    } else {
        visitUnits(line, from, m_literals->firstUnits, [&](std::size_t at) {
            for (const std::string& text : m_literals->texts)
                if (line.size() - at >= text.size() &&
                    std::memcmp(line.data() + at, text.data(), text.size()) == 0) {
                    start = at;
                    length = text.size();
                    return true;
                }
            return false;
        });
    }
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = start + length;
    if (end < line.size() && !foldTables().startsSegment(foldTables().charAt(line, end)))
        return findFolding(line, from);
    return Match{start, length};
}

std::optional<FoldedMatcher::Match> FoldedMatcher::findByFoldingLine(std::string_view line,
                                                                     std::size_t from) const {
    if (m_pattern.isEmpty() || from >= line.size())
        return std::nullopt;
    return foldAndFind(line, from);
}

std::optional<FoldedMatcher::Match> FoldedMatcher::findFolding(std::string_view line,
                                                               std::size_t from) const {
    if (!mayMatch(line, from))
        return std::nullopt;
    return foldAndFind(line, from);
}

std::optional<FoldedMatcher::Match> FoldedMatcher::foldAndFind(std::string_view line,
                                                               std::size_t from) const {
    thread_local FoldedLine folded;
    foldLine(line, folded);
    const std::u16string_view pattern(reinterpret_cast<const char16_t*>(m_pattern.utf16()),
                                      static_cast<std::size_t>(m_pattern.size()));
    const std::u16string_view text = folded.view();
    for (std::size_t at = text.find(pattern); at != std::u16string_view::npos;
         at = text.find(pattern, at + 1)) {
        const std::size_t start = folded.byteStart[at];
        if (start < from)
            continue;
        const std::size_t end = folded.byteEnd[at + pattern.size() - 1];
        return Match{start, end - start};
    }
    return std::nullopt;
}

} // namespace kesto
