// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// kesto-index --export FORMAT --output DIR [--crlf] [--jis-forms] [--bag] [--force] PATH...
// kesto-index --verify BAG

#include <string_view>
#include <vector>

namespace kesto {

// `args` are the arguments after the program name, starting with "--export" or "--verify".
// Returns the exit status: 0, 1 when something could not be read or written (or the package
// is not sound), 2 on bad usage.
int runExportCommand(const std::vector<std::string_view>& args);
int runVerifyCommand(const std::vector<std::string_view>& args);

} // namespace kesto
