// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Exports written for real and read back by independent means.

#include "Aozora.h"
#include "Cp932.h"
#include "Cp932Units.h"
#include "ExportRun.h"
#include "LogTestSupport.h"
#include "RunProgram.h"
#include "TimingScale.h"
#include "ZipWriter.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using kesto::testing::TempDir;

// Reads in binary so that CR, LF and NUL bytes come back as stored. A file that cannot be opened
// gives an empty string, just as an empty file does, so a test that must tell the two apart asks
// fs::exists.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at LF only, so a CR before it stays on the line. A final LF adds no empty entry:
// "a\n\nb\n" gives "a", "" and "b", and empty text gives no entries at all.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The logs a round trip runs over: real text wrapped as a session, and bytes of every kind.
std::vector<std::pair<std::string, std::string>> roundTripLogs() {
    std::vector<std::pair<std::string, std::string>> logs;
    for (const char* name : {"1872_ruby.txt", "45630_txt_23610.txt", "113_ruby_995.txt"}) {
        // A text that comes back empty is left out of the list, and the round trips then run over
        // the logs made below.
        const QByteArray text = kesto::testing::readAozora(name);
        if (!text.isEmpty())
            logs.emplace_back(name, " PCVAN\r\n" + text.toStdString() + "\r\nLOG OUT\r\n");
    }
    // The seed is fixed, so each run sees the same noise and a failure can be repeated.
    std::mt19937 random(20261220);
    std::string noise = " PCVAN\r\n";
    // At least one byte in seven is a CR, which keeps the noise rich in line ends. The others take
    // any value from 0 to 255, so NUL, LF, stray lead bytes and valid pairs all turn up.
    for (int i = 0; i < 40000; ++i)
        noise += static_cast<char>(random() % 7 == 0 ? '\r' : random() % 256);
    logs.emplace_back("random bytes", noise);
    std::string special = "\x81\x96\x81\x96\x81\x96\x81\x96\x81\x40 ONE\r\n"; // ＊＊＊＊　 ONE
    special += std::string(300, 'x') + "\r\n";                                // cut at 255
    special += "x\ny\x01\x1b\x7f\ttab\r\n";                                   // LF, controls
    special += "\xEB\x81 \x81\x30 \xF0\x40 \x81\x60 \xED\x40 \x81\r\n";       // units of every kind
    logs.emplace_back("special", special);
    return logs;
}

// What a test needs after an export: the summary to judge it by, and the folder to read the
// written files from.
struct Exported {
    kesto::ExportSummary summary;
    fs::path folder;
    // One "path: text" line per failure, streamed into the assertions so that a failed export says
    // which log went wrong.
    std::string failures() const {
        std::string text;
        for (const kesto::ExportFailure& failure : summary.failures)
            text += failure.path + ": " + failure.text + "\n";
        return text;
    }
};

// Exports whole files into the folder `into` below the test's own. Whatever runExport throws
// passes through to the caller, which the test of a folder that already has files relies on. Two
// exports in one test need different `into` names or the force option, since a filled folder is
// refused.
Exported exportAll(const TempDir& dir, const std::vector<std::string>& files,
                   kesto::ExportOptions options, const std::string& into = "out") {
    kesto::ExportRequest request;
    // No member name is given: the path is the log itself, not an archive that holds it.
    for (const std::string& file : files)
        request.logs.push_back({file, std::nullopt});
    request.target = dir.path(into);
    request.options = options;
    // Being const, the flag stays false, so no export made through this helper is cancelled.
    const std::atomic<bool> cancel{false};
    // The reader leaves the index and the stop flag unused, as these logs are small and are read
    // in one go.
    const auto read = [](std::size_t, const kesto::LogSource& source, const std::atomic<bool>&) {
        return kesto::readFileSource(source);
    };
    return {kesto::runExport(request, read, {}, cancel), request.target};
}

