#pragma once
// Small helpers for the log index tests: real files in a private folder, and callbacks that
// record what the index reported.

#include "log/LogIndex.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        Root = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path(std::string_view name) const { return (Root / name).string(); }

    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + path);
        return path;
    }

    const std::filesystem::path& Folder() const { return Root; }

private:
    std::filesystem::path Root;
};

struct Recorder {
    std::vector<std::string> Titles;
    std::vector<std::string> Notices;

    IndexCallbacks Callbacks() {
        return {[this](std::string_view display) { Titles.emplace_back(display); },
                [this](std::string_view notice) { Notices.emplace_back(notice); }};
    }
};

// Names a parameterised case after its Name field.
struct CaseName {
    template <typename Info> std::string operator()(const Info& testInfo) const {
        return testInfo.param.Name;
    }
};

// The stored lines 1 .. LineEnd - 1.
inline std::vector<std::string> StoredLines(const LogStore& store) {
    std::vector<std::string> lines;
    for (int k = 1; k < store.LineEnd; ++k)
        lines.emplace_back(LineText(store, k));
    return lines;
}

// `count` lines made by `line(i)` for i = 1 .. count, each followed by CR LF.
template <typename MakeLine> std::string Lines(int count, MakeLine line) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += line(i);
        text += "\r\n";
    }
    return text;
}

} // namespace kesto::testing
