// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What loading a log reports to its caller, and the notices it reports.

#include <functional>
#include <string_view>

namespace kesto {

// What the open command reports when the scan found no title (UTF-8, like every notice).
inline constexpr std::string_view NotALogNotice = "ログと認識できませんでした！";
// What a load reports, once, when the file holds more lines than a log can take.
inline constexpr std::string_view LineTableFullNotice = "行テーブルがいっぱいになりました！";
// What a load reports, once, when the file holds more titles than can be listed.
inline constexpr std::string_view TitleTableFullNotice = "タイトルテーブルがいっぱいになりました！";
// What a load reports, once, when a line got no buffer (the line is dropped).
inline constexpr std::string_view OutOfMemoryNotice = "メモリ確保に失敗しました！";

// Display texts are code page 932 bytes as they will be listed; notice texts are the
// program's own messages in UTF-8. Either may be left empty; either may throw (the title list
// refusing an entry ends the load, with the titles so far kept).
struct IndexCallbacks {
    std::function<void(std::string_view displayBytes)> appendTitle;
    std::function<void(std::string_view noticeUtf8)> showNotice;
    // During the read, after each block of the file: how many lines are stored so far, each
    // of them looked at for titles already, so that a caller can go through them while they
    // are still in the processor's caches. A numbered title's display text needs the line two
    // below it, which may not be stored yet; and a read that fails later leaves no log.
    std::function<void(int storedLines)> linesStored = {};
};

} // namespace kesto
