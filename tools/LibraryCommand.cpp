// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryCommand.h"

#include "Archive.h"
#include "BufferShelf.h"
#include "CommandOutput.h"
#include "Cp932.h"
#include "IndexCallbacks.h"
#include "Library.h"

#include <QString>
#include <atomic>
#include <ctime>
#include <exception>
#include <optional>
#include <string>

namespace kesto {

namespace {

// Lists logs and their entries as tab-separated rows. Argument parsing yields the paths and the
// encoding; readLibrary then drives three callbacks: prepare turns a log into one text of rows,
// logDone writes that text and returns its buffer to the shelf, and walkFailed reports a path the
// walk could not read. The text converter, shelf and counters are locals the callbacks hold by
// reference, so they must outlive the readLibrary call. A last row gives the totals, and one
// reported failure is enough for status 1.
constexpr std::string_view LibraryUsage =
    "usage: kesto-index --library [--utf8 | --cp932] PATH...\n";

struct LibraryOptions {
    // Empty when neither option was given; the locale then decides.
    std::optional<bool> utf8;
    std::vector<std::string> paths;
};

// "--library" and the other options wherever they stand before "--"; everything else is a path.
std::optional<LibraryOptions> parseLibraryArguments(const std::vector<std::string_view>& args) {
    LibraryOptions options;
    bool optionsEnded = false;
    bool named = false;
    for (const std::string_view arg : args) {
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            options.paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--library" && !named) {
            named = true;
        } else if (arg == "--utf8" || arg == "--cp932") {
            const bool utf8 = arg == "--utf8";
            // Repeating the same option is harmless, but "--utf8 --cp932" contradicts itself and
            // is bad usage.
            if (options.utf8 && *options.utf8 != utf8)
                return std::nullopt;
            options.utf8 = utf8;
        } else {
            return std::nullopt;
        }
    }
    if (options.paths.empty())
        return std::nullopt;
    return options;
}

// Rows in one of the two forms a person can read: CP932 bytes as stored, or UTF-8.
class RowText {
public:
    // The kind names are converted once here, since every entry row prints one. They are stored in
    // the order of AllTitleKinds.
    explicit RowText(bool utf8) : m_utf8(utf8) {
        for (TitleKind kind : AllTitleKinds) {
            const std::string_view name = titleKindName(kind);
            if (utf8) {
                m_kindNames.emplace_back(name);
            } else {
                const QByteArray bytes =
                    encodeCp932(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
                        .bytes;
                m_kindNames.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            }
        }
    }

    void appendText(std::string& out, std::string_view cp932) const {
        if (m_utf8)
            appendEscapedUtf8(out, cp932);
        else
            appendEscapedBytes(out, cp932);
    }

    // The file's path is its bytes; a member's name is decoded for a UTF-8 reader.
    std::string path(const LogSource& source) const {
        std::string out = escapeBytes(source.file);
        if (source.member) {
            out += '/';
            appendEscapedBytes(out, m_utf8 ? memberNameUtf8(*source.member) : *source.member);
        }
        return out;
    }

    const std::string& kindName(TitleKind kind) const {
        // The enumerator's value is the index, so AllTitleKinds must list the kinds in the order
        // of their values, starting at 0.
        return m_kindNames[static_cast<std::size_t>(kind)];
    }

private:
    bool m_utf8;
    std::vector<std::string> m_kindNames;
};

// Local time without a zone, such as 2024-05-01T12:34:56, which is 19 characters. A time that
// cannot be converted gives an empty field instead of an error.
std::string localTime(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&time, &local))
        return {};
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text, length);
}

// Writes `path` and `text` unescaped; callers pass a path that is already escaped.
void report(std::string_view kind, const std::string& path, std::string_view text) {
    std::string line(kind);
    line += '\t';
    line += path;
    line += '\t';
    line += text;
    line += '\n';
    writeTo(stderr, line);
}

