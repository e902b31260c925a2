// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineMatcher.h"

#include "Cp932.h"
#include "FoldedMatcher.h"

#include <string>

namespace kesto {

namespace {

// Finds the pattern's bytes as they are, so each match is as long as the pattern.
class ExactMatcher final : public LineMatcher {
public:
    explicit ExactMatcher(std::string_view pattern) : m_search(pattern) {}
    std::optional<LineMatch> find(std::string_view line, std::size_t from) const override {
        const std::size_t offset = m_search.find(line, from);
        if (offset == std::string_view::npos)
            return std::nullopt;
        return LineMatch{offset, m_search.pattern().size()};
    }

private:
    BoundarySearch m_search;
};

// Takes the length from the match itself, not from the pattern.
class FoldingMatcher final : public LineMatcher {
public:
    explicit FoldingMatcher(std::string_view pattern) : m_folded(pattern) {}
    std::optional<LineMatch> find(std::string_view line, std::size_t from) const override {
        const auto match = m_folded.find(line, from);
        if (!match)
            return std::nullopt;
        return LineMatch{match->offset, match->length};
    }

private:
    FoldedMatcher m_folded;
};

} // namespace

// Matches do not overlap, since each search resumes where the last match ended: an exact "aa" in
// "aaaa" gives offsets 0 and 2, and in "aaa" only 0. The loop moves on only if matches are not
// zero bytes long.
std::vector<LineMatch> LineMatcher::findAll(std::string_view line) const {
    std::vector<LineMatch> matches;
    for (auto match = find(line, 0); match; match = find(line, match->offset + match->length))
        matches.push_back(*match);
    return matches;
}

// Returns either a matcher with an empty problem text, or a null matcher with a message for the
// user. Empty text is refused before anything is encoded.
MatcherOrProblem makeLineMatcher(const QString& text, bool folded) {
    if (text.isEmpty())
        return {nullptr, QStringLiteral("検索する文字列を入力してください")};
    // The search compares bytes, so the text must be expressible in CP932. If it is not, the
    // message names the refused character.
    const Cp932Encoding encoding = encodeCp932(text);
    if (!encoding.ok())
        return {nullptr, QStringLiteral("検索できない文字があります: 「%1」")
                             .arg(refusedCharacter(text, encoding))};
    const std::string bytes = encoding.bytes.toStdString();
    if (folded) {
        auto matcher = std::make_shared<FoldingMatcher>(bytes);
        return {std::move(matcher), {}};
    }
    return {std::make_shared<ExactMatcher>(bytes), {}};
}

} // namespace kesto