// report.tsv's unit rows by log, line and column, with the character written (U+XXXX) or
// "〓" for an undecodable unit.
using UnitRows = std::map<std::tuple<std::string, int, int>, std::string>;
// Each row is cut at its tabs: kind, log, line, column, bytes and, for the kinds with a character,
// that character. The row "one-way, LOG, 2, 1, ED 40, U+7E8A" becomes the key {LOG, 2, 1} with the
// value "U+7E8A". Line and column count from 1, and the column counts bytes. Rows of other kinds
// are passed over.
UnitRows unitRows(const std::string& report) {
    UnitRows rows;
    for (const std::string& row : splitLines(report)) {
        std::vector<std::string> fields;
        std::istringstream in(row);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        // An undecodable row ends after its bytes and has no sixth field, so the mark written in
        // its place, U+3013, is filled in here.
        if (fields[0] == "undecodable")
            rows[{fields[1], std::stoi(fields[2]), std::stoi(fields[3])}] = "U+3013";
        else if (fields[0] == "jis-form" || fields[0] == "one-way")
            rows[{fields[1], std::stoi(fields[2]), std::stoi(fields[3])}] = fields[5];
    }
    return rows;
}

// Takes the "U+XXXX" form of the report: substr(2) drops the "U+" and the rest is read as
// hexadecimal, so "U+301C" gives 0x301C. Going through UCS-4 also lets a character above U+FFFF
// become its two UTF-16 units.
QString fromCodePoint(const std::string& uPlus) {
    const char32_t c = static_cast<char32_t>(std::stoul(uPlus.substr(2), nullptr, 16));
    return QString::fromUcs4(&c, 1);
}

// Writes the round-trip logs to disk afresh for each test, so that the exporter and the checks
// both start from the same stored files.
class ExportRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // Files are named log1.LOG, log2.LOG and so on in list order. When a text is left out the
        // later numbers move down, so a number does not stand for a particular log.
        int number = 0;
        for (const auto& log : roundTripLogs())
            files.push_back(dir.write("log" + std::to_string(++number) + ".LOG", log.second));
    }
    TempDir dir;
    std::vector<std::string> files;
};

TEST_F(ExportRoundTrip, JsonLinesRebuildTheStoredLinesByteForByte) {
    const Exported exported = exportAll(dir, files, {kesto::ExportFormat::JsonLines});
    ASSERT_TRUE(exported.summary.failures.empty()) << exported.failures();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // The expected lines come from loading the original file again, not from anything the
        // export returned.
        kesto::Log log;
        log.load(file);
        const std::string name = fs::path(file).filename().string();
        const auto objects = splitLines(fileText(exported.folder / (name + ".jsonl")));
        // One head object comes first and then one object per line, so objects[n] belongs to line
        // n. This is an ASSERT because the loop below indexes by that count.
        ASSERT_EQ(objects.size(), static_cast<std::size_t>(log.lineCount()) + 1);
        const QJsonObject head =
            QJsonDocument::fromJson(QByteArray::fromStdString(objects[0])).object();
        EXPECT_EQ(head["type"].toString(), "log");
        EXPECT_EQ(head["size"].toInteger(), static_cast<qint64>(fs::file_size(file)));
        for (int n = 1; n <= log.lineCount(); ++n) {
            const QJsonObject line =
                QJsonDocument::fromJson(
                    QByteArray::fromStdString(objects[static_cast<std::size_t>(n)]))
                    .object();
            // Stops at the first object out of step, since each later comparison would then be
            // against the wrong line.
            ASSERT_EQ(line["line"].toInt(), n);
            EXPECT_EQ(line["title"].toInt(), log.titleOfLine(n)) << "line " << n;
            // The stored bytes travel as Base64, so even bytes that decode to no character can be
            // compared exactly.
            const QByteArray bytes = QByteArray::fromBase64(line["bytes"].toString().toLatin1());
            ASSERT_EQ(bytes.toStdString(), std::string(log.line(n))) << "line " << n;
        }
    }
}

