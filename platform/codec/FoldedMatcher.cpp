/*
 * Finds a pattern in a CP932 line regardless of case, width and other differences that
 * NFKC_Casefold removes, and reports the match in bytes of the original line. The pattern is
 * folded once, when the matcher is built. Each search folds the line through tables shared by all
 * matchers, recording for every folded character the bytes it came from, then searches the folded
 * text and maps the hit back through those records. The tables are filled on first use.
 */
#include "FoldedMatcher.h"

#include "Cp932.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unicode/unorm2.h>

namespace kesto {

namespace {

// Bytes 0xA1 to 0xDF, between the two ranges, are the half-width katakana, which are single-byte
// characters.
bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// This range includes ASCII letters: ア is 0x83 0x41, and 0x41 alone is A. A plain byte search for
// A would therefore hit the middle of ア.
bool isTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// The instance belongs to ICU and must not be closed. If the initialiser throws, the static stays
// unset and the next call tries again.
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
        // On overflow ICU returns the length it needs, so the second pass fits. U+FDFA, one unit,
        // starts with room for 10 but folds to 18. The status is reset on each pass because ICU
        // calls do nothing when handed a failure.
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

// Everything a line's folding needs, worked out once from the screen's own decoder: the
// character of every unit, and the folded form of every character a unit can give. A line
// is then folded by table look-ups; only where a character interacts with the one before it
// (the half-width sound marks ﾞ ﾟ compose with the kana before them) does ICU see the run.
class FoldTables {
public:
    FoldTables() {
        // Lead bytes keep U+FFFD, which is what one gives when no valid trail byte follows it.
        m_singleChar.fill(0xFFFD);
        std::string singles;
        for (int byte = 0; byte < 256; ++byte)
            if (!isLeadByte(static_cast<unsigned char>(byte)))
                singles += static_cast<char>(byte);
        // With no lead bytes in the string, no two bytes can pair up, so character i belongs to
        // byte i. The look-up below relies on this.
        const QString singleChars = decodeCp932(singles, ControlBytes::Keep);
        for (std::size_t i = 0; i < singles.size(); ++i)
            m_singleChar[static_cast<unsigned char>(singles[i])] =
                singleChars[static_cast<qsizetype>(i)].unicode();

        std::string pairs;
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (isLeadByte(static_cast<unsigned char>(lead)) &&
                    isTrailByte(static_cast<unsigned char>(trail))) {
                    pairs += static_cast<char>(lead);
                    pairs += static_cast<char>(trail);
                }
        // Each pair must decode to one UTF-16 unit: bytes 0 and 1 give character 0, bytes 2 and 3
        // character 1, hence i / 2 below.
        const QString pairChars = decodeCp932(pairs, ControlBytes::Keep);
        m_pairChar.fill(0xFFFD);
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
            m_pairChar[pairIndex(static_cast<unsigned char>(pairs[i]),
                                 static_cast<unsigned char>(pairs[i + 1]))] =
                pairChars[static_cast<qsizetype>(i / 2)].unicode();

        m_fold.fill(0);
        for (const char16_t c : m_singleChar)
            addFold(c);
        for (const char16_t c : m_pairChar)
            addFold(c);
    }

    static std::size_t pairIndex(unsigned char lead, unsigned char trail) {
        return static_cast<std::size_t>(lead) << 8 | trail;
    }
    char16_t singleChar(unsigned char byte) const { return m_singleChar[byte]; }
    char16_t pairChar(unsigned char lead, unsigned char trail) const {
        return m_pairChar[pairIndex(lead, trail)];
    }
    // The view points into m_pool, which no longer changes once the constructor is done.
    std::u16string_view folded(char16_t c) const {
        const std::uint32_t entry = m_fold[c];
        return {m_pool.data() + (entry >> 9), entry >> 1 & 0xFF};
    }
    // normalize(text + c...) == normalize(text) + normalize(c...)
    bool startsSegment(char16_t c) const { return m_fold[c] & 1; }

private:
    // Many units share a character, U+FFFD for one, so a filled entry is skipped.
    void addFold(char16_t c) {
        if (m_fold[c] != 0)
            return;
        const std::u16string form = normalize(std::u16string_view(&c, 1));
        const bool boundary = unorm2_hasBoundaryBefore(nfkcCasefold(), c);
        // An offset is stored rather than a pointer because the pool may move as it grows. Offset
        // 65, length 1 and a boundary pack to 65 * 512 + 2 + 1 = 33283. The length has 8 bits, so
        // a form may have at most 255 units.
        m_fold[c] = static_cast<std::uint32_t>(m_pool.size()) << 9 |
                    static_cast<std::uint32_t>(form.size()) << 1 | (boundary ? 1u : 0u);
        m_pool += form;
    }

