// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kesto-index: the log index on the command line, for scripts and for checking the index
// against real logs. It runs the core of the open command and prints the title list.
//
//   kesto-index [--utf8|--cp932] LOG...  lines, one "title" row per listed title, count;
//                                  with several logs each index follows a "file" row
//   kesto-index --contents N LOG   the lines of title N, each followed by CR LF
//   kesto-index --search TEXT ...  the stored lines holding TEXT
//   kesto-index --library PATH...  every log of folders and archives, every entry of them
//   kesto-index --export FORMAT --output DIR PATH... / --verify BAG   exports and packages
//   kesto-index --help | --version
// Options may stand anywhere before "--", as GNU tools take them.

#include "CommandOutput.h"
#include "ExportCommand.h"
#include "IoError.h"
#include "KestoVersion.h"
#include "LibraryCommand.h"
#include "Log.h"
#include "SavedContents.h"
#include "SearchCommand.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <exception>
#include <functional>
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

using kesto::ExitFailure;
using kesto::ExitOk;
using kesto::ExitUsage;

constexpr std::string_view Usage =
    "usage: kesto-index [--utf8 | --cp932] LOG... | --contents N LOG | --search TEXT [--fold] "
    "[--utf8 | --cp932] PATH... | --library [--utf8 | --cp932] PATH... | --export FORMAT "
    "--output DIR PATH... | --verify BAG | --help | --version\n";

constexpr std::string_view HelpText =
    "usage: kesto-index [--utf8 | --cp932] LOG...\n"
    "       kesto-index --contents N LOG\n"
    "       kesto-index --search TEXT [--fold] [--utf8 | --cp932] PATH...\n"
    "       kesto-index --library [--utf8 | --cp932] PATH...\n"
    "       kesto-index --export text|html|jsonl --output DIR [--crlf] [--jis-forms] [--bag]\n"
    "                   [--force] PATH...\n"
    "       kesto-index --verify BAG\n"
    "       kesto-index --help | --version\n"
    "\n"
    "Prints the title index that KESTO builds for each log (code page 932 text).\n"
    "\n"
    "  LOG...          for each log: lines<TAB>S, then title<TAB>n<TAB>first<TAB>last<TAB>text\n"
    "                  for each listed title, then count<TAB>N; with several logs each\n"
    "                  index is preceded by file<TAB>PATH\n"
    "  --utf8          texts in UTF-8 (the default when the locale's charset is UTF-8)\n"
    "  --cp932         texts as the code page 932 bytes stored (the default under any other\n"
    "                  locale, such as LC_ALL=C)\n"
    "  --contents N    the bytes of title N exactly as the contents window saves them\n"
    "  --search TEXT   the stored lines holding TEXT (starting at a character) in each PATH,\n"
    "                  a log of any name or a folder (its *.LOG and *.TXT at any depth):\n"
    "                  match<TAB>PATH<TAB>title<TAB>line<TAB>text for each, then\n"
    "                  matches<TAB>K<TAB>F (matching lines, files searched)\n"
    "  --fold          with --search: full and half width, upper and lower case alike\n"
    "  --library PATH...  every log of each PATH (a log, a folder with its *.LOG, *.TXT,\n"
    "                  *.ZIP and *.LZH at any depth, or a .zip or .lzh archive, whose\n"
    "                  *.LOG and *.TXT members are logs):\n"
    "                  log<TAB>PATH<TAB>BYTES<TAB>MODIFIED<TAB>LINES<TAB>TITLES<TAB>SESSIONS,\n"
    "                  then entry<TAB>PATH<TAB>N<TAB>KIND<TAB>DATE<TAB>FIRST<TAB>LAST<TAB>TEXT\n"
    "                  for each listed title, and at the end logs<TAB>L<TAB>E; a member's\n"
    "                  PATH is the archive's path, / and its name\n"
    "  --export FORMAT the logs of each PATH written into DIR as UTF-8 text, HTML pages or\n"
    "                  JSON Lines, with report.tsv of every byte the text cannot stand for\n"
    "  --crlf          with --export text: CR LF line ends\n"
    "  --jis-forms     with --export: the JIS forms of the look-alikes (81 60 as U+301C, ...)\n"
    "  --bag           with --export: DIR as a BagIt package holding the original logs\n"
    "  --force         with --export: write into a DIR that already holds files\n"
    "  --verify BAG    check a package: verified<TAB>FILES<TAB>BYTES, or an error row for\n"
    "                  each problem\n"
    "  --              the arguments that follow are logs, even if they begin with -\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Notices go to standard error as notice<TAB>TEXT, failures as error<TAB>TEXT (with\n"
    "several logs: notice<TAB>PATH<TAB>TEXT and error<TAB>PATH<TAB>TEXT).\n"
    "Exit status: 0 done, 1 a file could not be read or the output not written, 2 bad usage.\n";