// Encoding the text again gives the stored bytes everywhere but at the report's rows, and at
// each of those exactly what the row says was written.
TEST_F(ExportRoundTrip, TextEncodesBackToTheStoredBytesExceptAtTheReportsRows) {
    // Each pass writes to its own folder, "plain" or "jis", because the second export would be
    // refused in a folder that already has files.
    for (const bool jisForms : {false, true}) {
        SCOPED_TRACE(jisForms ? "JIS forms" : "as on screen");
        const Exported exported = exportAll(
            dir, files, {kesto::ExportFormat::Text, false, jisForms}, jisForms ? "jis" : "plain");
        ASSERT_TRUE(exported.summary.failures.empty()) << exported.failures();
        // These are the only places where the text may encode to something other than the stored
        // bytes.
        const UnitRows rows = unitRows(fileText(exported.folder / "report.tsv"));
        for (const std::string& file : files) {
            kesto::Log log;
            log.load(file);
            const std::string name = fs::path(file).filename().string();
            const std::string text = fileText(exported.folder / (name + ".txt"));
            // Byte offset in the exported text at which the current stored line begins.
            std::size_t at = 0;
            for (int n = 1; n <= log.lineCount(); ++n) {
                const std::string_view stored = log.line(n);
                // A stored line spans one text line per LF byte it holds, plus one.
                std::size_t end = at;
                // Steps past one LF per pass. For a stored "x\ny" the count is 1 + 1 = 2: in the
                // text "x\ny\n" the first pass moves `end` to 2 and the second to 4, so the whole
                // stored line is taken.
                for (std::size_t breaks = std::count(stored.begin(), stored.end(), '\n') + 1;
                     breaks; --breaks)
                    end = text.find('\n', end) + 1;
                // The last LF found ends the line in the export and is not part of the stored
                // bytes, hence the - 1.
                const QString line = QString::fromUtf8(text.substr(at, end - at - 1));
                at = end;
                QByteArray expected;
                // Builds the expected bytes unit by unit, because a report row replaces a whole
                // unit, be it one byte or two.
                for (std::size_t unit = 0; unit < stored.size();) {
                    const std::size_t length = kesto::unitLength(stored, unit);
                    // Offsets count from 0 and report columns from 1. In "a EB 81 z", written
                    // without the spaces, the pair starts at offset 1 and is looked up as column
                    // 2.
                    const auto row = rows.find({file, n, static_cast<int>(unit + 1)});
                    expected +=
                        row == rows.end()
                            ? QByteArray(stored.data() + unit, static_cast<qsizetype>(length))
                            : kesto::encodeCp932(fromCodePoint(row->second)).bytes;
                    unit += length;
                }
                // The encoding must succeed as a whole: a character in the text with no CP932 form
                // fails here, before any bytes are compared.
                const kesto::Cp932Encoding encoded = kesto::encodeCp932(line);
                ASSERT_TRUE(encoded.ok()) << file << " line " << n;
                // Compared as spaced hex so that a failure prints readable byte values instead of
                // broken text.
                ASSERT_EQ(encoded.bytes.toHex(' ').toStdString(), expected.toHex(' ').toStdString())
                    << file << " line " << n;
            }
            // The stored lines must use up the text exactly, so extra output after the last line
            // fails too.
            EXPECT_EQ(at, text.size());
        }
    }
}

// What a reader of the page sees, through a real HTML parser, is each stored line as the
// screen shows it; nothing in a log becomes markup.
TEST_F(ExportRoundTrip, PagesShowTheStoredLinesAsTheScreenDoes) {
    const Exported exported = exportAll(dir, files, {kesto::ExportFormat::Html});
    ASSERT_TRUE(exported.summary.failures.empty()) << exported.failures();
    EXPECT_TRUE(fs::is_regular_file(exported.folder / "index.html"));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string name = fs::path(file).filename().string();
        // The page is parsed in a separate Python process, so the exporter's own idea of escaping
        // is not used to check itself.
        const kesto::testing::ProgramOutput parsed = kesto::testing::runProgram(
            {PYTHON3, HTML_TEXT_SCRIPT, (exported.folder / (name + ".html")).string()},
            dir.path("parsed"), dir.path("parse-errors"));
        ASSERT_EQ(parsed.exit, 0) << parsed.err;
        kesto::Log log;
        log.load(file);
        QString expected;
        for (int n = 1; n <= log.lineCount(); ++n) {
            QString line = kesto::decodeCp932(log.line(n));
            // Replacement characters and the private use range U+E000 to U+F8FF both appear as 〓
            // (U+3013), so the expected text is mapped the same way before comparing.
            for (QChar& c : line)
                if (c == QChar(0xFFFD) || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF))
                    c = QChar(0x3013);
            expected += line + '\n';
        }
        QString seen = QString::fromUtf8(parsed.out);
        // The script's output can hold lines made of a NUL and the word "section", which are no
        // part of the log; they are taken out before the comparison.
        seen.remove(QString(QChar(0)) + QStringLiteral("section\n"));
        EXPECT_EQ(seen.toStdString(), expected.toStdString());
    }
}

