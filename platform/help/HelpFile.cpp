// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelpFile.h"

#include "Failure.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace kesto {
namespace {

// Turns the bytes of a help file into topics and answers lookups on them. load() reads the file
// and hands its bytes to parse(), which decodes them as UTF-8 and runs a Parser over the text, one
// line at a time. The Parser keeps one topic open: a "@topic" line closes the one before and opens
// the next, directives fill its header, and the lines after that become its body. Whatever is
// malformed throws Failure, so a caller gets a complete HelpFile or none. A Parser serves for one
// run(), which moves its topics out at the end.
class Parser {
public:
    explicit Parser(const QString& fileName) : m_name(fileName) {}

    std::vector<HelpTopic> run(const QString& text) {
        // Files with either kind of line ending give the same lines: "a\r\nb\r\n" splits into
        // "a\r", "b\r" and "", and ends up as "a" and "b".
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        // A final line break does not open another (empty) body line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();

        for (qsizetype i = 0; i < lines.size(); ++i)
            take(lines[i], static_cast<int>(i + 1));
        // No "@topic" line follows the last topic, so it has to be closed here or it would be
        // lost.
        finish();
        if (m_topics.empty())
            throw Failure(QStringLiteral("ヘルプファイル %1 にはトピックがありません").arg(m_name));
        // Checked only after the last line, since these two topics may stand anywhere in the file.
        for (const QString& id : {HelpFile::ContentsId, HelpFile::HelpOnHelpId})
            if (!m_ids.contains(id))
                throw Failure(
                    QStringLiteral("ヘルプファイル %1 にトピック %2 がありません").arg(m_name, id));
        return std::move(m_topics);
    }

private:
    void take(const QString& line, int number) {
        // Tested before the header and body rules, so a new topic can begin from either. "@topics"
        // is not taken for one, while a bare "@topic" is, and then fails in openTopic() for want
        // of an id.
        if (line.startsWith(QStringLiteral("@topic")) &&
            (line.size() == 6 || line.at(6) == QLatin1Char(' '))) {
            finish();
            openTopic(line.mid(6).trimmed(), number);
            return;
        }
        if (!m_inTopic)
            return; // the preamble before the first topic is free text
        if (m_inHeader && line.startsWith(QLatin1Char('@')) &&
            !line.startsWith(QStringLiteral("@@"))) {
            headerLine(line, number);
            return;
        }
        // The first line that is no directive ends the header. Only one blank line is swallowed; a
        // second one belongs to the body.
        if (m_inHeader) {
            m_inHeader = false;
            if (line.trimmed().isEmpty())
                return; // the blank line that separates header and body
        }
        // A doubled "@" stands for a single one, so a body line can show "@topic x" by being
        // written "@@topic x".
        m_body.append(line.startsWith(QStringLiteral("@@")) ? line.mid(1) : line);
    }

    void openTopic(const QString& id, int number) {
        static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (!idPattern.match(id).hasMatch())
            malformed(number, QStringLiteral("トピックの名前がありません、または正しくありません"));
        if (m_ids.contains(id))
            malformed(number, QStringLiteral("トピック %1 が二度あります").arg(id));
        m_ids.insert(id);
        m_current = HelpTopic{id, {}, {}, {}};
        m_topicLine = number;
        m_inTopic = true;
        m_inHeader = true;
        m_body.clear();
    }

    void headerLine(const QString& line, int number) {
        // Split at the first space: "@title  Printing a page " gives "@title" and "Printing a
        // page". Without a space the value is empty.
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString directive = space < 0 ? line : line.left(space);
        const QString value = space < 0 ? QString() : line.mid(space + 1).trimmed();
        if (directive == QStringLiteral("@title")) {
            // An empty title means that none has been given yet, which works because an empty
            // value is refused below.
            if (!m_current.title.isEmpty())
                malformed(number, QStringLiteral("表題が二度あります"));
            if (value.isEmpty())
                malformed(number, QStringLiteral("表題が空です"));
            m_current.title = value;
        } else if (directive == QStringLiteral("@keywords")) {
            // Several "@keywords" lines add up. "print; paper;;print" gives print and paper; the
            // comparison minds case here, so "Print" would be kept as well.
            for (const QString& keyword : value.split(QLatin1Char(';'))) {
                const QString trimmed = keyword.trimmed();
                if (!trimmed.isEmpty() && !m_current.keywords.contains(trimmed))
                    m_current.keywords.append(trimmed);
            }
        } else {
            malformed(number, QStringLiteral("%1 は使えない指定です").arg(directive));
        }
    }