constexpr std::string_view VersionText = "kesto-index " KESTO_VERSION "\n" KESTO_LICENSE_TEXT;

enum class Mode { Index, Contents, Search, Help, Version };

struct Options {
    Mode mode = Mode::Index;
    std::optional<bool> utf8; // nothing: as the locale says
    bool folded = false;
    std::string contentsNumber;
    std::string searchText;
    std::vector<std::string> paths;
};

// The value of an option that takes one: "--name=VALUE", or "--name" and the next argument
// whatever it looks like. False when `arg` is not that option.
bool takeValue(const std::vector<std::string_view>& args, std::size_t& next, std::string_view name,
               std::optional<std::string>& value, bool& wrong) {
    const std::string_view arg = args[next];
    if (!arg.starts_with(name))
        return false;
    const std::string_view rest = arg.substr(name.size());
    if (!rest.empty() && rest.front() != '=')
        return false;
    if (value) // given twice
        wrong = true;
    if (!rest.empty())
        value = std::string(rest.substr(1));
    else if (next + 1 < args.size())
        value = std::string(args[++next]);
    else
        wrong = true;
    return true;
}

// The whole command line or nothing: nothing is printed for a command line that is wrong
// anywhere. Options are taken wherever they stand before "--"; what follows it is paths.
std::optional<Options> parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    bool help = false;
    bool version = false;
    bool wrong = false;
    std::optional<std::string> contents;
    std::optional<std::string> search;
    bool optionsEnded = false;
    for (std::size_t next = 0; next < args.size(); ++next) {
        const std::string_view arg = args[next];
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            options.paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--utf8" || arg == "--cp932") {
            if (options.utf8 && *options.utf8 != (arg == "--utf8"))
                wrong = true; // both
            options.utf8 = arg == "--utf8";
        } else if (arg == "--fold") {
            options.folded = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (!takeValue(args, next, "--contents", contents, wrong) &&
                   !takeValue(args, next, "--search", search, wrong)) {
            return std::nullopt;
        }
    }
    if (wrong)
        return std::nullopt;
    if (help || version) {
        if (args.size() != 1)
            return std::nullopt;
        options.mode = help ? Mode::Help : Mode::Version;
        return options;
    }
    if (contents && search)
        return std::nullopt;
    if (contents) {
        // The contents are the saved file's bytes, always.
        if (options.utf8 || options.folded || options.paths.size() != 1)
            return std::nullopt;
        options.mode = Mode::Contents;
        options.contentsNumber = *contents;
        return options;
    }
    if (options.paths.empty())
        return std::nullopt;
    if (search) {
        options.mode = Mode::Search;
        options.searchText = *search;
        return options;
    }
    if (options.folded)
        return std::nullopt;
    return options;
}

// Writes one diagnostic line to standard error; `path` names the log when several are read.
void report(std::string_view kind, std::string_view path, std::string_view text) {
    std::string line(kind);
    line += '\t';
    if (!path.empty()) {
        line += escapeBytes(path);
        line += '\t';
    }
    line.append(text);
    line += '\n';
    writeTo(stderr, line);
    flush(stderr);
}

