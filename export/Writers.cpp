// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Writers.h"

#include "DisplayText.h"
#include "TitleKind.h"

#include <cstring>
#include <ctime>
#include <functional>

namespace kesto {

namespace {

// Turns one log into the bytes of a text, HTML or JSON Lines export, and lists several exports on
// an HTML index page. exportedBytes picks the writer by format. Each writer converts the stored
// lines to UTF-8 one at a time, adds its own framing, and tells the report of noted units and cut
// lines on the way, with reportCutLog last. HTML and JSON Lines walk the parts that exportParts
// makes; text walks the line range directly. The result is built whole in memory and returned.
ConversionOptions conversionFor(const ExportOptions& options, bool pictures) {
    return {options.jisForms, pictures};
}

// Converts stored line `number`, telling the report of its units and of a cut.
std::string convertLine(const ExportedLog& exported, int number, const ConversionOptions& options,
                        ExportReport& report,
                        std::vector<std::pair<std::size_t, UnitNote>>* marks) {
    std::string out;
    // The callback may measure `out` because the conversion appends what it has buffered before
    // each note, so `out` then ends with the unit just written. For "ab" and an undecodable unit,
    // `out` holds 5 bytes and the mark is 2, where the "〓" starts.
    appendLineAsUtf8(exported.log->line(number), options, out, [&](const UnitNote& note) {
        report.unit(exported.shownPath, number, note);
        if (marks && note.kind == UnitNote::Kind::Undecodable)
            marks->emplace_back(out.size() - 3, note); // "〓" is three bytes of UTF-8
    });
    if (exported.log->lineCut(number))
        report.cutLine(exported.shownPath, number);
    return out;
}

// A log whose lines were cut off is reported only by an export that reaches its last loaded line;
// one entry from the middle misses nothing by it.
void reportCutLog(const ExportedLog& exported, ExportReport& report) {
    if (exported.loaded.linesCut && exported.range.last == exported.log->lineCount())
        report.cutLog(exported.shownPath, exported.log->lineCount());
}

// The time is given in the zone of the machine that exports, with its offset, so the same file can
// yield different text elsewhere for the same moment.
std::string isoTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string iso = text;
    // ISO 8601 writes the offset as +09:00.
    if (iso.size() >= 5)
        iso.insert(iso.size() - 2, ":");
    return iso;
}

std::string decodedDisplay(std::string_view cp932, const ExportOptions& options) {
    // No note callback is passed: the contents list is an extra copy of title text, and its units
    // would otherwise be reported besides those of the log's lines.
    std::string out;
    appendLineAsUtf8(cp932, conversionFor(options, true), out);
    return out;
}

// The line's UTF-8 with every undecodable unit marked, HTML-escaped.
void appendHtmlLine(const std::string& utf8,
                    const std::vector<std::pair<std::size_t, UnitNote>>& marks, std::string& out) {
    // `done` is the first byte of `utf8` not yet written. Marks must be in ascending order, as
    // convertLine collects them, or `at - done` would wrap around. With "ab〓c" and a mark at 2,
    // "ab" is escaped, the span replaces bytes 2 to 4, `done` becomes 5 and "c" follows after the
    // loop.
    std::size_t done = 0;
    for (const auto& [at, note] : marks) {
        appendHtmlEscaped(std::string_view(utf8).substr(done, at - done), out);
        // The hex text needs no escaping: it holds only digits, A to F and spaces.
        out += "<span class=\"undecodable\" title=\"" + hexBytes(note.bytes) + "\">〓</span>";
        done = at + 3;
    }
    appendHtmlEscaped(std::string_view(utf8).substr(done), out);
}

// Shared by htmlExport and htmlIndex. It stops inside the head element, so the caller must add the
// title and close the head. The policy blocks scripts, images and other loads and allows only
// inline styles; a page that gains any such content needs the policy changed too.
constexpr std::string_view PageHead = R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; img-src 'none'; script-src 'none'; form-action 'none'; base-uri 'none'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<style>
body { font-family: sans-serif; margin: 1em 2em; color: #111; background: #fff; }
pre { font-family: "MS Gothic", "ＭＳ ゴシック", "IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "Osaka-Mono", monospace; white-space: pre; tab-size: 8; line-height: 1.35; overflow-x: auto; }
h2 { font-family: "MS Gothic", "ＭＳ ゴシック", "IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "Osaka-Mono", monospace; font-size: 1em; white-space: pre-wrap; border-top: 1px solid #999; padding-top: .5em; }
.undecodable { background: #fcc; }
nav ol { padding-left: 3em; }
table { border-collapse: collapse; }
td, th { border: 1px solid #999; padding: .2em .6em; text-align: left; }
td.number { text-align: right; }
</style>
)";

} // namespace

// Both quotes are escaped as well, so the result fits in an attribute value, as htmlIndex uses it
// for href. Comparing single bytes works on UTF-8 because the bytes of a longer character are all
// 0x80 or above.
void appendHtmlEscaped(std::string_view utf8, std::string& out) {
    // Runs of plain text are copied whole: most of a log holds none of the five characters.
    std::size_t done = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const char* reference = nullptr;
        switch (utf8[at]) {
        case '&':
            reference = "&amp;";
            break;
        case '<':
            reference = "&lt;";
            break;
        case '>':
            reference = "&gt;";
            break;
        case '"':
            reference = "&quot;";
            break;
        case '\'':
            reference = "&#39;";
            break;
        default:
            continue;
        }
        out.append(utf8.data() + done, at - done);
        out += reference;
        done = at + 1;
    }
    out.append(utf8.data() + done, utf8.size() - done);
}

void appendJsonString(std::string_view utf8, std::string& out) {
    static constexpr char Digits[] = "0123456789abcdef";
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += Digits[byte >> 4];
            out += Digits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string base64(std::string_view bytes) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += Alphabet[v >> 18];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += Alphabet[v & 63];
    }
    // One or two bytes may remain; the missing low bits count as zero and "=" fills the group. The
    // single byte "M" (0x4D) gives the values 19 and 16, so "TQ==".
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += Alphabet[v >> 18];
        out += Alphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += Alphabet[v >> 18];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<ExportPart> exportParts(const ExportedLog& exported) {
    std::vector<ExportPart> parts;
    const Log& log = *exported.log;
    const LineRange range = exported.range;
    // Without titles this lies one past the last line, so the whole range falls into the leading
    // part.
    const int firstTitleLine =
        log.titleCount() > 0 ? log.titleExtent(1).first : log.lineCount() + 1;
    if (range.first < firstTitleLine)
        parts.push_back({0, {range.first, std::min(range.last, firstTitleLine - 1)}});
    for (int n = 1; n <= log.titleCount(); ++n) {
        const LineRange lines = log.titleExtent(n);
        const LineRange within{std::max(lines.first, range.first),
                               std::min(lines.last, range.last)};
        if (!within.empty())
            parts.push_back({n, within});
    }
    // Lines of titles past the listed ones belong to the last listed entry's tail as the
    // store cuts them: nothing is left out.
    if (!parts.empty() && parts.back().lines.last < range.last && log.titleCount() > 0 &&
        parts.back().titleNumber == log.titleCount())
        parts.back().lines.last = range.last;
    return parts;
}

std::string textExport(const ExportedLog& exported, const ExportOptions& options,
                       ExportReport& report) {
    std::string out;
    const ConversionOptions conversion = conversionFor(options, false);
    const Log& log = *exported.log;
    // Japanese text grows by half in UTF-8 (two bytes become three).
    out.reserve(exported.bytes + exported.bytes / 2 + 64);
    // Declared outside the loop because noteUnit captures it by reference: each note must carry
    // the number of the line being converted at that moment.
    int number = 0;
    // One for the whole log, not one a line: the report hears of few units.
    const std::function<void(const UnitNote&)> noteUnit = [&](const UnitNote& note) {
        report.unit(exported.shownPath, number, note);
    };
    for (number = exported.range.first; number <= exported.range.last; ++number) {
        appendLineAsUtf8(log.line(number), conversion, out, noteUnit);
        if (log.lineCut(number))
            report.cutLine(exported.shownPath, number);
        // Every line gets an ending, the last one included.
        if (options.crlf)
            out += '\r';
        out += '\n';
    }
    reportCutLog(exported, report);
    return out;
}

std::string htmlExport(const ExportedLog& exported, const ExportOptions& options,
                       ExportReport& report) {
    const Log& log = *exported.log;
    const std::vector<ExportPart> parts = exportParts(exported);
    const ConversionOptions conversion = conversionFor(options, true);
    std::string out(PageHead);
    out += "<title>";
    appendHtmlEscaped(exported.shownPath, out);
    out += "</title>\n</head>\n<body>\n<h1>";
    appendHtmlEscaped(exported.shownPath, out);
    out += "</h1>\n<nav>\n<ol>\n";
    for (const ExportPart& part : parts) {
        if (part.titleNumber == 0)
            continue;
        // The explicit value keeps the log's own numbering when only some titles are exported: an
        // export of title 7 alone shows 7, not 1. The link target is the id of that title's
        // section below.
        out += "<li value=\"" + std::to_string(part.titleNumber) + "\"><a href=\"#title-" +
               std::to_string(part.titleNumber) + "\">";
        appendHtmlEscaped(decodedDisplay(log.title(part.titleNumber).displayText, options), out);
        out += "</a></li>\n";
    }
    out += "</ol>\n</nav>\n";
    std::vector<std::pair<std::size_t, UnitNote>> marks;
    for (const ExportPart& part : parts) {
        out += "<section id=\"title-" + std::to_string(part.titleNumber) + "\">\n";
        int first = part.lines.first;
        // The title's line becomes the heading only if the part starts with it. A range that
        // begins further down in the title gets no heading, and all its lines go into the pre
        // block.
        if (part.titleNumber > 0 && first == log.titleExtent(part.titleNumber).first) {
            marks.clear();
            const std::string heading = convertLine(exported, first, conversion, report, &marks);
            out += "<h2>";
            appendHtmlLine(heading, marks, out);
            out += "</h2>\n";
            ++first;
        }
        out += "<pre>";
        for (int n = first; n <= part.lines.last; ++n) {
            marks.clear();
            // `marks` is passed by reference, so it is filled before appendHtmlLine's body reads
            // it, whichever argument is evaluated first. It must be cleared for each line, since
            // its offsets belong to that line's text alone.
            appendHtmlLine(convertLine(exported, n, conversion, report, &marks), marks, out);
            out += '\n';
        }
        out += "</pre>\n</section>\n";
    }
    out += "</body>\n</html>\n";
    reportCutLog(exported, report);
    return out;
}

std::string jsonLinesExport(const ExportedLog& exported, const ExportOptions& options,
                            ExportReport& report) {
    const Log& log = *exported.log;
    std::string out = "{\"type\":\"log\",\"path\":";
    appendJsonString(exported.shownPath, out);
    // These fields describe the whole file even if the range is a single entry, so "lines" can
    // exceed the number of rows that follow.
    out += ",\"size\":" + std::to_string(exported.bytes) + ",\"modified\":\"" +
           isoTime(exported.modified) + "\",\"sha256\":\"" + exported.sha256 +
           "\",\"lines\":" + std::to_string(log.lineCount()) +
           ",\"linesCut\":" + (exported.loaded.linesCut ? "true" : "false") + "}\n";
    const ConversionOptions conversion = conversionFor(options, false);
    std::string prefix = "{\"log\":";
    appendJsonString(exported.shownPath, prefix);
    for (const ExportPart& part : exportParts(exported)) {
        // Lines before the first title carry a bare null; a real kind arrives already quoted from
        // appendJsonString.
        std::string kind = "null";
        if (part.titleNumber > 0) {
            kind.clear();
            appendJsonString(titleKindName(log.titleKind(part.titleNumber)), kind);
        }
        const std::string partFields = prefix + ",\"title\":" + std::to_string(part.titleNumber) +
                                       ",\"kind\":" + kind + ",\"line\":";
        for (int n = part.lines.first; n <= part.lines.last; ++n) {
            out += partFields + std::to_string(n) + ",\"text\":";
            appendJsonString(convertLine(exported, n, conversion, report, nullptr), out);
            // The stored bytes go along because the text cannot give them back: every undecodable
            // unit reads as the same "〓".
            out += ",\"bytes\":\"" + base64(log.line(n)) + "\"";
            // Present only on cut lines; a reader must take its absence as false.
            if (log.lineCut(n))
                out += ",\"cut\":true";
            out += "}\n";
        }
    }
    reportCutLog(exported, report);
    return out;
}

std::string exportedBytes(const ExportedLog& exported, const ExportOptions& options,
                          ExportReport& report) {
    switch (options.format) {
    case ExportFormat::Text:
        return textExport(exported, options, report);
    case ExportFormat::Html:
        return htmlExport(exported, options, report);
    case ExportFormat::JsonLines:
        return jsonLinesExport(exported, options, report);
    }
    // Reached only if the format holds none of the values above; the export is then empty and the
    // report hears nothing.
    return {};
}

std::string htmlIndex(const std::vector<IndexedExport>& logs) {
    std::string out(PageHead);
    out += "<title>KESTO</title>\n</head>\n<body>\n<h1>KESTO</h1>\n<table>\n<thead><tr>"
           "<th>ログ</th><th>行数</th><th>タイトル数</th><th>セッション数</th><th>最初の日付</th>"
           "</tr></thead>\n<tbody>\n";
    for (const IndexedExport& log : logs) {
        out += "<tr><td><a href=\"";
        appendHtmlEscaped(log.fileName, out);
        out += "\">";
        appendHtmlEscaped(log.shownPath, out);
        out += "</a></td><td class=\"number\">" + std::to_string(log.lines) +
               "</td><td class=\"number\">" + std::to_string(log.titles) +
               "</td><td class=\"number\">" + std::to_string(log.sessions) + "</td><td>";
        // An empty date simply leaves the cell empty, so each row keeps its five cells.
        appendHtmlEscaped(log.firstDate, out);
        out += "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}

} // namespace kesto
