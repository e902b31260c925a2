// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SafeNames.h"

#include "ShownName.h"

namespace kesto {

namespace {

constexpr std::size_t MaxNameBytes = 180; // room for an ending and a number within NAME_MAX

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string cutUtf8(std::string text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

} // namespace

std::string safeFileName(std::string_view nameBytes) {
    // The last part of the name: "../x.LOG", "/etc/x.LOG" and "a/b/x.LOG" all give x.LOG.
    while (!nameBytes.empty() && (nameBytes.back() == '/' || nameBytes.back() == '\\'))
        nameBytes.remove_suffix(1);
    const std::size_t slash = nameBytes.find_last_of("/\\");
    if (slash != std::string_view::npos)
        nameBytes.remove_prefix(slash + 1);
    std::string name;
    for (const char c : shownName(nameBytes).toStdString()) {
        const auto byte = static_cast<unsigned char>(c);
        // shownName writes control bytes as \xNN; a backslash has no place in a portable name.
        name += (byte < 0x20 || byte == 0x7F || c == '\\' || c == '/' || c == ':') ? '_' : c;
    }
    // A leading dot would hide the file, and "." or ".." would name a folder.
    while (!name.empty() && name.front() == '.')
        name.front() = '_';
    name = cutUtf8(name, MaxNameBytes);
    return name.empty() ? std::string("log") : name;
}

std::string UniqueNames::take(const std::string& name, std::string_view extension) {
    std::string candidate = name + std::string(extension);
    for (int number = 2; m_taken.count(candidate); ++number)
        candidate = name + "-" + std::to_string(number) + std::string(extension);
    m_taken.insert(candidate);
    return candidate;
}

} // namespace kesto
