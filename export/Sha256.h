// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// SHA-256 through the system's crypto library (which uses the processor's SHA instructions).

#include <memory>
#include <string>
#include <string_view>

namespace kesto {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(std::string_view bytes);
    // Lower-case hex; the object may not be used afterwards.
    std::string hex();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

std::string sha256Hex(std::string_view bytes);

// The digest of a whole file and its size; throws IoError when it cannot be read.
struct FileDigest {
    std::string sha256;
    std::uint64_t bytes = 0;
};
FileDigest sha256OfFile(const std::string& path);

} // namespace kesto