// Each kind of unit, as text, with and without the JIS forms, and its report row.
struct UnitCase {
    const char* name;
    std::string line;
    bool jisForms;
    std::string text;      // UTF-8
    std::string reportRow; // "" for none
};

class ExportUnits : public ::testing::TestWithParam<UnitCase> {};

// Exports to a named file instead of a folder, then checks the text and, beside it, the report.
TEST_P(ExportUnits, AreWrittenAndReportedAsTheyAre) {
    const UnitCase& c = GetParam();
    TempDir dir;
    const std::string log = dir.write("u.LOG", "LOG OUT\r\n" + c.line + "\r\n");
    kesto::ExportRequest request;
    request.logs.push_back({log, std::nullopt});
    request.target = dir.path("u.txt");
    // With this set the target is the text file's own path, and a report goes next to it as
    // report.tsv.
    request.targetIsFile = true;
    request.options = {kesto::ExportFormat::Text, false, c.jisForms};
    const std::atomic<bool> cancel{false};
    const auto summary = kesto::runExport(
        request,
        [](std::size_t, const kesto::LogSource& s, const std::atomic<bool>&) {
            return kesto::readFileSource(s);
        },
        {}, cancel);
    ASSERT_TRUE(summary.failures.empty());
    // The log's CR LF line ends come out as a single LF.
    EXPECT_EQ(fileText(dir.path("u.txt")), "LOG OUT\n" + c.text + "\n");
    // A single file gets a report only when there is something to report.
    if (c.reportRow.empty()) {
        EXPECT_FALSE(fs::exists(dir.path("report.tsv")));
    } else {
        const auto rows = splitLines(fileText(dir.path("report.tsv")));
        ASSERT_FALSE(rows.empty());
        // The table cannot know the temporary path, so its rows say LOG. Searching with a tab on
        // each side matches the whole field, five characters in all, and the real path takes its
        // place between new tabs.
        std::string expected = c.reportRow;
        expected.replace(expected.find("\tLOG\t"), 5, "\t" + log + "\t");
        EXPECT_EQ(rows[0], expected);
    }
}

