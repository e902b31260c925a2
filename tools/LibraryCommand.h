// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// kesto-index --library [--utf8 | --cp932] PATH...

#include <string_view>
#include <vector>

namespace kesto {

// `args` are the arguments after the program name, starting with "--library". Returns the
// exit status: 0, 1 when a log, folder or archive could not be read, 2 on bad usage.
int runLibraryCommand(const std::vector<std::string_view>& args);

} // namespace kesto
