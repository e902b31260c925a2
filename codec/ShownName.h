// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A path or file name, which the system keeps as bytes, as text for a person to read.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace kesto {

// UTF-8 where the bytes are UTF-8; else code page 932 where every unit decodes (the names
// that old Japanese disks wrote); else the bytes that do not decode written as \xNN.
QString shownName(std::string_view bytes);

// Every byte outside printable ASCII, and the backslash, written as \xNN: a name that reads
// back to its bytes exactly, for where two names would otherwise read alike.
QString escapedName(std::string_view bytes);
// The bytes an escaped name stands for; nothing where `text` is not one (a character outside
// ASCII, a backslash not starting \xNN).
std::optional<std::string> unescapedName(const QString& text);

} // namespace kesto
