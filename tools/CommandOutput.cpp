// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandOutput.h"

#include "Cp932.h"
#include "IoError.h"
#include "UnitTable.h"

#include <QString>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <langinfo.h>

namespace kesto {

namespace {

void appendEscape(std::string& out, unsigned code) {
    constexpr char Hex[] = "0123456789abcdef";
    out += "\\x";
    out += Hex[(code >> 4) & 0xF];
    out += Hex[code & 0xF];
}

bool isEscapedControl(unsigned code) {
    return code < 0x20 || code == 0x7F;
}

} // namespace

void appendEscapedBytes(std::string& out, std::string_view bytes) {
    // Runs that need no escape are copied whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!isEscapedControl(byte) && byte != 0x5C)
            continue;
        out.append(bytes.data() + run, i - run);
        if (byte == 0x5C)
            out += "\\\\";
        else
            appendEscape(out, byte);
        run = i + 1;
    }
    out.append(bytes.data() + run, bytes.size() - run);
}

std::string escapeBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendEscapedBytes(out, bytes);
    return out;
}

void appendEscapedUtf8(std::string& out, std::string_view bytes) {
    // One pass that decodes and escapes together: the escaped characters are all ASCII, and a
    // byte below 80 is always a unit of its own that stands for itself (a second byte of 5C
    // belongs to its pair, as the decoder takes it). A search prints this for every hit, so
    // it writes through a pointer into room made once: a unit gives at most four bytes (an
    // escape, or a half-width kana's three from one byte).
    const UnitTable& table = UnitTable::instance();
    const std::size_t before = out.size();
    out.resize(before + bytes.size() * 4);
    char* const start = out.data() + before;
    char* next = start;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            if (byte == 0x5C) {
                *next++ = '\\';
                *next++ = '\\';
            } else if (isEscapedControl(byte)) {
                constexpr char Hex[] = "0123456789abcdef";
                *next++ = '\\';
                *next++ = 'x';
                *next++ = Hex[byte >> 4];
                *next++ = Hex[byte & 0xF];
            } else {
                *next++ = static_cast<char>(byte);
            }
            ++at;
            continue;
        }
        next = table.putUtf8(bytes, at, next);
    }
    out.resize(before + static_cast<std::size_t>(next - start));
}

std::string escapeUtf8(std::string_view bytes) {
    std::string out;
    appendEscapedUtf8(out, bytes);
    return out;
}

void appendNumber(std::string& out, long long number) {
    char digits[24];
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
    (void)error; // 24 characters hold any long long
    out.append(digits, end);
}

bool localeIsUtf8() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void writeTo(std::FILE* stream, std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        throw IoError::fromErrno(errno);
}

void flush(std::FILE* stream) {
    if (std::fflush(stream) != 0 || std::ferror(stream))
        throw IoError::fromErrno(errno);
}

} // namespace kesto
