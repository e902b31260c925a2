// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Folded matching: the pattern and each line are decoded as the screen decodes them (bytes that
// do not decode as U+FFFD) and compared after NFKC normalisation and case folding, so that
// ＡＢＣ, ABC and abc find one another and ｶﾞｲﾄﾞ finds ガイド. A match is reported as the
// line bytes that hold it.

#include "ShortFormSearch.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto {

class BoundarySearch;

class FoldedMatcher {
public:
    struct Match {
        std::size_t offset = 0; // first byte of the first character the match touches
        std::size_t length = 0; // through the last byte of the last character it touches
        friend bool operator==(const Match&, const Match&) = default;
    };

    // `patternBytes` are code page 932 bytes (what encodeCp932 made of the user's text).
    explicit FoldedMatcher(std::string_view patternBytes);

    // True when the pattern folds to nothing (an empty pattern): it is found nowhere.
    bool isEmpty() const { return m_pattern.isEmpty(); }
    const QString& foldedPattern() const { return m_pattern; }

    // The first match whose first byte is at or after `from`. Safe to call from several
    // threads at once.
    std::optional<Match> find(std::string_view line, std::size_t from = 0) const;
    // What find() answers, worked out the slow way that every shortcut must agree with: the
    // whole line folded and the folded pattern looked for in it.
    std::optional<Match> findByFoldingLine(std::string_view line, std::size_t from = 0) const;

    // NFKC_Casefold of a text, as both sides are compared.
    static QString fold(const QString& text);
    // Appends `line` folded as find() folds it: foldedPattern() occurs in that text exactly
    // where find() finds a match. Lets a caller fold a text once and look for many patterns.
    static void appendFoldedLine(std::string_view line, std::u16string& out);
    // Makes the tables every fold looks up, which the first fold otherwise makes (a few
    // milliseconds, with every other thread that folds meanwhile waiting for them). Safe to
    // call from any thread, at any time; only the first call does anything.
    static void prepareTables();

private:
    struct Probe;
    // A few units looked for together, as the bytes that end them: single-byte units, and
    // the second bytes of double-byte ones under their lead byte.
    struct UnitSet {
        static constexpr std::size_t Most = 8;
        struct Pairs {
            unsigned char lead = 0;
            std::array<unsigned char, Most> ends{};
            std::size_t count = 0;
        };
        std::array<unsigned char, Most> singles{}; // single-byte units that can be second bytes
        std::size_t singleCount = 0;
        std::array<unsigned char, Most> alone{}; // those that cannot
        std::size_t aloneCount = 0;
        std::array<Pairs, Most> pairs{};
        std::size_t pairCount = 0;
        // Null when there are more than Most units or none.
        static std::optional<UnitSet> of(const std::vector<Probe>& units);
    };
    struct Probe {
        unsigned char lead = 0;
        unsigned char end = 0;
        bool pair = false;
        bool operator==(const Probe&) const = default;
    };
    // The units that can give one character of the pattern: on their own, or as the base a
    // sound mark composes with.
    struct Triggers {
        std::array<bool, 256> byte{};     // single-byte units
        std::array<bool, 256> trail{};    // second bytes of double-byte units
        std::vector<std::uint64_t> pairs; // 65536 bits: lead << 8 | trail
        std::vector<unsigned char> ends;  // every byte above, when there are few of them
        // Each unit as the bytes that end it, with its lead byte before for a double-byte
        // one: looked for together where there are few, so that the lead bytes 81-83 that
        // are the second bytes of Ａ and ａ stop the search only where 82 comes before.
        std::vector<Probe> probes;
        // A unit at or after `from`; units are counted from the start of the line.
        bool foundIn(std::string_view line, std::size_t from) const;
        bool isTriggerAt(const unsigned char* bytes, std::size_t i) const;
    };
    // The line bytes that can hold the pattern when every unit that gives one of its
    // characters folds on its own to whole characters of it: each literal is a run of such
    // units, and a match is one of them at a character, unless the unit after it composes
    // with its last character.
    struct Literals {
        std::vector<std::string> texts;
        UnitSet firstUnits; // each text's first unit
        // Each text's own exact search, when there are few texts: a form's rarest bytes are
        // rarer than the bytes that end the first units of all of them (the 8D of 治 is the
        // second byte of many kanji), so a few such searches beat one scan for those units.
        std::vector<std::shared_ptr<const BoundarySearch>> searches;
        // Or, for more texts of one character each (a letter: A, a, Ａ, ａ), one pass that
        // looks for them all.
        std::optional<ShortFormSearch> shortForms;
    };
    std::optional<Match> findLiteral(std::string_view line, std::size_t from) const;
    // A line can only match when it holds a unit of each of a few chosen characters of the
    // pattern. Looking for those bytes first spares folding nearly every line that cannot
    // match.
    bool mayMatch(std::string_view line, std::size_t from) const;
    std::optional<Match> findFolding(std::string_view line, std::size_t from) const;
    std::optional<Match> foldAndFind(std::string_view line, std::size_t from) const;

    // Set when every character of the pattern comes from one unit only, which folds to that
    // character alone: the folded search is then the exact search of those units, but where
    // the unit after a match composes with its last character (と then ﾞ is ど).
    std::shared_ptr<const BoundarySearch> m_exact;
    // Set when there are a few such runs of units instead of one.
    std::optional<Literals> m_literals;

    QString m_pattern;
    std::vector<Triggers> m_triggers; // the cheapest characters' first
};

} // namespace kesto
