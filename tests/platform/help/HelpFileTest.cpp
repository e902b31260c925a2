// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelpFile.h"

#include "Failure.h"
#include "FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// The smallest file with everything the format has: a preamble, the two topics every file
// needs, keyword lines, the blank separator line, an escaped "@", and CR LF line ends.
const QByteArray Good = "A preamble line the viewer never shows.\r\n"
                        "@topicx is not a topic line\r\n"
                        "@topic contents\r\n"
                        "@title 目次\r\n"
                        "@keywords 目次; Log ; ヘルプ\r\n"
                        "@keywords log;開く\r\n"
                        "\r\n"
                        "first line\r\n"
                        "@@home\r\n"
                        "#12/345 stays as it is\r\n"
                        "\r\n"
                        "\r\n"
                        "@topic using-help\r\n"
                        "@title ヘルプの使い方\r\n"
                        "@keywords ヘルプ; 検索\r\n"
                        "body\r\n";

// Parses bytes under the fixed name T.HLP, the name the expected messages in the malformed cases
// are written with.
HelpFile parseText(const QByteArray& text) {
    return HelpFile::parse(QStringLiteral("T.HLP"), text);
}

// Gives the text of the Failure that parsing throws, read as UTF-8. A parse that succeeds gives
// "(no failure)", which lacks the prefix each malformed case must begin with, so a file accepted
// by mistake still fails its test. Exceptions of other types are not caught here.
QString failureOf(const QByteArray& text) {
    try {
        parseText(text);
    } catch (const Failure& failure) {
        return QString::fromUtf8(failure.what());
    }
    return QStringLiteral("(no failure)");
}

TEST(HelpFileParse, ReadsTopicsTitlesKeywordsAndBodies) {
    const HelpFile help = parseText(Good);
    // Two, not three: "@topicx" in the preamble begins with the letters of "@topic" but must not
    // open a topic.
    ASSERT_EQ(help.topics().size(), 2u);

    const HelpTopic* contents = help.find(QStringLiteral("contents"));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->title, QStringLiteral("目次"));
    // Keywords are trimmed and kept once each per topic, exactly as written first.
    EXPECT_EQ(contents->keywords,
              (QStringList{QStringLiteral("目次"), QStringLiteral("Log"), QStringLiteral("ヘルプ"),
                           QStringLiteral("log"), QStringLiteral("開く")}));
    // The blank line after the keywords and the two before the next "@topic" are not part of the
    // body. "@@home" loses one "@", CR LF becomes a single LF, and no line end remains after the
    // last line.
    EXPECT_EQ(contents->body, QStringLiteral("first line\n@home\n#12/345 stays as it is"));

    const HelpTopic* usingHelp = help.find(QStringLiteral("using-help"));
    ASSERT_NE(usingHelp, nullptr);
    // This topic has no blank line between its keywords and its text, so the separator is
    // optional.
    EXPECT_EQ(usingHelp->body, QStringLiteral("body"));
    EXPECT_EQ(help.find(QStringLiteral("missing")), nullptr);
}

TEST(HelpFileParse, KeywordsAreListedOnceSortedWithoutRegardToCase) {
    const HelpFile help = parseText(Good);
    // The seven keywords that remain per topic become five: "log" folds into "Log", the spelling
    // met first, and "ヘルプ", held by both topics, is listed once.
    EXPECT_EQ(help.keywords(),
              (QStringList{QStringLiteral("Log"), QStringLiteral("ヘルプ"), QStringLiteral("検索"),
                           QStringLiteral("目次"), QStringLiteral("開く")}));
    std::vector<QString> ids;
    for (const HelpTopic* topic : help.topicsFor(QStringLiteral("ヘルプ")))
        ids.push_back(topic->id);
    // The topics come in the order of the file.
    EXPECT_EQ(ids,
              (std::vector<QString>{QStringLiteral("contents"), QStringLiteral("using-help")}));
    // "LOG" matches both "Log" and "log" of the contents topic, which must still be returned only
    // once.
    EXPECT_EQ(help.topicsFor(QStringLiteral("LOG")).size(), 1u);
}

