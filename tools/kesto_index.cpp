// kesto-index: the log index on the command line, for scripts and for checking the index
// against real logs. It runs the core of the open command and prints the title list.
//
//   kesto-index [--utf8] LOG       lines, one "title" row per listed title, count
//   kesto-index --contents N LOG   the lines of title N, each followed by CR LF

#include "CommandOutput.h"
#include "IoError.h"
#include "LogIndex.h"
#include "SearchCommand.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kesto::escapeBytes;
using kesto::escapeUtf8;
using kesto::flush;
using kesto::writeTo;

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view Usage =
    "usage: kesto-index [--utf8] LOG | kesto-index --contents N LOG\n";

enum class Mode { Bytes, Utf8, Contents };

struct Options {
    Mode output = Mode::Bytes;
    std::string contentsNumber;
    std::string path;
};

std::optional<Options> parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    std::size_t next = 0;
    if (next < args.size() && args[next] == "--utf8") {
        options.output = Mode::Utf8;
        ++next;
    } else if (next < args.size() && args[next] == "--contents") {
        options.output = Mode::Contents;
        if (++next == args.size())
            return std::nullopt;
        options.contentsNumber = args[next++];
    }
    if (next < args.size() && args[next] == "--")
        ++next;
    else if (next < args.size() && args[next].starts_with("-") && args[next] != "-")
        return std::nullopt;
    if (next + 1 != args.size())
        return std::nullopt;
    options.path = args[next];
    return options;
}

void showNotice(std::string_view text) {
    std::string line = "notice\t";
    line.append(text);
    line += '\n';
    writeTo(stderr, line);
    flush(stderr);
}

std::optional<std::int16_t> titleNumber(std::string_view text, int listed) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 1 ||
        number > listed)
        return std::nullopt;
    return static_cast<std::int16_t>(number);
}

int run(const Options& options) {
    auto store = std::make_unique<kesto::LogStore>();
    std::vector<std::string> titles;
    const kesto::IndexCallbacks callbacks{
        [&titles](std::string_view display) { titles.emplace_back(display); }, showNotice};

    kesto::clearTitleTable(*store);
    kesto::readLog(*store, options.path, callbacks);
    const std::int16_t count = kesto::scanTitles(*store, callbacks);
    if (count == 0)
        showNotice(kesto::NotALogNotice);
    const int listed = static_cast<int>(titles.size());

    if (options.output == Mode::Contents) {
        const auto number = titleNumber(options.contentsNumber, listed);
        if (!number) {
            const std::string message = "kesto-index: no title " + options.contentsNumber +
                                        " (the log lists " + std::to_string(listed) + ")\n";
            writeTo(stderr, message);
            return ExitUsage;
        }
        writeTo(stdout, kesto::savedContents(
                            kesto::titleLines(*store, kesto::titleExtent(*store, *number))));
        flush(stdout);
        return ExitOk;
    }

    std::string out = "lines\t" + std::to_string(store->lineEnd - 1) + "\n";
    for (int n = 1; n <= listed; ++n) {
        const kesto::LineRange range = kesto::titleExtent(*store, static_cast<std::int16_t>(n));
        const std::string& display = titles[static_cast<std::size_t>(n - 1)];
        out += "title\t" + std::to_string(n) + "\t" + std::to_string(range.first) + "\t" +
               std::to_string(range.last) + "\t";
        out += options.output == Mode::Utf8 ? escapeUtf8(display) : escapeBytes(display);
        out += '\n';
    }
    out += "count\t" + std::to_string(count) + "\n";
    writeTo(stdout, out);
    flush(stdout);
    return ExitOk;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "--search")
        return kesto::runSearchCommand(args);
    const std::optional<Options> options = parseArguments(args);
    if (!options) {
        std::fwrite(Usage.data(), 1, Usage.size(), stderr);
        return ExitUsage;
    }
    try {
        return run(*options);
    } catch (const std::exception& failure) {
        const std::string line = std::string("error\t") + failure.what() + "。\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return ExitFailure;
    }
}
