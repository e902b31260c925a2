// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How a title line becomes the text listed for it. Code page 932 bytes in, bytes out.

#include <string>
#include <string_view>

namespace kesto {

// The login and logout lines are listed as these markers (code page 932 bytes).
// "＜＜＜ ログイン ＞＞＞"
inline constexpr std::string_view LoginMarker =
    "\x81\x83\x81\x83\x81\x83\x20\x83\x8D\x83\x4F\x83\x43\x83\x93\x20\x81\x84\x81\x84\x81\x84";
// "＞＞＞ ログアウト ＜＜＜"
inline constexpr std::string_view LogoutMarker =
    "\x81\x84\x81\x84\x81\x84\x20\x83\x8D\x83\x4F\x83\x41\x83\x45\x83\x67\x20\x81\x83\x81\x83"
    "\x81\x83";

// The part of a board line after its first blank (the whole line when it has none).
std::string stripToFirstSpace(std::string_view line);
// A numbered title's "#n/m" head up to its first full-width space, followed by `secondLine`
// (the line two below the title, which holds the post's subject), cut at 255 bytes.
std::string joinNumberedTitle(std::string_view titleLine, std::string_view secondLine);

} // namespace kesto