struct MalformedCase {
    const char* name;
    // A QByteArray rather than a plain literal, so that the cases can append the shared tail with
    // "+".
    QByteArray text;
    // A part of the message, in UTF-8; it may stand anywhere in the failure text.
    const char* says;
};

TEST(HelpFileParse, MalformedFilesFailWithTheFileNameAndWhatIsWrong) {
    // A complete second topic of two lines, added so that the planted fault is the only one in the
    // file.
    const QByteArray tail = "@topic using-help\n@title U\n";
    const MalformedCase cases[] = {
        {"empty", "", "T.HLP にはトピックがありません"},
        {"preamble only", "just text\n", "T.HLP にはトピックがありません"},
        {"no contents topic", tail, "トピック contents がありません"},
        {"no help-on-help topic", "@topic contents\n@title C\n",
         "トピック using-help がありません"},
        {"duplicate id", "@topic contents\n@title C\n" + tail + tail, "T.HLP の 5 行目"},
        {"unknown directive", "@topic contents\n@title C\n@author me\n" + tail,
         "3 行目が正しくありません（@author は使えない指定です）"},
        {"no title", "@topic contents\n@keywords k\nbody\n" + tail,
         "トピック contents に表題がありません"},
        {"two titles", "@topic contents\n@title C\n@title D\n" + tail, "3 行目"},
        {"empty title", "@topic contents\n@title\n" + tail, "表題が空です"},
        {"no id", "@topic\n@title C\n" + tail, "1 行目"},
        {"id with a blank", "@topic con tents\n@title C\n" + tail, "1 行目"},
        {"not UTF-8", "@topic contents\n@title \x83\x81\x83\x82\n" + tail, "UTF-8"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString failure = failureOf(c.text);
        EXPECT_TRUE(failure.startsWith(QStringLiteral("ヘルプファイル T.HLP ")))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.says))) << failure.toStdString();
    }
}

