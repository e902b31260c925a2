// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a search looks for, built once from the user's text and shared by the windows and
// kesto-index: exact (bytes at a character boundary) or folded (width and case ignored).

#include "ExactSearch.h"

#include <QString>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kesto {

class LineMatcher {
public:
    virtual ~LineMatcher() = default;
    // The first match starting at or after byte `from`. Const and safe to call from several
    // threads at once.
    virtual std::optional<LineMatch> find(std::string_view line, std::size_t from = 0) const = 0;
    bool matches(std::string_view line) const { return find(line).has_value(); }
    // Every match, left to right, none overlapping the one before.
    std::vector<LineMatch> findAll(std::string_view line) const;
};

struct MatcherOrProblem {
    std::shared_ptr<const LineMatcher> matcher; // null when the text cannot be searched
    QString problem;                            // why not, in Japanese, for the user
};

// The text is converted with the message editor's encoder. Refused with a message: an empty
// text ("検索する文字列を入力してください") and a character code page 932 cannot hold
// ("検索できない文字があります: 「X」").
MatcherOrProblem makeLineMatcher(const QString& text, bool folded);

} // namespace kesto
