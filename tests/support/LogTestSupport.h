// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Small helpers for the log index tests: real files in a private folder, and callbacks that
// record what the index reported.

#include "CaseName.h"
#include "CrLf.h"
#include "FileBytes.h"
#include "Log.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::testing {

// A fresh folder that is removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kesto-log-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(std::string_view name) const { return (m_root / name).string(); }

    // Writes the file `name` in this folder; its path.
    std::string write(std::string_view name, std::string_view bytes) const {
        return writeFileBytes(path(name), bytes);
    }

    const std::filesystem::path& folder() const { return m_root; }

private:
    std::filesystem::path m_root;
};

struct Recorder {
    std::vector<std::string> titles;
    std::vector<std::string> notices;

    IndexCallbacks callbacks() {
        return {[this](std::string_view display) { titles.emplace_back(display); },
                [this](std::string_view notice) { notices.emplace_back(notice); }};
    }
};

// Every stored line, in order.
inline std::vector<std::string> storedLines(const Log& log) {
    std::vector<std::string> lines;
    for (int k = 1; k <= log.lineCount(); ++k)
        lines.emplace_back(log.line(k));
    return lines;
}

} // namespace kesto::testing