    std::array<char16_t, 256> m_singleChar{};
    std::array<char16_t, 65536> m_pairChar{};
    std::array<std::uint32_t, 65536> m_fold{}; // pool offset << 9 | length << 1 | boundary
    std::u16string m_pool;
};

// Built on the first call, which the language makes thread-safe, and constant afterwards, so
// threads can share it without a lock.
const FoldTables& foldTables() {
    static const FoldTables tables;
    return tables;
}

// A line folded, with the line bytes each folded character came from.
struct FoldedLine {
    std::u16string text;
    // Both vectors stay as long as `text`. Positions are 16-bit, so a line must not exceed 65535
    // bytes.
    std::vector<std::uint16_t> byteStart; // per folded character
    std::vector<std::uint16_t> byteEnd;

    void clear() {
        text.clear();
        byteStart.clear();
        byteEnd.clear();
    }
    // Every character of a form gets the whole byte range of its source. ㍍ folds to the four
    // characters メートル, all with the same two bytes, so a hit on any of them covers all of ㍍.
    void append(std::u16string_view form, std::size_t start, std::size_t end) {
        text += form;
        byteStart.insert(byteStart.end(), form.size(), static_cast<std::uint16_t>(start));
        byteEnd.insert(byteEnd.end(), form.size(), static_cast<std::uint16_t>(end));
    }
};

// Cuts the line into units exactly as decodeCp932 does (a lead byte with a byte that may
// follow it is one unit, anything else one byte) and folds it segment by segment.
void foldLine(std::string_view line, FoldedLine& out) {
    const FoldTables& tables = foldTables();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    out.clear();
    std::u16string segment; // characters that interact, as decoded; nearly always one
    std::size_t segmentStart = 0;
    std::size_t segmentEnd = 0;
    // A lone character is looked up; a longer run must be normalised together, since ｶ and ﾞ
    // become the single character ガ only when ICU sees both.
    auto flush = [&] {
        if (segment.size() == 1)
            out.append(tables.folded(segment[0]), segmentStart, segmentEnd);
        else if (!segment.empty())
            out.append(normalize(segment), segmentStart, segmentEnd);
        segment.clear();
    };
    std::size_t i = 0;
    while (i < size) {
        const unsigned char byte = bytes[i];
        std::size_t length = 1;
        char16_t c;
        // A lead byte at the end of the line, or before a byte that cannot follow it, is consumed
        // alone, so the next byte starts a unit of its own.
        if (isLeadByte(byte) && i + 1 < size && isTrailByte(bytes[i + 1])) {
            c = tables.pairChar(byte, bytes[i + 1]);
            length = 2;
        } else {
            c = tables.singleChar(byte);
        }
        // A character that can combine with the one before it joins the open segment. If it comes
        // first in the line, segmentStart is already 0, as it should be.
        if (tables.startsSegment(c)) {
            flush();
            segmentStart = i;
        }
        segment += c;
        segmentEnd = i + length;
        i += length;
    }
    // The last segment has no following character to close it; without this the end of the line
    // would be lost.
    flush();
}

} // namespace

FoldedMatcher::FoldedMatcher(std::string_view patternBytes)
    : m_pattern(fold(decodeCp932(patternBytes, ControlBytes::Keep))) {}

// Lengths are passed explicitly, so a NUL inside the text does not cut it short. The QString
// copies the characters before the local buffer goes away.
QString FoldedMatcher::fold(const QString& text) {
    const std::u16string folded = normalize(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    return QString(reinterpret_cast<const QChar*>(folded.data()),
                   static_cast<qsizetype>(folded.size()));
}

std::optional<FoldedMatcher::Match> FoldedMatcher::find(std::string_view line,
                                                        std::size_t from) const {
    if (m_pattern.isEmpty() || from >= line.size())
        return std::nullopt;
    // Kept per thread so that its buffers are reused from line to line.
    thread_local FoldedLine folded;
    // Folding starts at byte 0 even when `from` is larger, because only a scan from the start can
    // tell a trail byte from a single one.
    foldLine(line, folded);
    const std::u16string_view pattern(reinterpret_cast<const char16_t*>(m_pattern.utf16()),
                                      static_cast<std::size_t>(m_pattern.size()));
    const std::u16string_view text(folded.text);
    for (std::size_t at = text.find(pattern); at != std::u16string_view::npos;
         at = text.find(pattern, at + 1)) {
        const std::size_t start = folded.byteStart[at];
        // Skips a hit whose source begins before `from`, even if it folds to several characters: ル
        // in a ㍍ at byte 0 is not found from byte 1.
        if (start < from)
            continue;
        // Taken from the last matched character. In the bytes of xｶﾞ, the pattern ガ is found at
        // folded index 1 with start 1 and end 3, giving a length of 2.
        const std::size_t end = folded.byteEnd[at + pattern.size() - 1];
        return Match{start, end - start};
    }
    return std::nullopt;
}

} // namespace kesto