    // Does nothing while no topic is open, as at the first "@topic" line.
    void finish() {
        if (!m_inTopic)
            return;
        // A missing title has no line of its own, so the failure names the topic's "@topic" line.
        if (m_current.title.isEmpty())
            malformed(m_topicLine,
                      QStringLiteral("トピック %1 に表題がありません").arg(m_current.id));
        // Blank lines that set one topic apart from the next are dropped; those inside the body
        // stay.
        while (!m_body.isEmpty() && m_body.last().trimmed().isEmpty())
            m_body.removeLast();
        m_current.body = m_body.join(QLatin1Char('\n'));
        m_topics.push_back(std::move(m_current));
        m_inTopic = false;
    }

    [[noreturn]] void malformed(int number, const QString& what) const {
        throw Failure(QStringLiteral("ヘルプファイル %1 の %2 行目が正しくありません（%3）")
                          .arg(m_name, QString::number(number), what));
    }

    QString m_name;
    std::vector<HelpTopic> m_topics;
    // The ids met so far, used both to refuse a second topic of the same id and to look for the
    // required ones.
    QSet<QString> m_ids;
    HelpTopic m_current;
    QStringList m_body;
    int m_topicLine = 0;
    bool m_inTopic = false;
    // True from the "@topic" line to the first line that is no directive; read only while
    // m_inTopic is set.
    bool m_inHeader = false;
};

} // namespace

HelpFile HelpFile::load(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("ヘルプファイル %1 を開けません").arg(name));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got even when reading breaks off, so only the error state
    // tells a partial read from a whole one.
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("ヘルプファイル %1 を読めません").arg(name));
    return parse(name, bytes);
}

HelpFile HelpFile::parse(const QString& name, const QByteArray& bytes) {
    // Stateless, so that a character cut off at the end of the bytes counts as an error instead of
    // being held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw Failure(
            QStringLiteral("ヘルプファイル %1 は UTF-8 のテキストではありません").arg(name));
    HelpFile help;
    help.m_topics = Parser(name).run(text);
    return help;
}

// The pointer leads into m_topics, so it lasts only until this HelpFile is assigned to or
// destroyed.
const HelpTopic* HelpFile::find(const QString& id) const {
    for (const HelpTopic& topic : m_topics)
        if (topic.id == id)
            return &topic;
    return nullptr;
}

QStringList HelpFile::keywords() const {
    QStringList all;
    QSet<QString> seen;
    for (const HelpTopic& topic : m_topics)
        for (const QString& keyword : topic.keywords)
            if (!seen.contains(keyword.toCaseFolded())) {
                seen.insert(keyword.toCaseFolded());
                all.append(keyword);
            }
    std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return all;
}

std::vector<const HelpTopic*> HelpFile::topicsFor(const QString& keyword) const {
    std::vector<const HelpTopic*> found;
    for (const HelpTopic& topic : m_topics)
        if (topic.keywords.contains(keyword, Qt::CaseInsensitive))
            found.push_back(&topic);
    return found;
}

// With "Blueprint", "Paper" and "Print", typing "pr" gives "Print", then "Blueprint". Blank input
// is trimmed to nothing, which every keyword starts with.
QStringList matchKeywords(const QStringList& all, const QString& typed) {
    const QString wanted = typed.trimmed();
    QStringList starting;
    QStringList holding;
    for (const QString& keyword : all) {
        if (keyword.startsWith(wanted, Qt::CaseInsensitive))
            starting.append(keyword);
        else if (keyword.contains(wanted, Qt::CaseInsensitive))
            holding.append(keyword);
    }
    return starting + holding;
}

} // namespace kesto