// Some bytes appear twice to show what the option changes: 81 60 gives ～ and no row as on screen,
// but 〜 and a jis-form row with the JIS forms. In StrayLead, 30 cannot follow 81 as a trail byte,
// so 81 alone is undecodable and the "0" survives. The case names become test names, so they must
// be letters, digits or underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportUnits,
    ::testing::Values(
        UnitCase{"Ascii", "abc\\x", false, "abc\\x", ""},
        UnitCase{"PairWithoutCharacter", "a\xEB\x81z", false, "a〓z",
                 "undecodable\tLOG\t2\t2\tEB 81"},
        UnitCase{"CutLeadByte", "a\x81", false, "a〓", "undecodable\tLOG\t2\t2\t81"},
        UnitCase{"StrayLead", "\x81\x30", false, "〓0", "undecodable\tLOG\t2\t1\t81"},
        UnitCase{"UserDefined", "\xF0\x40", false, "〓", "undecodable\tLOG\t2\t1\tF0 40"},
        UnitCase{"WaveDashAsOnScreen", "\x81\x60", false, "～", ""},
        UnitCase{"WaveDashJis", "\x81\x60", true, "〜", "jis-form\tLOG\t2\t1\t81 60\tU+301C"},
        UnitCase{"DashJis", "\x81\x5C", true, "—", "jis-form\tLOG\t2\t1\t81 5C\tU+2014"},
        UnitCase{"MinusJis", "\x81\x7C", true, "−", "jis-form\tLOG\t2\t1\t81 7C\tU+2212"},
        UnitCase{"NecSelectedIbm", "\xED\x40", false, "纊", "one-way\tLOG\t2\t1\tED 40\tU+7E8A"},
        UnitCase{"HalfWidthKana", "\xB1", false, "ｱ", ""},
        UnitCase{"ControlsKept", "a\x01\x1b\x7f", false, "a\x01\x1b\x7f", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Log and file names, and lines, that would be markup or paths if taken as they are.
TEST(ExportHostile, NamesAndLinesStayText) {
    using namespace std::string_literals;
    TempDir dir;
    // The s suffix matters: the text holds a NUL, and a plain C string would end there and lose
    // the rest.
    const std::string hostile = "LOG OUT\r\n<script>alert(1)</script>\r\n"
                                "\"><img src=x onerror=alert(1)>\r\na\0b\r\n&amp; '\r\n"s;
    std::vector<std::string> files;
    files.push_back(dir.write("<script>.LOG", hostile));
    // A line feed is valid in a file name here, but must come out as "_x0A" in the exported name.
    files.push_back(dir.write("line\nbreak.LOG", hostile));
    files.push_back(dir.write("\x83\x8d\x83\x4f.LOG", hostile)); // ログ.LOG in CP932 bytes
    // The exported name gets "_" in place of the first dot, so the page does not become a hidden
    // file.
    files.push_back(dir.write("..LOG", hostile));
    const Exported exported = exportAll(dir, files, {kesto::ExportFormat::Html});
    ASSERT_TRUE(exported.summary.failures.empty()) << exported.failures();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(exported.folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order. The sort goes by byte value, so "<" comes first and
    // the UTF-8 bytes of ログ last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"<script>.LOG.html", "_.LOG.html", "index.html",
                                        "line_x0Abreak.LOG.html", "report.tsv", "ログ.LOG.html"}));
    for (const std::string& name : names) {
        if (!name.ends_with(".html"))
            continue;
        SCOPED_TRACE(name);
        const kesto::testing::ProgramOutput parsed = kesto::testing::runProgram(
            {PYTHON3, HTML_TEXT_SCRIPT, (exported.folder / name).string()}, dir.path("parsed"),
            dir.path("parse-errors"));
        EXPECT_EQ(parsed.exit, 0) << "the page holds an active element: " << parsed.err;
        // The index still has to parse without an active element, but it does not hold the log's
        // lines.
        if (name == "index.html")
            continue;
        // The parser must hand the log's markup back as plain text, with the NUL shown as U+2400.
        // The literal is split after \x80 because a "b" straight after it would be read as another
        // hex digit.
        EXPECT_NE(parsed.out.find(
                      "<script>alert(1)</script>\n\"><img src=x onerror=alert(1)>\na\xE2\x90\x80"
                      "b\n&amp; '"),
                  std::string::npos);
    }
    // Nothing was written outside the folder.
    std::size_t beside = 0;
    // The parser's own output files, "parsed" and "parse-errors", are left out of the count. With
    // four logs the total must be 5: the logs and the folder "out".
    for (const auto& entry : fs::directory_iterator(dir.folder()))
        beside += !entry.path().filename().string().starts_with("parse");
    EXPECT_EQ(beside, files.size() + 1) << "only the logs and the export folder";
}

