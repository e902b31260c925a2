// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// kesto-index --search TEXT [--fold] [--utf8] PATH...

#include <string>
#include <vector>

namespace kesto {

struct SearchOptions {
    std::string text; // as given on the command line, UTF-8
    bool folded = false;
    bool utf8 = false;
    std::vector<std::string> paths; // at least one
    // How many workers read the files: 0 for one per core. However many, the search keeps
    // within its memory budget (it runs no more workers than that allows).
    unsigned workers = 0;
};

// Returns the exit status: 0, 1 when a file or folder could not be read, 2 when the text
// cannot be searched for.
int runSearchCommand(const SearchOptions& options);

} // namespace kesto
