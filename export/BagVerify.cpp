// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BagVerify.h"

#include "Sha256.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace kesto {

namespace {

namespace fs = std::filesystem;

// Checks a BagIt folder against its own manifests and gathers the problems in a list instead of
// stopping at the first. Both manifests are parsed into maps from path to checksum, joined into
// one work list with the payload first, and hashed by several threads. Once these are joined, the
// digests are compared and the payload's files and bytes added up. The declared totals are
// compared last, since the counted ones come from the hashing.
std::string readWhole(const fs::path& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Manifest paths escape CR, LF and % as %0D, %0A and %25.
std::string decodedManifestPath(std::string path) {
    // One pass from left to right, so a decoded % is not read again: a%250A gives a%0A, not a line
    // break. A % that starts none of the three codes is kept.
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size()) {
            const std::string code = path.substr(i + 1, 2);
            if (code == "0A" || code == "0a") {
                out += '\n';
                i += 2;
                continue;
            }
            if (code == "0D" || code == "0d") {
                out += '\r';
                i += 2;
                continue;
            }
            if (code == "25") {
                out += '%';
                i += 2;
                continue;
            }
        }
        out += path[i];
    }
    return out;
}

// Works on the text alone, not on the disk. A .. component is refused even in data/../x, which
// would end up inside; a..b passes, being one ordinary component.
bool staysInside(const std::string& relative) {
    if (relative.empty() || relative.front() == '/')
        return false;
    for (const auto& part : fs::path(relative))
        if (part == "..")
            return false;
    return true;
}

// "checksum  path" lines; a line that is not one is a problem of the manifest itself.
std::map<std::string, std::string> readManifest(const fs::path& bag, const std::string& name,
                                                std::vector<BagProblem>& problems, bool& found) {
    std::map<std::string, std::string> entries;
    const std::string text = readWhole(bag / name, found);
    if (!found)
        return entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // A SHA-256 checksum is 64 hex digits, so the first space must be at place 64. Without a
        // space both searches give npos and the line is refused.
        const std::size_t space = line.find(' ');
        std::size_t pathStart = line.find_first_not_of(" \t", space);
        if (space != 64 || pathStart == std::string::npos) {
            problems.push_back({name, "マニフェストの行を読めません: " + line});
            continue;
        }
        const std::string path = decodedManifestPath(line.substr(pathStart));
        // Tested after decoding, on the path that would be opened. A refused path gets no entry,
        // so it is never hashed.
        if (!staysInside(path)) {
            problems.push_back({path, "パッケージの外を指しています"});
            continue;
        }
        entries[path] = line.substr(0, 64);
    }
    return entries;
}

struct Checked {
    std::string path;
    std::string expected;
    std::optional<FileDigest> digest;
    std::string failure;
};

void checkAll(const fs::path& bag, std::vector<Checked>& items, unsigned workers) {
    // The counter gives each index to one worker, which writes only the item it drew, so the
    // vector needs no lock while its size is fixed. With 3 items and 2 workers the draws run from
    // 0 to 4, and 3 and 4 end the loops.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            for (std::size_t index; (index = next.fetch_add(1)) < items.size();) {
                Checked& item = items[index];
                // An exception leaving the thread's function would end the process.
                try {
                    item.digest = sha256OfFile((bag / item.path).string());
                } catch (const std::exception& failure) {
                    item.failure = failure.what();
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace

BagVerification verifyBag(const std::string& bagFolder, unsigned workers) {
    BagVerification result;
    const fs::path bag(bagFolder);
    // hardware_concurrency may return 0; with no worker, no item would get a digest.
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());

    bool found = false;
    const std::string bagit = readWhole(bag / "bagit.txt", found);
    if (!found || bagit.find("BagIt-Version:") == std::string::npos)
        result.problems.push_back({"bagit.txt", "BagIt の宣言がありません"});
    const std::string info = readWhole(bag / "bag-info.txt", found);
    std::optional<std::pair<std::uint64_t, std::size_t>> oxum;
    if (const std::size_t at = info.find("Payload-Oxum:"); found && at != std::string::npos) {
        unsigned long long bytes = 0;
        unsigned long long files = 0;
        // Both numbers must be read: 1500.3 is 1500 bytes in 3 files. Otherwise oxum stays empty,
        // as if the line were absent.
        if (std::sscanf(info.c_str() + at, "Payload-Oxum: %llu.%llu", &bytes, &files) == 2)
            oxum =
                std::make_pair(static_cast<std::uint64_t>(bytes), static_cast<std::size_t>(files));
    }

    bool manifestFound = false;
    const auto payload = readManifest(bag, "manifest-sha256.txt", result.problems, manifestFound);
    if (!manifestFound)
        result.problems.push_back({"manifest-sha256.txt", "マニフェストがありません"});
    bool tagsFound = false;
    const auto tags = readManifest(bag, "tagmanifest-sha256.txt", result.problems, tagsFound);

    std::vector<Checked> items;
    for (const auto& [path, digest] : payload)
        items.push_back({path, digest, std::nullopt, {}});
    // Items from this index on are tag files, checked but left out of the totals.
    const std::size_t payloadItems = items.size();
    for (const auto& [path, digest] : tags)
        items.push_back({path, digest, std::nullopt, {}});
    checkAll(bag, items, workers);
    // Goes by the order of the items, sorted by path within each manifest, so the report does not
    // depend on which thread finished first.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Checked& item = items[i];
        if (!item.digest) {
            result.problems.push_back({item.path, "ファイルがありません"});
            continue;
        }
        if (item.digest->sha256 != item.expected)
            result.problems.push_back({item.path, "チェックサムが一致しません"});
        // A payload file with a wrong checksum still counts, one without a digest does not: with
        // 500 bytes in one file gone from a declared 1500.3, the totals are 1000.2 and the
        // declaration is reported too.
        if (i < payloadItems) {
            ++result.files;
            result.bytes += item.digest->bytes;
        }
    }

    // Every payload file must be listed: a file added later is as wrong as one taken away.
    std::error_code error;
    // Gathered first and sorted below, because a directory walk has no specified order.
    std::vector<std::string> extra;
    for (fs::recursive_directory_iterator walk(bag / "data", error), end; !error && walk != end;
         walk.increment(error)) {
        if (!walk->is_regular_file() && !walk->is_symlink())
            continue;
        const std::string relative = fs::relative(walk->path(), bag).generic_string();
        if (!payload.count(relative))
            extra.push_back(relative);
    }
    std::sort(extra.begin(), extra.end());
    for (const std::string& path : extra)
        result.problems.push_back({path, "マニフェストにないファイルです"});

    if (!oxum) {
        result.problems.push_back({"bag-info.txt", "Payload-Oxum がありません"});
    } else if (oxum->first != result.bytes || oxum->second != result.files) {
        result.problems.push_back(
            {"bag-info.txt", "Payload-Oxum が一致しません（" + std::to_string(oxum->first) + "." +
                                 std::to_string(oxum->second) + " とありますが、" +
                                 std::to_string(result.bytes) + "." + std::to_string(result.files) +
                                 " です）"});
    }
    return result;
}

} // namespace kesto
