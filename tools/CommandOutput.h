// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What every kesto-index command writes: texts escaped as display texts are, and writes that
// report their failure.

#include <cstdio>
#include <string>
#include <string_view>

namespace kesto {

// The exit statuses of every mode: done, something could not be read or written, bad usage.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// The bytes as they are, with control bytes as \xHH and the backslash doubled.
std::string escapeBytes(std::string_view bytes);
void appendEscapedBytes(std::string& out, std::string_view bytes);
// The bytes decoded as the windows show them, in UTF-8, with the same escapes.
std::string escapeUtf8(std::string_view bytes);
void appendEscapedUtf8(std::string& out, std::string_view bytes);
// The decimal digits of `number`.
void appendNumber(std::string& out, long long number);

// Whether texts are printed in UTF-8 when no option chooses: when the charset of the locale
// (set from the environment at start-up) is UTF-8. Under "C" or any other charset the bytes
// are printed as stored.
bool localeIsUtf8();

// Throw IoError when the stream refuses the bytes.
void writeTo(std::FILE* stream, std::string_view bytes);
void flush(std::FILE* stream);

} // namespace kesto
