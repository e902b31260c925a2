/*
 * Reads a help text into topics and looks them up by id or keyword. Load fetches the bytes, Parse
 * decodes them as UTF-8 and has a Parser take them line by line, and the HelpFile keeps the topics
 * in the order of the text. A fault at any of these steps throws Failure, so a HelpFile that Parse
 * returns has at least the contents topic and the help-on-help topic.
 */
#include "platform/HelpFile.h"

#include "platform/Failure.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace kesto {
namespace {

// Moves between three states: before the first topic, in a topic's header (InTopic and InHeader)
// and in its body (InTopic alone). A parser serves one text, since Run moves the topics out and
// leaves Ids filled.
class Parser {
public:
    explicit Parser(const QString& fileName) : Name(fileName) {}

    std::vector<HelpTopic> Run(const QString& text) {
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        // A final line break does not open another (empty) body line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();

        for (qsizetype i = 0; i < lines.size(); ++i)
            Take(lines[i], static_cast<int>(i + 1));
        // No "@topic" line follows the last topic to close it.
        Finish();
        if (Topics.empty())
            throw Failure(QStringLiteral("ヘルプファイル %1 にはトピックがありません").arg(Name));
        for (const QString& id : {HelpFile::ContentsId, HelpFile::HelpOnHelpId})
            if (!Ids.contains(id))
                throw Failure(
                    QStringLiteral("ヘルプファイル %1 にトピック %2 がありません").arg(Name, id));
        return std::move(Topics);
    }

private:
    void Take(const QString& line, int number) {
        // Opens a topic from a body as well as from a header. The seventh character is checked so
        // that "@topics" is not taken for it: that is plain text in a body and an unknown
        // directive in a header.
        if (line.startsWith(QStringLiteral("@topic")) &&
            (line.size() == 6 || line.at(6) == QLatin1Char(' '))) {
            Finish();
            OpenTopic(line.mid(6).trimmed(), number);
            return;
        }
        if (!InTopic)
            return; // the preamble before the first topic is free text
        if (InHeader && line.startsWith(QLatin1Char('@')) &&
            !line.startsWith(QStringLiteral("@@"))) {
            HeaderLine(line, number);
            return;
        }
        // The first line that is no directive ends the header. If blank, it is dropped; otherwise
        // it is already the first body line. Further blank lines belong to the body.
        if (InHeader) {
            InHeader = false;
            if (line.trimmed().isEmpty())
                return; // the blank line that separates header and body
        }
        // A doubled "@" stands for one at the start of a line, so "@@topic" puts "@topic" into the
        // body without opening a topic.
        Body.append(line.startsWith(QStringLiteral("@@")) ? line.mid(1) : line);
    }

    void OpenTopic(const QString& id, int number) {
        static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (!idPattern.match(id).hasMatch())
            Malformed(number, QStringLiteral("トピックの名前がありません、または正しくありません"));
        if (Ids.contains(id))
            Malformed(number, QStringLiteral("トピック %1 が二度あります").arg(id));
        Ids.insert(id);
        Current = HelpTopic{id, {}, {}, {}};
        // A missing title shows only when the topic ends, and Finish then names the line the topic
        // began on.
        TopicLine = number;
        InTopic = true;
        InHeader = true;
        Body.clear();
    }

    void HeaderLine(const QString& line, int number) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString directive = space < 0 ? line : line.left(space);
        const QString value = space < 0 ? QString() : line.mid(space + 1).trimmed();
        if (directive == QStringLiteral("@title")) {
            if (!Current.Title.isEmpty())
                Malformed(number, QStringLiteral("表題が二度あります"));
            if (value.isEmpty())
                Malformed(number, QStringLiteral("表題が空です"));
            Current.Title = value;
        } else if (directive == QStringLiteral("@keywords")) {
            // Several "@keywords" lines add up. "a; b;;a" gives "a" and "b": empty parts and exact
            // repeats are dropped, while spellings that differ in case stay.
            for (const QString& keyword : value.split(QLatin1Char(';'))) {
                const QString trimmed = keyword.trimmed();
                if (!trimmed.isEmpty() && !Current.Keywords.contains(trimmed))
                    Current.Keywords.append(trimmed);
            }
        } else {
            Malformed(number, QStringLiteral("%1 は使えない指定です").arg(directive));
        }
    }

    void Finish() {
        if (!InTopic)
            return;
        if (Current.Title.isEmpty())
            Malformed(TopicLine, QStringLiteral("トピック %1 に表題がありません").arg(Current.Id));
        // Blank lines left before the next "@topic" line only space out the source. Those inside
        // the body are kept.
        while (!Body.isEmpty() && Body.last().trimmed().isEmpty())
            Body.removeLast();
        Current.Body = Body.join(QLatin1Char('\n'));
        // Current is moved from here; OpenTopic gives it a new value before it is used again.
        Topics.push_back(std::move(Current));
        InTopic = false;
    }

    [[noreturn]] void Malformed(int number, const QString& what) const {
        throw Failure(QStringLiteral("ヘルプファイル %1 の %2 行目が正しくありません（%3）")
                          .arg(Name, QString::number(number), what));
    }

    QString Name;
    std::vector<HelpTopic> Topics;
    QSet<QString> Ids;
    HelpTopic Current;
    QStringList Body;
    int TopicLine = 0;
    bool InTopic = false;
    bool InHeader = false;
};

} // namespace

HelpFile HelpFile::Load(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("ヘルプファイル %1 を開けません").arg(name));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails, so the error is asked for afterwards.
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("ヘルプファイル %1 を読めません").arg(name));
    return Parse(name, bytes);
}

HelpFile HelpFile::Parse(const QString& name, const QByteArray& bytes) {
    // Stateless makes a character cut off at the end of the bytes an error, rather than something
    // held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens on conversion to QString, so the type is spelled out and hasError is
    // asked only after this line.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw Failure(
            QStringLiteral("ヘルプファイル %1 は UTF-8 のテキストではありません").arg(name));
    HelpFile help;
    help.TopicList = Parser(name).Run(text);
    return help;
}

// Ids match by exact case. The pointer leads into TopicList and holds only as long as this
// HelpFile does; an unknown id gives null.
const HelpTopic* HelpFile::Find(const QString& id) const {
    for (const HelpTopic& topic : TopicList)
        if (topic.Id == id)
            return &topic;
    return nullptr;
}

// Keywords that differ only in case are listed once, in the spelling met first: "Print" and a
// later "print" give "Print".
QStringList HelpFile::Keywords() const {
    QStringList all;
    QSet<QString> seen;
    for (const HelpTopic& topic : TopicList)
        for (const QString& keyword : topic.Keywords)
            if (!seen.contains(keyword.toCaseFolded())) {
                seen.insert(keyword.toCaseFolded());
                all.append(keyword);
            }
    std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return all;
}

// Takes whole keywords, ignoring case, so either spelling of a keyword listed once by Keywords
// finds the topics of both. The pointers are bound to this HelpFile as in Find.
std::vector<const HelpTopic*> HelpFile::TopicsFor(const QString& keyword) const {
    std::vector<const HelpTopic*> found;
    for (const HelpTopic& topic : TopicList)
        if (topic.Keywords.contains(keyword, Qt::CaseInsensitive))
            found.push_back(&topic);
    return found;
}

// Keywords that start with the typed text come before those that merely hold it, each group in the
// order given: "print" puts "Printer" ahead of "Blueprint". Blank input starts every keyword and
// so returns them all.
QStringList MatchKeywords(const QStringList& all, const QString& typed) {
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
