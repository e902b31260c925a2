// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A quick look at a line that rules out most lines of a log as titles before the title rules
// run one by one: every rule needs the line to start in a few set ways or to hold one of a
// few markers, and the markers are looked for together, sixteen places at a time.

#include <string_view>

namespace kesto {

// False only for a line that no title rule can take; true may still be no title.
bool mayBeTitle(std::string_view line);

} // namespace kesto