TEST(HelpFileLoad, AMissingFileOrADirectoryCannotBeOpened) {
    QTemporaryDir dir;
    // The first path names nothing and the second exists but is a directory; both must give the
    // same message.
    for (const QString& path : {dir.filePath(QStringLiteral("KESTOW.HLP")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        try {
            HelpFile::load(path);
            // Without this, a load that returned normally would skip the catch block and the test
            // would pass having checked nothing.
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            // The message holds only the last part of the path, not the folders above it.
            const QString name = QFileInfo(path).fileName();
            EXPECT_EQ(QString::fromUtf8(failure.what()),
                      QStringLiteral("ヘルプファイル %1 を開けません").arg(name));
        }
    }
}

TEST(HelpFileLoad, ReadsAFileFromDisk) {
    QTemporaryDir dir;
    const QString path = testing::writeFileBytes(dir.filePath(QStringLiteral("KESTOW.HLP")), Good);
    EXPECT_EQ(HelpFile::load(path).topics().size(), 2u);
}

struct MatchCase {
    const char* typed;
    // Order counts in the comparison: keywords that begin with the typed text come before those
    // that only hold it.
    QStringList expected;
};

TEST(MatchKeywords, NarrowsToKeywordsThatBeginWithThenHoldTheTypedText) {
    // "内容の保存" stands before "保存" here, so the "保存" case can pass only if matches at the beginning
    // are moved to the front. Blanks alone count as nothing typed and keep the whole list in its
    // order. "log" finds "LOG" but not "ログ": case is ignored, while scripts are not converted.
    const QStringList all{QStringLiteral("CR LF"),      QStringLiteral("LOG"),
                          QStringLiteral("ログ"),       QStringLiteral("ログを開く"),
                          QStringLiteral("内容の保存"), QStringLiteral("保存"),
                          QStringLiteral("开")};
    const MatchCase cases[] = {
        {"", all},
        {"  ", all},
        {"ログ", {QStringLiteral("ログ"), QStringLiteral("ログを開く")}},
        {"保存", {QStringLiteral("保存"), QStringLiteral("内容の保存")}},
        {"log", {QStringLiteral("LOG")}},
        {"lf", {QStringLiteral("CR LF")}},
        {"印刷", {}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(matchKeywords(all, QString::fromUtf8(c.typed)), c.expected);
    }
}

TEST(ShippedHelpFile, ParsesAndHasATopicForEverySubject) {
    // KESTO_SOURCE_DIR must be a string literal, since it is joined to the rest of the path at
    // compile time. The file is read from the source tree, not from an installed copy.
    const HelpFile help =
        HelpFile::load(QStringLiteral(KESTO_SOURCE_DIR "/resources/help/KESTOW.HLP"));
    for (const char* id : {"contents", "using-help", "about", "open", "titles", "contents-window",
                           "save", "print", "message", "limits", "search"}) {
        SCOPED_TRACE(id);
        const HelpTopic* topic = help.find(QString::fromLatin1(id));
        // Fatal, because the next lines dereference the pointer. The later lookups of "limits",
        // "using-help", "search" and "titles" are not checked for null and rely on those ids being
        // in this list.
        ASSERT_NE(topic, nullptr);
        EXPECT_FALSE(topic->keywords.isEmpty());
        EXPECT_FALSE(topic->body.isEmpty());
    }
    const QString limits = help.find(QStringLiteral("limits"))->body;
    for (const char* figure : {"11999", "799", "255"})
        EXPECT_TRUE(limits.contains(QString::fromLatin1(figure))) << figure;
    EXPECT_TRUE(limits.contains(QStringLiteral("行テーブルがいっぱいになりました！")));
    const QString usingHelp = help.find(QStringLiteral("using-help"))->body;
    for (const char* item : {"目次(C)", "キーワードで検索(T)"})
        EXPECT_TRUE(usingHelp.contains(QString::fromUtf8(item))) << item;
    const QString search = help.find(QStringLiteral("search"))->body;
    for (const char* item : {"ログ内を検索(F)...", "フォルダ内のログを検索(D)...", "Ctrl+F", "F3",
                             "全角/半角・大文字/小文字を区別しない", "中止(C)"})
        EXPECT_TRUE(search.contains(QString::fromUtf8(item))) << item;
    // Menu names appear as the menus show them, without the mnemonic marker.
    for (const HelpTopic& topic : help.topics()) {
        SCOPED_TRACE(topic.id.toStdString());
        // A menu text such as "目次(&C)" must be written "目次(C)". A body may hold a plain "&"
        // elsewhere, so only the pair "(&" is refused; a title may hold none at all.
        EXPECT_FALSE(topic.body.contains(QStringLiteral("(&")));
        EXPECT_FALSE(topic.title.contains(QLatin1Char('&')));
    }
    // Every title kind the program recognises is explained.
    const QString titles = help.find(QStringLiteral("titles"))->body;
    // The comparison is exact, so full-width and half-width forms and the leading blanks must
    // appear in the help as they stand here.
    for (const char* kind : {"#12/345", "＜＜＜ ログイン ＞＞＞", "＞＞＞ ログアウト ＜＜＜",
                             ")=J ", "発信者", "今回のお知らせ", "ＯＳＬ", "＊＊＊＊", "  ("})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(kind))) << kind;
    // A line starting "　＝＝＝ＰＣ" is listed as itself; only "PCVAN" makes the login marker.
    const qsizetype fullWidthPc = titles.indexOf(QStringLiteral("「　＝＝＝ＰＣ」"));
    // indexOf gives -1 when the text is missing, which would make the cut below start at a
    // meaningless place.
    ASSERT_GE(fullWidthPc, 0);
    // Cuts out the rest of that one sentence, without its "。": a quote found at 100 and a full
    // stop at 130 give 30 characters.
    const QString aboutFullWidthPc =
        titles.mid(fullWidthPc, titles.indexOf(u'。', fullWidthPc) - fullWidthPc);
    EXPECT_TRUE(aboutFullWidthPc.contains(QStringLiteral("そのまま")))
        << aboutFullWidthPc.toStdString();
    // This can be asked only of the cut sentence: the whole topic must contain "ログイン", as the list
    // of kinds above requires.
    EXPECT_FALSE(aboutFullWidthPc.contains(QStringLiteral("ログイン")))
        << aboutFullWidthPc.toStdString();
}

} // namespace
} // namespace kesto
