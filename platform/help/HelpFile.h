// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The help file: topics with an id, a title, keywords and a body, read from our own plain
// text format (described at the top of resources/help/KESTOW.HLP).

#include <QString>
#include <QStringList>
#include <vector>

class QByteArray;

namespace kesto {

struct HelpTopic {
    QString id;
    QString title;
    QStringList keywords;
    QString body;
};

class HelpFile {
public:
    // The ids every help file must have: the contents and the topic on using help.
    static inline const QString ContentsId = QStringLiteral("contents");
    static inline const QString HelpOnHelpId = QStringLiteral("using-help");

    // Reads and parses the file at `path`; throws Failure when it is missing, unreadable or
    // malformed.
    static HelpFile load(const QString& path);
    // Parses `bytes`; `name` names the file in the failure texts.
    static HelpFile parse(const QString& name, const QByteArray& bytes);

    const std::vector<HelpTopic>& topics() const { return m_topics; }
    // The topic with `id`, or nullptr.
    const HelpTopic* find(const QString& id) const;
    // Every keyword of every topic, once each, sorted without regard to case.
    QStringList keywords() const;
    // The topics that list `keyword` (compared without regard to case), in file order.
    std::vector<const HelpTopic*> topicsFor(const QString& keyword) const;

private:
    std::vector<HelpTopic> m_topics;
};

// The keywords of `all` that hold `typed` (without regard to case), those that begin with it
// first, each group in the order of `all`. An empty `typed` gives every keyword.
QStringList matchKeywords(const QStringList& all, const QString& typed);

} // namespace kesto
