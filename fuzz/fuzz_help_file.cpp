// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes as the help file: the parser either refuses them with a Failure or gives
// topics that hold what the viewer relies on (the two topics every help file has, unique ids,
// titles, keywords found again by the keyword search).

#include "Failure.h"
#include "HelpFile.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Active even where NDEBUG would strip an assert, and the abort is what makes libFuzzer keep the
// input as a failing case.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkTopics(const kesto::HelpFile& help) {
    // Static so that the expression is compiled once for the run, not for every input.
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
    check(!help.topics().empty(), "at least one topic");
    QSet<QString> ids;
    for (const kesto::HelpTopic& topic : help.topics()) {
        check(idPattern.match(topic.id).hasMatch(), "a valid id");
        check(!ids.contains(topic.id), "ids unique");
        ids.insert(topic.id);
        // Compares addresses, not contents: find must point into the same storage that topics()
        // walks.
        check(help.find(topic.id) == &topic, "find gives the topic");
        check(!topic.title.isEmpty() && topic.title == topic.title.trimmed(), "a trimmed title");
        QSet<QString> keywords;
        for (const QString& keyword : topic.keywords) {
            check(!keyword.isEmpty() && keyword == keyword.trimmed(), "a trimmed keyword");
            check(!keyword.contains(QLatin1Char(';')), "keywords split at ';'");
            // Compared exactly, so "Log" and "log" may both stand in one topic; only the list from
            // help.keywords() is held to one spelling.
            check(!keywords.contains(keyword), "a keyword once per topic");
            keywords.insert(keyword);
        }
        // Splitting an empty body gives one empty line, which is why that case is let through
        // first. "a\n" splits into "a" and "" and fails.
        const QStringList body = topic.body.split(QLatin1Char('\n'));
        check(topic.body.isEmpty() || !body.last().trimmed().isEmpty(),
              "no blank lines at the end");
    }
    check(help.find(kesto::HelpFile::ContentsId) != nullptr, "a contents topic");
    check(help.find(kesto::HelpFile::HelpOnHelpId) != nullptr, "a topic on using help");
}

void checkKeywords(const kesto::HelpFile& help, const QString& typed) {
    const QStringList all = help.keywords();
    QSet<QString> folded;
    for (qsizetype i = 0; i < all.size(); ++i) {
        check(!folded.contains(all[i].toCaseFolded()), "each keyword once");
        folded.insert(all[i].toCaseFolded());
        // Checking neighbours is enough to prove the whole list sorted.
        check(i == 0 || all[i - 1].compare(all[i], Qt::CaseInsensitive) <= 0, "sorted");
        const std::vector<const kesto::HelpTopic*> topics = help.topicsFor(all[i]);
        check(!topics.empty(), "a keyword leads to its topics");
        for (std::size_t t = 0; t < topics.size(); ++t) {
            check(topics[t]->keywords.contains(all[i], Qt::CaseInsensitive),
                  "every topic found lists the keyword");
            // Pointer order stands for file order because the topics lie side by side in one
            // container; the strict < also rules out a topic given twice.
            check(t == 0 || topics[t - 1] < topics[t], "topics in file order");
        }
    }
    // The other direction of the loop above: no topic's keyword may be missing from the list,
    // whatever its case.
    for (const kesto::HelpTopic& topic : help.topics())
        for (const QString& keyword : topic.keywords)
            check(folded.contains(keyword.toCaseFolded()), "every keyword is listed");

    const QStringList matches = kesto::matchKeywords(all, typed);
    // Blanks around the typed text don't count. If nothing is left, every keyword holds it and all
    // are expected back.
    const QString wanted = typed.trimmed();
    // Set at the first match that merely holds the text; a later one beginning with it then fails.
    // For "lo", the order Log, Colour, Lock breaks at Lock.
    bool holdingStarted = false;
    for (const QString& match : matches) {
        check(match.contains(wanted, Qt::CaseInsensitive), "a match holds what was typed");
        const bool starts = match.startsWith(wanted, Qt::CaseInsensitive);
        check(!(starts && holdingStarted), "those that begin with it first");
        holdingStarted = holdingStarted || !starts;
        check(all.contains(match), "matches are keywords");
    }
    // The loop above passes even on an empty result, so the count is needed to notice matches left
    // out.
    qsizetype expected = 0;
    for (const QString& keyword : all)
        expected += keyword.contains(wanted, Qt::CaseInsensitive) ? 1 : 0;
    check(matches.size() == expected, "every keyword that holds it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    kesto::HelpFile help;
    try {
        // Only a Failure counts as a refusal; another exception type escapes and ends the run.
        help = kesto::HelpFile::parse(QStringLiteral("KESTOW.HLP"), bytes);
    } catch (const kesto::Failure& failure) {
        check(failure.what()[0] != '\0', "a refusal says why");
        return 0;
    }
    checkTopics(help);
    // What the user types into the keyword search: the last keyword's first characters.
    const QStringList all = help.keywords();
    // One to three characters: a size of 7 gives 1 + 7 % 3 = 2. left() returns a shorter keyword
    // whole.
    const QString typed = all.isEmpty() ? QString() : all.last().left(1 + size % 3);
    checkKeywords(help, typed);
    return 0;
}
