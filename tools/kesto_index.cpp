// kesto-index: the log index on the command line, for scripts and for checking the index
// against real logs. It runs the core of the open command and prints the title list.
//
//   kesto-index [--utf8] LOG       lines, one "title" row per listed title, count
//   kesto-index --contents N LOG   the lines of title N, each followed by CR LF

#include "log/IoError.h"
#include "log/LogIndex.h"
#include "platform/Cp932.h"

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

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view Usage =
    "usage: kesto-index [--utf8] LOG | kesto-index --contents N LOG\n";

enum class Mode { Bytes, Utf8, Contents };

struct Options {
    Mode Output = Mode::Bytes;
    std::string ContentsNumber;
    std::string Path;
};

std::optional<Options> ParseArguments(const std::vector<std::string_view>& args) {
    Options options;
    std::size_t next = 0;
    if (next < args.size() && args[next] == "--utf8") {
        options.Output = Mode::Utf8;
        ++next;
    } else if (next < args.size() && args[next] == "--contents") {
        options.Output = Mode::Contents;
        if (++next == args.size())
            return std::nullopt;
        options.ContentsNumber = args[next++];
    }
    if (next < args.size() && args[next] == "--")
        ++next;
    else if (next < args.size() && args[next].starts_with("-") && args[next] != "-")
        return std::nullopt;
    if (next + 1 != args.size())
        return std::nullopt;
    options.Path = args[next];
    return options;
}

void WriteTo(std::FILE* stream, std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        throw kesto::IoError::FromErrno(errno);
}

void Flush(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream))
        throw kesto::IoError::FromErrno(errno);
}

void AppendEscape(std::string& out, unsigned code) {
    constexpr char Hex[] = "0123456789abcdef";
    out += "\\x";
    out += Hex[(code >> 4) & 0xF];
    out += Hex[code & 0xF];
}

bool IsEscapedControl(unsigned code) {
    return code < 0x20 || code == 0x7F;
}

// The display text's own bytes, with control bytes as \xHH and the backslash doubled.
std::string EscapeBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsEscapedControl(byte))
            AppendEscape(out, byte);
        else if (byte == 0x5C)
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// The display text as the windows show it, in UTF-8, with the same escapes.
std::string EscapeUtf8(std::string_view bytes) {
    const QString text = kesto::DecodeCp932(bytes, kesto::ControlBytes::Keep);
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 3);
    QString run;
    auto flushRun = [&] {
        if (!run.isEmpty()) {
            const QByteArray utf8 = run.toUtf8();
            out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            run.clear();
        }
    };
    for (const QChar c : text) {
        const unsigned code = c.unicode();
        if (IsEscapedControl(code)) {
            flushRun();
            AppendEscape(out, code);
        } else if (code == 0x5C) {
            flushRun();
            out += "\\\\";
        } else {
            run += c;
        }
    }
    flushRun();
    return out;
}

void ShowNotice(std::string_view text) {
    std::string line = "notice\t";
    line.append(text);
    line += '\n';
    WriteTo(stderr, line);
    Flush(stderr);
}

std::optional<std::int16_t> TitleNumber(std::string_view text, int listed) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 1 ||
        number > listed)
        return std::nullopt;
    return static_cast<std::int16_t>(number);
}

int Run(const Options& options) {
    auto store = std::make_unique<kesto::LogStore>();
    std::vector<std::string> titles;
    const kesto::IndexCallbacks callbacks{
        [&titles](std::string_view display) { titles.emplace_back(display); }, ShowNotice};

    kesto::ClearTitleTable(*store);
    kesto::ReadLog(*store, options.Path, callbacks);
    const std::int16_t count = kesto::ScanTitles(*store, callbacks);
    if (count == 0)
        ShowNotice(kesto::NotALogNotice);
    const int listed = static_cast<int>(titles.size());

    if (options.Output == Mode::Contents) {
        const auto number = TitleNumber(options.ContentsNumber, listed);
        if (!number) {
            const std::string message = "kesto-index: no title " + options.ContentsNumber +
                                        " (the log lists " + std::to_string(listed) + ")\n";
            WriteTo(stderr, message);
            return ExitUsage;
        }
        const kesto::LineRange range = kesto::TitleExtent(*store, *number);
        std::string out;
        for (int line = range.First; line <= range.Last; ++line) {
            out.append(kesto::LineText(*store, line));
            out += "\r\n";
        }
        WriteTo(stdout, out);
        Flush(stdout);
        return ExitOk;
    }

    std::string out = "lines\t" + std::to_string(store->LineEnd - 1) + "\n";
    for (int n = 1; n <= listed; ++n) {
        const kesto::LineRange range = kesto::TitleExtent(*store, static_cast<std::int16_t>(n));
        const std::string& display = titles[static_cast<std::size_t>(n - 1)];
        out += "title\t" + std::to_string(n) + "\t" + std::to_string(range.First) + "\t" +
               std::to_string(range.Last) + "\t";
        out += options.Output == Mode::Utf8 ? EscapeUtf8(display) : EscapeBytes(display);
        out += '\n';
    }
    out += "count\t" + std::to_string(count) + "\n";
    WriteTo(stdout, out);
    Flush(stdout);
    return ExitOk;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::optional<Options> options = ParseArguments(args);
    if (!options) {
        std::fwrite(Usage.data(), 1, Usage.size(), stderr);
        return ExitUsage;
    }
    try {
        return Run(*options);
    } catch (const std::exception& failure) {
        const std::string line = std::string("error\t") + failure.what() + "。\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return ExitFailure;
    }
}
