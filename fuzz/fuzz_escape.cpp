// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The escapers of kesto-index's rows on arbitrary bytes: whatever a path or a line holds, a
// row stays one line of printable bytes, and the escapes can be read back to exactly the bytes
// (escapeBytes) or to exactly the text the windows show (escapeUtf8).

#include "CommandOutput.h"
#include "Cp932.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads "\\" and "\xhh" back; every other byte stands for itself. Checks that nothing in the
// escaped text is a control byte or a backslash that starts no escape.
std::string unescaped(std::string_view escaped) {
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(escaped[i]);
        check(byte >= 0x20 && byte != 0x7F, "no control byte in a row");
        if (byte != '\\') {
            out += escaped[i];
            continue;
        }
        check(i + 1 < escaped.size(), "a backslash starts an escape");
        if (escaped[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        check(escaped[i + 1] == 'x' && i + 3 < escaped.size() && hexValue(escaped[i + 2]) >= 0 &&
                  hexValue(escaped[i + 3]) >= 0,
              "a backslash starts \\\\ or \\xhh");
        const int value = hexValue(escaped[i + 2]) * 16 + hexValue(escaped[i + 3]);
        check(value < 0x20 || value == 0x7F, "only control bytes are written as \\xhh");
        out += static_cast<char>(value);
        i += 3;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string escaped = kesto::escapeBytes(bytes);
    check(unescaped(escaped) == bytes, "escaped bytes read back");
    std::string appended = "match\t";
    kesto::appendEscapedBytes(appended, bytes);
    check(appended == "match\t" + escaped, "appending escapes the same");

    const std::string utf8 = kesto::escapeUtf8(bytes);
    const QByteArray valid(utf8.data(), static_cast<qsizetype>(utf8.size()));
    check(QString::fromUtf8(valid).toUtf8() == valid, "the UTF-8 row is valid UTF-8");
    const QByteArray shown = kesto::decodeCp932(bytes, kesto::ControlBytes::Keep).toUtf8();
    check(unescaped(utf8) ==
              std::string_view(shown.constData(), static_cast<std::size_t>(shown.size())),
          "the UTF-8 row reads back as the decoded text");
    return 0;
}