TEST(ExportSafety, AFolderWithFilesIsRefusedUnlessForcedAndLinksAreNotFollowed) {
    TempDir dir;
    const std::string log = dir.write("a.LOG", "LOG OUT\r\n");
    const std::string outside = dir.write("outside", "keep");
    fs::create_directory(dir.path("out"));
    // The link sits at the very name the export would give this log's text, so writing through it
    // would overwrite the file outside.
    fs::create_symlink(outside, dir.path("out/a.LOG.txt"));
    const Exported refused = [&] {
        try {
            return exportAll(dir, {log}, {kesto::ExportFormat::Text});
        } catch (const std::exception& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "フォルダ " + dir.path("out") + " には既にファイルがあります");
            return Exported{};
        }
    }();
    // The refusal must come before any write, so the link's target still has its old content.
    EXPECT_EQ(fileText(outside), "keep");
    // Force lifts the refusal of the filled folder, but not the rule on links: the log whose
    // output name is a link ends as a single failure in the summary, and nothing is thrown.
    kesto::ExportOptions forced{kesto::ExportFormat::Text};
    forced.force = true;
    const Exported exported = exportAll(dir, {log}, forced);
    ASSERT_EQ(exported.summary.failures.size(), 1u);
    EXPECT_EQ(exported.summary.failures[0].text,
              "ファイル " + dir.path("out/a.LOG.txt") + " を作成できません");
    EXPECT_EQ(fileText(outside), "keep") << "the link was not followed";
}

// A member that inflates to tens of megabytes takes a good part of a second to read: a cancel
// must end its read part way, and nothing of it is written.
TEST(ExportCancel, StopsPartWayThroughALargeMember) {
    TempDir dir;
    // A fixed seed and varied text give the same member each run, and one that does not shrink to
    // almost nothing as a repeated line would.
    std::mt19937 random(20261221);
    std::string member = " PCVAN\r\n";
    member.reserve(48u << 20);
    // Each pass adds 70 characters from "0" to "z" and a CR LF, 72 bytes in all, until the member
    // has reached 48 MiB (50,331,648 bytes).
    while (member.size() < (48u << 20)) {
        for (int i = 0; i < 70; ++i)
            member += static_cast<char>('0' + random() % 75);
        member += "\r\n";
    }
    const std::string zip = dir.path("BIG.ZIP");
    kesto::testing::writeZip(zip, {{"BIG.LOG", member}});

    kesto::ExportRequest request;
    request.logs.push_back({zip, std::string("BIG.LOG")});
    request.target = dir.path("out");
    request.options = {kesto::ExportFormat::Text};
    // Both flags cross threads, so they are atomic. `bytesRead` and `summary` are plain because
    // this thread looks at them only after the join.
    std::atomic<bool> cancel{false};
    std::atomic<bool> reading{false};
    std::size_t bytesRead = 0;
    // Unlike the readers in the other tests, this one passes the stop flag on, which is what lets
    // the read end part way. It sets `reading` first, so the main thread knows the read is about
    // to start.
    const kesto::ReadSource read = [&](std::size_t, const kesto::LogSource& source,
                                       const std::atomic<bool>& stop) {
        reading = true;
        kesto::SourceBytes bytes = kesto::readSourceBytes(source, 0, &stop);
        bytesRead = bytes.bytes.size();
        return bytes;
    };
    kesto::ExportSummary summary;
    // The export runs on its own thread because runExport blocks until it ends, and the cancel has
    // to come from outside it.
    std::thread exporting([&] { summary = kesto::runExport(request, read, {}, cancel, 1); });
    while (!reading)
        std::this_thread::yield();
    // A short wait, so that the cancel arrives while the member is being read and not before the
    // read has begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The time is taken before the flag is set, so the measured span covers the whole way from the
    // cancel to the export's return.
    const auto cancelled = std::chrono::steady_clock::now();
    cancel = true;
    exporting.join();
    const auto took = std::chrono::steady_clock::now() - cancelled;

    EXPECT_LT(took, std::chrono::milliseconds(100 * kesto::testing::TimingScale));
    EXPECT_LT(bytesRead, member.size()) << "the read went on to the member's end";
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.logs, 0u);
    EXPECT_TRUE(summary.failures.empty());
    std::size_t written = 0;
    // A cancelled export may not have made the folder at all, which is fine; if it exists, it may
    // hold folders but no regular file.
    if (fs::exists(dir.path("out")))
        for (const auto& entry : fs::recursive_directory_iterator(dir.path("out")))
            written += entry.is_regular_file();
    EXPECT_EQ(written, 0u);
}

// kesto-index --verify on a sound package, and on one damaged in each way.
struct Damage {
    const char* name;
    std::function<void(const fs::path& bag)> damage;
    std::string errorRow; // a row the check must print
};

