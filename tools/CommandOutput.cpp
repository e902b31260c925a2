// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandOutput.h"

#include "Cp932.h"
#include "IoError.h"
#include "UnitTable.h"

#include <QString>
#include <cerrno>
#include <cstring>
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

std::string escapeUtf8(std::string_view bytes) {
    // The escaped characters are all ASCII, and in UTF-8 an ASCII byte only ever stands for
    // itself: escaping the UTF-8 bytes is escaping the characters, without a pass over them.
    std::string utf8;
    appendCp932AsUtf8(bytes, utf8);
    std::string out;
    out.reserve(utf8.size());
    appendEscapedBytes(out, utf8);
    return out;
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
