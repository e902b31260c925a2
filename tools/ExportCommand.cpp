// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExportCommand.h"

#include "BagVerify.h"
#include "CommandOutput.h"
#include "ExportRun.h"
#include "LogSources.h"

#include <atomic>
#include <exception>
#include <optional>
#include <string>

namespace kesto {

namespace {

// Parses the two command lines, runs the export or the package check, and turns the outcome into
// tab-separated rows and an exit status. For an export, the paths are expanded to logs, those with
// a problem are reported and dropped, and runExport reads the rest through a callback. Failures
// listed by the walk or the summary print error rows and set status 1 without ending the run,
// while an exception from runExport ends it. Result rows go to stdout, error and usage lines to
// stderr.
constexpr std::string_view ExportUsage =
    "usage: kesto-index --export text|html|jsonl --output DIR [--crlf] [--jis-forms] [--bag] "
    "[--force] PATH...\n";
constexpr std::string_view VerifyUsage = "usage: kesto-index --verify BAG\n";

struct ExportArguments {
    ExportOptions options;
    std::string output;
    std::vector<std::string> paths;
};

std::optional<ExportArguments> parseExportArguments(const std::vector<std::string_view>& args) {
    ExportArguments parsed;
    bool formatGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            parsed.paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--export" && i + 1 < args.size()) {
            // The next argument is the value whatever it looks like. With none left, the condition
            // above fails and "--export" ends in the last branch as bad usage.
            const auto format = exportFormatNamed(args[++i]);
            if (!format)
                return std::nullopt;
            parsed.options.format = *format;
            formatGiven = true;
        } else if (arg == "--output" && i + 1 < args.size()) {
            parsed.output = args[++i];
        } else if (arg == "--crlf") {
            parsed.options.crlf = true;
        } else if (arg == "--jis-forms") {
            parsed.options.jisForms = true;
        } else if (arg == "--bag") {
            parsed.options.bag = true;
        } else if (arg == "--force") {
            parsed.options.force = true;
        } else {
            return std::nullopt;
        }
    }
    // An empty value for "--output" counts as none given.
    if (!formatGiven || parsed.output.empty() || parsed.paths.empty())
        return std::nullopt;
    return parsed;
}

// The path is escaped so that a tab or line end in it cannot split the row; the text goes out as
// it is.
void errorRow(std::string_view path, std::string_view text) {
    std::string row = "error\t";
    appendEscapedBytes(row, path);
    row += '\t';
    row += text;
    row += "。\n";
    writeTo(stderr, row);
}

} // namespace

int runExportCommand(const std::vector<std::string_view>& args) {
    const std::optional<ExportArguments> parsed = parseExportArguments(args);
    if (!parsed) {
        writeTo(stderr, ExportUsage);
        return ExitUsage;
    }
    int status = ExitOk;
    ExportRequest request;
    request.target = parsed->output;
    request.options = parsed->options;
    const FoundLogs found = collectLogSources(parsed->paths);
    for (const WalkFailure& failure : found.failures) {
        errorRow(failure.path, failure.errorText);
        status = ExitFailure;
    }
    // Runs parallel to request.logs: entry i is the modification time of log i, which the read
    // callback looks up by index.
    std::vector<std::int64_t> modified;
    for (const FoundLog& log : found.logs) {
        if (log.problem) {
            errorRow(log.source.displayPath(), *log.problem);
            status = ExitFailure;
            // Skips both lists, so their positions stay matched.
            continue;
        }
        request.logs.push_back(log.source);
        modified.push_back(log.modified);
    }
    const ReadSource read = [&](std::size_t index, const LogSource& source,
                                const std::atomic<bool>& stop) {
        return readSourceBytes(source, modified[index], &stop);
    };
    const std::atomic<bool> cancel{false};
    try {
        const ExportSummary summary = runExport(request, read, {}, cancel);
        for (const ExportFailure& failure : summary.failures) {
            errorRow(failure.path, failure.text);
            status = ExitFailure;
        }
        writeTo(stdout, "exported\t" + std::to_string(summary.logs) + "\t" +
                            std::to_string(summary.files) + "\n");
        flush(stdout);
    } catch (const std::exception& failure) {
        errorRow(parsed->output, failure.what());
        return ExitFailure;
    }
    return status;
}

int runVerifyCommand(const std::vector<std::string_view>& args) {
    // "--verify" and the package, in either order; "--" ends the options.
    std::vector<std::string_view> packages;
    bool optionsEnded = false;
    bool named = false;
    bool wrong = false;
    for (const std::string_view arg : args) {
        // A second "--verify" fails the test for the name and is caught as an unknown option.
        // After "--" everything is a package: "--verify -- -old" checks "-old".
        if (!optionsEnded && arg == "--")
            optionsEnded = true;
        else if (!optionsEnded && arg == "--verify" && !named)
            named = true;
        else if (!optionsEnded && arg.starts_with("-") && arg != "-")
            wrong = true;
        else
            packages.push_back(arg);
    }
    if (wrong || packages.size() != 1) {
        writeTo(stderr, VerifyUsage);
        return ExitUsage;
    }
    const BagVerification verified = verifyBag(std::string(packages.front()));
    // The problems are printed before the verdict, so a failed check shows its rows and no
    // "verified" row.
    for (const BagProblem& problem : verified.problems)
        errorRow(problem.path, problem.text);
    if (!verified.good())
        return ExitFailure;
    writeTo(stdout, "verified\t" + std::to_string(verified.files) + "\t" +
                        std::to_string(verified.bytes) + "\n");
    flush(stdout);
    return ExitOk;
}

} // namespace kesto
