// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Checks a BagIt package: every checksum of its manifests, its Payload-Oxum, and that no
// payload file is missing or extra.

#include <cstdint>
#include <string>
#include <vector>

namespace kesto {

struct BagProblem {
    std::string path; // relative to the package, as the manifest writes it
    std::string text; // UTF-8
};

struct BagVerification {
    std::vector<BagProblem> problems;
    std::size_t files = 0;   // payload files found
    std::uint64_t bytes = 0; // their bytes
    bool good() const { return problems.empty(); }
};

BagVerification verifyBag(const std::string& bagFolder, unsigned workers = 0);

} // namespace kesto
