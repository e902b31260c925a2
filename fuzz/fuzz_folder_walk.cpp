// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The folder walk over trees made from the input: folders, files, symbolic links and FIFOs
// with arbitrary byte names. The walk must list exactly the log files a plain model of the
// tree says (regular files and links to them, named .LOG or .TXT, or .ZIP or .LZH for the
// archives, in any case, not below a linked folder), in byte order, and report no failure.
//
// Input: a list of entries, each a kind byte (folder, file, link, FIFO; and the ending of its
// name), a parent byte (one of the folders made so far), a length byte and the name's bytes.

#include "FolderWalk.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

enum class Kind { Folder, File, Link, Fifo };

struct Node {
    Kind kind;
    std::string path;
    bool regular; // a regular file, or a link to one
    bool logName;
};

// A log, or an archive whose logs are listed from inside it: the walk lists both.
bool hasLogName(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return end == ".LOG" || end == ".TXT" || end == ".ZIP" || end == ".LZH";
}

class Scratch {
public:
    Scratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kesto-fuzz-walk-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "a scratch folder");
        m_root = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::string& root() const { return m_root; }

private:
    std::string m_root;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t MaxEntries = 24;
    const Scratch scratch;
    std::vector<Node> nodes = {{Kind::Folder, scratch.root(), false, false}};
    std::vector<std::size_t> folders = {0};
    std::size_t at = 0;
    while (at + 3 <= size && nodes.size() <= MaxEntries) {
        const std::uint8_t kindByte = data[at];
        const std::size_t parent = folders[data[at + 1] % folders.size()];
        const std::size_t length = 1 + data[at + 2] % 12;
        at += 3;
        if (at + length > size)
            break;
        std::string name(reinterpret_cast<const char*>(data + at), length);
        at += length;
        for (char& c : name)
            if (c == '/' || c == '\0')
                c = '_';
        static const char* const Endings[] = {"",         ".log", ".TXT", ".Log",
                                              ".txt.bak", ".Zip", ".LZH"};
        name += Endings[(kindByte >> 2) % 7];
        if (name == "." || name == "..")
            continue;
        const Kind kind = static_cast<Kind>(kindByte % 4);
        const std::string path = nodes[parent].path + "/" + name;
        bool made = false;
        bool regular = false;
        switch (kind) {
        case Kind::Folder:
            made = ::mkdir(path.c_str(), 0700) == 0;
            break;
        case Kind::File: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            made = fd >= 0;
            if (made)
                ::close(fd);
            regular = true;
            break;
        }
        case Kind::Link: {
            // To any node made so far, or to nothing.
            const std::size_t target = kindByte / 20 % (nodes.size() + 1);
            const std::string to = target < nodes.size() ? nodes[target].path : path + ".gone";
            made = ::symlink(to.c_str(), path.c_str()) == 0;
            regular = target < nodes.size() && nodes[target].regular;
            break;
        }
        case Kind::Fifo:
            made = ::mkfifo(path.c_str(), 0600) == 0;
            break;
        }
        if (!made)
            continue; // a name already taken in that folder
        if (kind == Kind::Folder)
            folders.push_back(nodes.size());
        nodes.push_back({kind, path, regular, hasLogName(name)});
    }

    std::vector<std::string> expected;
    for (const Node& node : nodes)
        if (node.regular && node.logName)
            expected.push_back(node.path);
    std::sort(expected.begin(), expected.end());

    const kesto::SearchFiles found = kesto::logFilesBelow(scratch.root());
    check(found.failures.empty(), "no failure in a readable tree");
    check(!found.cancelled, "not cancelled");
    check(found.files == expected, "exactly the log files of the model, in byte order");
    const kesto::SearchFiles collected = kesto::collectSearchFiles({scratch.root()});
    check(collected.files == expected, "a folder given to the search gives the same files");
    return 0;
}
