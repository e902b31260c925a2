#include "SearchCommand.h"

#include "Archive.h"
#include "CommandOutput.h"
#include "LineMatcher.h"
#include "SearchRun.h"

#include <QString>
#include <atomic>
#include <exception>
#include <optional>
#include <string>

namespace kesto {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view SearchUsage =
    "usage: kesto-index --search TEXT [--fold] [--utf8 | --cp932] PATH...\n";

struct SearchOptions {
    std::string_view text;
    bool folded = false;
    std::optional<bool> utf8; // nothing: as the locale says
    std::vector<std::string> paths;
};

// args[0] is "--search"; the argument after it is the text, whatever it looks like.
std::optional<SearchOptions> parseSearchArguments(const std::vector<std::string_view>& args) {
    if (args.size() < 2)
        return std::nullopt;
    SearchOptions options;
    options.text = args[1];
    std::size_t next = 2;
    for (; next < args.size(); ++next) {
        const std::string_view arg = args[next];
        if (arg == "--fold") {
            options.folded = true;
        } else if (arg == "--utf8") {
            options.utf8 = true;
        } else if (arg == "--cp932") {
            options.utf8 = false;
        } else if (arg == "--") {
            ++next;
            break;
        } else if (arg.starts_with("-") && arg != "-") {
            return std::nullopt;
        } else {
            break;
        }
    }
    for (; next < args.size(); ++next)
        options.paths.emplace_back(args[next]);
    if (options.paths.empty())
        return std::nullopt;
    return options;
}

// One line: what is wrong with the text, or how the command is used.
void reportUsage(std::string_view problem) {
    const std::string message =
        problem.empty() ? std::string(SearchUsage) : "kesto-index: " + std::string(problem) + "\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
}

void reportError(const std::string& path, const std::string& text) {
    writeTo(stderr, "error\t" + path + "\t" + text + "。\n");
}

} // namespace

int runSearchCommand(const std::vector<std::string_view>& args) {
    const std::optional<SearchOptions> options = parseSearchArguments(args);
    if (!options) {
        reportUsage({});
        return ExitUsage;
    }
    const QString text =
        QString::fromUtf8(options->text.data(), static_cast<qsizetype>(options->text.size()));
    const MatcherOrProblem made = makeLineMatcher(text, options->folded);
    if (!made.matcher) {
        reportUsage(made.problem.toStdString());
        return ExitUsage;
    }

    try {
        SearchCallbacks callbacks;
        callbacks.walkFailed = [](const WalkFailure& failure) {
            reportError(failure.path, failure.errorText);
        };
        const bool utf8 = options->utf8.value_or(localeIsUtf8());
        // A member's name is decoded for a UTF-8 reader; paths are bytes otherwise.
        const auto shownPath = [utf8](const FileResult& result) {
            return utf8 && result.source.member
                       ? result.source.file + '/' + memberNameUtf8(*result.source.member)
                       : result.path;
        };
        // The rows are made on the workers; this thread only writes them, in file order.
        callbacks.prepare = [utf8, &shownPath](FileResult& result) {
            std::string& out = result.prepared;
            const std::string path = shownPath(result);
            for (const SearchHit& hit : result.hits) {
                out += "match\t";
                out += path;
                out += '\t';
                out += std::to_string(hit.titleNumber);
                out += '\t';
                out += std::to_string(hit.lineNumber);
                out += '\t';
                if (utf8)
                    out += escapeUtf8(hit.lineBytes);
                else
                    appendEscapedBytes(out, hit.lineBytes);
                out += '\n';
            }
            result.hits.clear();
        };
        std::size_t filesSearched = 0;
        callbacks.fileDone = [&](FileResult&& result) {
            if (result.failure) {
                flush(stdout); // keep the error beside the file's place in the output
                reportError(shownPath(result), *result.failure);
                return;
            }
            ++filesSearched;
            writeTo(stdout, result.prepared);
        };
        const std::atomic<bool> cancel{false};
        const SearchSummary summary = runSearch(options->paths, *made.matcher, callbacks, cancel);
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
