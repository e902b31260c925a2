// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What kind of entry a title begins, from the rule that recognised its line.

#include <optional>
#include <string_view>

namespace kesto {

enum class TitleKind : unsigned char {
    Post,    // a numbered title: "#n/m ..."
    Login,   // the service's login line or its banner
    Board,   // a ")=J " or ")=j " line
    Logout,  // "LOG OUT" or the service's closing line
    Library, // a line ending in its first "ＯＳＬ"
    Notice,  // "＊＊＊＊　" or "今回のお知らせ"
    Listing, // a parenthesis line of a list
    Mail,    // a line naming the "発信者"
};

inline constexpr TitleKind AllTitleKinds[] = {
    TitleKind::Post,    TitleKind::Login,  TitleKind::Board,   TitleKind::Logout,
    TitleKind::Library, TitleKind::Notice, TitleKind::Listing, TitleKind::Mail};

// The kind's name as the windows and the command line show it (UTF-8).
constexpr std::string_view titleKindName(TitleKind kind) {
    switch (kind) {
    case TitleKind::Post:
        return "書き込み";
    case TitleKind::Login:
        return "ログイン";
    case TitleKind::Board:
        return "ボード";
    case TitleKind::Logout:
        return "ログアウト";
    case TitleKind::Library:
        return "ライブラリ";
    case TitleKind::Notice:
        return "お知らせ";
    case TitleKind::Listing:
        return "一覧";
    case TitleKind::Mail:
        return "メール";
    }
    return {};
}

// The kind a name stands for, or nothing for a name that is none of them.
constexpr std::optional<TitleKind> titleKindNamed(std::string_view name) {
    for (TitleKind kind : AllTitleKinds)
        if (titleKindName(kind) == name)
            return kind;
    return std::nullopt;
}

} // namespace kesto