class VerifyBag : public ::testing::TestWithParam<Damage> {};

// Makes a package with the real program, checks that it verifies, damages it in one way and
// verifies again.
TEST_P(VerifyBag, ReportsEachProblemAndFails) {
    TempDir dir;
    const std::string logs = dir.path("logs");
    // The folder must exist before the two logs are written into it.
    fs::create_directory(logs);
    dir.write("logs/a.LOG", " PCVAN\r\n91/01/03 12:00\r\nLOG OUT\r\n");
    dir.write("logs/b.LOG", "LOG OUT\r\nbye\r\n");
    const std::string bag = dir.path("bag");
    const kesto::testing::ProgramOutput made = kesto::testing::runProgram(
        {KESTO_INDEX, "--export", "jsonl", "--output", bag, "--bag", logs}, dir.path("o"),
        dir.path("e"));
    ASSERT_EQ(made.exit, 0) << made.err;
    // The package must pass before it is touched; otherwise the later failure could not be put
    // down to the damage.
    const kesto::testing::ProgramOutput sound =
        kesto::testing::runProgram({KESTO_INDEX, "--verify", bag}, dir.path("o"), dir.path("e"));
    ASSERT_EQ(sound.exit, 0) << sound.err;
    EXPECT_TRUE(sound.out.starts_with("verified\t5\t")) << sound.out;
    // The only dated line in the two logs is 91/01/03, so the range starts and ends on the same
    // day.
    EXPECT_NE(fileText(fs::path(bag) / "bag-info.txt").find("1991-01-03 to 1991-01-03"),
              std::string::npos);

    GetParam().damage(bag);
    const kesto::testing::ProgramOutput damaged =
        kesto::testing::runProgram({KESTO_INDEX, "--verify", bag}, dir.path("o"), dir.path("e"));
    EXPECT_EQ(damaged.exit, 1);
    EXPECT_EQ(damaged.out, "");
    // The row has only to be among those printed, as one damage can cause several: a changed
    // Payload-Oxum also alters bag-info.txt, whose checksum then no longer matches.
    EXPECT_NE(damaged.err.find(GetParam().errorRow), std::string::npos) << damaged.err;
}

// Append mode creates a file that is not there yet, so this serves both to lengthen a file and to
// add an extra one.
void append(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, VerifyBag,
    ::testing::Values(
        Damage{"ChangedByte",
               [](const fs::path& bag) {
                   // Opened for reading and writing together, since writing alone would empty the
                   // file. Putting "X" at offset 1 turns " PCVAN" into " XCVAN" and leaves the
                   // size as it was, so only a checksum can tell.
                   std::fstream file(bag / "data/original/a.LOG",
                                     std::ios::in | std::ios::out | std::ios::binary);
                   file.seekp(1);
                   file.put('X');
               },
               "error\tdata/original/a.LOG\tチェックサムが一致しません。"},
        Damage{"MissingFile",
               [](const fs::path& bag) { fs::remove(bag / "data/jsonl/b.LOG.jsonl"); },
               "error\tdata/jsonl/b.LOG.jsonl\tファイルがありません。"},
        Damage{"ExtraFile", [](const fs::path& bag) { append(bag / "data/extra.txt", "x"); },
               "error\tdata/extra.txt\tマニフェストにないファイルです。"},
        Damage{"WrongOxum",
               [](const fs::path& bag) {
                   std::string bagInfo = fileText(bag / "bag-info.txt");
                   // The label is 14 characters long with its colon and space, so `at` is the
                   // first digit of the byte total. A "1" put there turns a total of 500 into 1500
                   // and leaves the file count after the dot alone.
                   const std::size_t at = bagInfo.find("Payload-Oxum: ") + 14;
                   bagInfo.insert(at, "1");
                   std::ofstream(bag / "bag-info.txt", std::ios::binary) << bagInfo;
               },
               "error\tbag-info.txt\tPayload-Oxum が一致しません"},
        Damage{"ChangedTagFile",
               [](const fs::path& bag) { append(bag / "bag-info.txt", "Contact-Name: x\n"); },
               "error\tbag-info.txt\tチェックサムが一致しません。"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
