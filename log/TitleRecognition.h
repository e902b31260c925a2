// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Whether a stored line begins an entry, and of which kind.

#include "TitleKind.h"

#include <optional>
#include <string_view>

namespace kesto {

// What recognising one line leaves for the next. A parenthesis line counts as a title only
// while no numbered title has been seen since the last title of another kind: inside a post,
// such lines are quotations of a list, not a list of their own. Each scan starts afresh.
struct RecognitionState {
    bool afterNumberedTitle = false;
};

// The kind of title `line` begins, or nothing when it begins none. Updates `state`.
std::optional<TitleKind> recogniseTitle(std::string_view line, RecognitionState& state);
// The same by the rules alone, for a line the quick look of TitleScreen.h has let through.
std::optional<TitleKind> recogniseScreenedTitle(std::string_view line, RecognitionState& state);

} // namespace kesto