// One "log" row of seven fields, then an "entry" row of eight for each title. The escaped path is
// made once and copied into every row.
void appendLogRows(std::string& out, const LibraryLog& log, const RowText& text) {
    const std::string path = text.path(log.source);
    out += "log\t" + path + "\t" + std::to_string(log.bytes) + "\t" + localTime(log.modified) +
           "\t" + std::to_string(log.lines) + "\t" + std::to_string(log.entries.size()) + "\t" +
           std::to_string(log.sessions) + "\n";
    for (const LibraryEntry& entry : log.entries) {
        out += "entry\t";
        out += path;
        out += '\t';
        appendNumber(out, entry.titleNumber);
        out += '\t';
        out += text.kindName(entry.kind);
        out += '\t';
        // An entry without a date leaves the field empty but keeps both tabs, so the later columns
        // do not shift.
        if (entry.date)
            text.appendText(out, entry.date->text);
        out += '\t';
        appendNumber(out, entry.lines.first);
        out += '\t';
        appendNumber(out, entry.lines.last);
        out += '\t';
        text.appendText(out, entry.displayText);
        out += '\n';
    }
}

} // namespace

int runLibraryCommand(const std::vector<std::string_view>& args) {
    const std::optional<LibraryOptions> options = parseLibraryArguments(args);
    if (!options) {
        // Written with fwrite and not writeTo, which throws: this stands outside the try block.
        std::fwrite(LibraryUsage.data(), 1, LibraryUsage.size(), stderr);
        return ExitUsage;
    }
    const RowText text(options->utf8.value_or(localeIsUtf8()));
    try {
        bool failed = false;
        std::size_t logs = 0;
        // Atomic because prepare adds to it on several workers, while the log count changes only
        // where the rows are written.
        std::atomic<std::size_t> entries{0};
        BufferShelf buffers(RowBuffersBudget, LargestRowBufferKept);
        LibraryCallbacks callbacks;
        callbacks.walkFailed = [&](const std::string& path, const std::string& errorText) {
            failed = true;
            report("error", escapeBytes(path), errorText + "。");
        };
        callbacks.logDone = [&](LibraryLog&& log) {
            if (log.failure) {
                failed = true;
                flush(stdout); // keep the error beside the log's place in the output
                report("error", text.path(log.source), *log.failure + "。");
                return;
            }
            if (log.linesCut || log.titlesCut) {
                // Stdout is buffered, so the rows of earlier logs are pushed out before the
                // notice; it then stands just ahead of this log's own rows.
                flush(stdout);
                if (log.linesCut)
                    report("notice", text.path(log.source), LineTableFullNotice);
                if (log.titlesCut)
                    report("notice", text.path(log.source), TitleTableFullNotice);
            }
            // Failed logs have returned above, so the total counts only logs whose rows are
            // written.
            ++logs;
            for (std::string& rows : log.prepared) {
                writeTo(stdout, rows);
                buffers.giveBack(std::move(rows));
            }
        };
        // The rows are made on the workers; this thread only writes them, in walk order, and
        // hands their buffers back to be filled again.
        callbacks.prepare = [&text, &buffers, &entries](LibraryLog& log) {
            // Leaves `prepared` empty; logDone reports the failure and writes no rows for this
            // log.
            if (log.failure)
                return;
            log.prepared.push_back(buffers.take());
            appendLogRows(log.prepared.front(), log, text);
            // Must come before the swap below, which leaves the entries empty.
            entries += log.entries.size();
            // Given back here, where they were made: given back on the writing thread, each of
            // a hundred thousand texts would wait for the heap of the worker that made it.
            std::vector<LibraryEntry>().swap(log.entries);
        };
        const std::atomic<bool> cancel{false};
        readLibrary(options->paths, callbacks, cancel);
        // Printed even after failures, with the totals of what was listed; only the exit status
        // and the error rows tell them apart.
        writeTo(stdout,
                "logs\t" + std::to_string(logs) + "\t" + std::to_string(entries.load()) + "\n");
        flush(stdout);
        return failed ? ExitFailure : ExitOk;
    } catch (const std::exception& failure) {
        const std::string line = std::string("error\t") + failure.what() + "。\n";
        // A failed write to stdout can be what led here; fwrite reports trouble by its result, so
        // nothing is thrown out of the handler.
        std::fwrite(line.data(), 1, line.size(), stderr);
        return ExitFailure;
    }
}

} // namespace kesto