// The number written in `text`; nothing when it is no number a title could have. Whether it
// names a listed title is for titleExtent to say.
std::optional<std::int16_t> titleNumber(std::string_view text) {
    std::int16_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// A log read and indexed as the open command does it, notices reported as they come.
struct IndexedLog {
    std::unique_ptr<kesto::Log> log = std::make_unique<kesto::Log>();
    kesto::LoadResult loaded;
};

IndexedLog readAndIndex(const std::string& path,
                        const std::function<void(std::string_view)>& notice) {
    IndexedLog indexed;
    indexed.loaded = indexed.log->load(path, {{}, notice});
    if (indexed.loaded.titles == 0)
        notice(kesto::NotALogNotice);
    return indexed;
}

std::string indexText(const IndexedLog& indexed, bool utf8) {
    const kesto::Log& log = *indexed.log;
    std::string out = "lines\t" + std::to_string(log.lineCount()) + "\n";
    for (int n = 1; n <= log.titleCount(); ++n) {
        const kesto::Title title = log.title(n);
        out += "title\t" + std::to_string(n) + "\t" + std::to_string(title.lines.first) + "\t" +
               std::to_string(title.lines.last) + "\t";
        out += utf8 ? escapeUtf8(title.displayText) : escapeBytes(title.displayText);
        out += '\n';
    }
    out += "count\t" + std::to_string(indexed.loaded.titles) + "\n";
    return out;
}

// One log: its index exactly as it always was. Several: each index under a "file" row, a log
// that cannot be read reported and passed over, and status 1 at the end if any was.
int printIndexes(const Options& options) {
    const bool several = options.paths.size() > 1;
    int status = ExitOk;
    for (const std::string& path : options.paths) {
        const std::string_view named = several ? std::string_view(path) : std::string_view();
        std::string out;
        try {
            const IndexedLog log = readAndIndex(
                path, [named](std::string_view text) { report("notice", named, text); });
            out = indexText(log, options.utf8.value_or(kesto::localeIsUtf8()));
        } catch (const kesto::IoError& failure) {
            if (!several)
                throw;
            report("error", named, std::string(failure.what()) + "。");
            status = ExitFailure;
            continue;
        }
        if (several)
            out = "file\t" + escapeBytes(path) + "\n" + out;
        writeTo(stdout, out);
        flush(stdout);
    }
    return status;
}

int printContents(const Options& options) {
    const IndexedLog indexed = readAndIndex(
        options.paths.front(), [](std::string_view text) { report("notice", {}, text); });
    const kesto::Log& log = *indexed.log;
    const int listed = log.titleCount();
    const std::optional<std::int16_t> number = titleNumber(options.contentsNumber);
    const kesto::LineRange range = number ? log.titleExtent(*number) : kesto::LineRange{};
    if (range.empty()) {
        const std::string message = "kesto-index: no title " + escapeBytes(options.contentsNumber) +
                                    " (the log lists " + std::to_string(listed) + ")\n";
        writeTo(stderr, message);
        return ExitUsage;
    }
    writeTo(stdout, kesto::savedContents(log.lines(range)));
    flush(stdout);
    return ExitOk;
}

int printText(std::string_view text) {
    writeTo(stdout, text);
    flush(stdout);
    return ExitOk;
}

int run(const Options& options) {
    switch (options.mode) {
    case Mode::Index:
        return printIndexes(options);
    case Mode::Contents:
        return printContents(options);
    case Mode::Search:
        return kesto::runSearchCommand({options.searchText, options.folded,
                                        options.utf8.value_or(kesto::localeIsUtf8()),
                                        options.paths});
    case Mode::Help:
        return printText(HelpText);
    case Mode::Version:
        return printText(VersionText);
    }
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    // The locale's charset decides whether texts are printed in UTF-8 by default.
    std::setlocale(LC_ALL, "");
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // The modes with options of their own take the whole command line, the mode's name
    // wherever it stands before "--".
    for (const std::string_view arg : args) {
        if (arg == "--")
            break;
        if (arg == "--library")
            return kesto::runLibraryCommand(args);
        if (arg == "--export")
            return kesto::runExportCommand(args);
        if (arg == "--verify")
            return kesto::runVerifyCommand(args);
    }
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
