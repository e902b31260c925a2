// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SearchCommand.h"

#include "Archive.h"
#include "BufferShelf.h"
#include "CommandOutput.h"
#include "LineMatcher.h"
#include "SearchRun.h"

#include <QString>
#include <QStringDecoder>
#include <atomic>
#include <exception>
#include <malloc.h>
#include <string>

namespace kesto {

namespace {

// The text exactly as given: a byte order mark at its start is a character like any other
// (and one code page 932 cannot hold), not a header to drop.
QString argumentText(const std::string& utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// One line: what is wrong with the text.
void reportProblem(const QString& problem) {
    const std::string message = "kesto-index: " + problem.toStdString() + "\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
}

void reportError(const std::string& path, const std::string& text) {
    writeTo(stderr, "error\t" + escapeBytes(path) + "\t" + escapeBytes(text) + "。\n");
}

} // namespace

int runSearchCommand(const SearchOptions& options) {
    // The rows of a search with many hits are made in large buffers on the workers and freed
    // on the thread that writes them. Without a fixed threshold the allocator soon takes such
    // buffers from its heaps and keeps them there once freed; mapped and unmapped instead, the
    // memory goes back at once and the program stays small for any number of hits.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    const MatcherOrProblem made = makeLineMatcher(argumentText(options.text), options.folded);
    if (!made.matcher) {
        reportProblem(made.problem);
        return ExitUsage;
    }

    try {
        SearchCallbacks callbacks;
        callbacks.walkFailed = [](const WalkFailure& failure) {
            reportError(failure.path, failure.errorText);
        };
        // The rows are made on the workers as the hits are found; this thread only writes
        // them, in file order, and hands their buffers back to be filled again.
        BufferShelf buffers(RowBuffersBudget, LargestRowBufferKept);
        // Each row is written straight into the file's text, with no string of its own: a
        // search with many hits spends a good part of its time here.
        callbacks.hitFound = [&options, &buffers](const SearchHitView& hit, FileResult& result) {
            // Every row of a file starts alike: "match", its path, a TAB each. The file's first
            // row makes that start; the others copy it from there (an escaped path holds no TAB).
            std::string& out = result.prepared;
            if (out.empty()) {
                out = buffers.take();
                out += "match\t";
                // A member's name is decoded for a UTF-8 reader, as its text is; paths are
                // bytes.
                if (options.utf8 && result.source.member) {
                    appendEscapedBytes(out, result.source.file);
                    out += '/';
                    appendEscapedBytes(out, memberNameUtf8(*result.source.member));
                } else {
                    appendEscapedBytes(out, hit.path);
                }
                out += '\t';
            } else {
                out.append(out, 0, out.find('\t', std::string_view("match\t").size()) + 1);
            }
            appendNumber(out, hit.titleNumber);
            out += '\t';
            appendNumber(out, hit.lineNumber);
            out += '\t';
            if (options.utf8)
                appendEscapedUtf8(out, hit.lineBytes);
            else
                appendEscapedBytes(out, hit.lineBytes);
            out += '\n';
        };
        std::size_t filesSearched = 0;
        callbacks.fileDone = [&](FileResult&& result) {
            if (result.failure) {
                flush(stdout); // keep the error beside the file's place in the output
                reportError(result.path, *result.failure);
                return;
            }
            ++filesSearched;
            writeTo(stdout, result.prepared);
            buffers.giveBack(std::move(result.prepared));
        };
        const std::atomic<bool> cancel{false};
        const SearchSummary summary =
            runSearch(options.paths, *made.matcher, callbacks, cancel, options.workers);
        writeTo(stdout, "matches\t" + std::to_string(summary.matchingLines) + "\t" +
                            std::to_string(filesSearched) + "\n");
        flush(stdout);
        return summary.failedFiles > 0 ? ExitFailure : ExitOk;
    } catch (const std::exception& failure) {
        const std::string line = std::string("error\t") + failure.what() + "。\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return ExitFailure;
    }
}

} // namespace kesto
