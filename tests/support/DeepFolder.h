// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A chain of folders below `root` whose full path is longer than the system takes in one call
// (PATH_MAX), with a log at the bottom. Made and removed one level at a time relative to the
// level above, which is the only way to reach it; std::filesystem::remove_all cannot.

#include <climits>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kesto::testing {

class DeepFolder {
public:
    static constexpr std::size_t LevelNameLength = 200;

    explicit DeepFolder(const std::string& root) : m_root(root) {
        int parent = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::string path = root;
        while (parent >= 0 && path.size() < PATH_MAX) {
            const std::string name(LevelNameLength, static_cast<char>('a' + m_levels.size() % 26));
            if (::mkdirat(parent, name.c_str(), 0700) != 0) {
                ::close(parent);
                throw std::runtime_error("cannot make a deep folder");
            }
            m_levels.push_back(name);
            path += "/" + name;
            const int child = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(parent);
            parent = child;
        }
        if (parent < 0)
            throw std::runtime_error("cannot open a deep folder");
        const int log = ::openat(parent, "deep.log", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const bool written = log >= 0 && ::write(log, "A\r\n", 3) == 3;
        if (log >= 0)
            ::close(log);
        ::close(parent);
        if (!written)
            throw std::runtime_error("cannot write the deep log");
        m_bottom = path;
    }
    ~DeepFolder() {
        // From the top down, keep a descriptor per level, then remove from the bottom up.
        std::vector<int> fds{::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        for (const std::string& name : m_levels)
            fds.push_back(fds.back() < 0 ? -1
                                         : ::openat(fds.back(), name.c_str(),
                                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fds.back() >= 0)
            ::unlinkat(fds.back(), "deep.log", 0);
        for (std::size_t level = m_levels.size(); level-- > 0;) {
            if (fds[level + 1] >= 0)
                ::close(fds[level + 1]);
            if (fds[level] >= 0)
                ::unlinkat(fds[level], m_levels[level].c_str(), AT_REMOVEDIR);
        }
        if (fds[0] >= 0)
            ::close(fds[0]);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // The first level, below the root: what a search is given.
    std::string top() const { return m_root + "/" + m_levels.front(); }
    // The first folder whose full path is too long for the system (PATH_MAX or more).
    const std::string& bottom() const { return m_bottom; }

private:
    std::string m_root;
    std::vector<std::string> m_levels;
    std::string m_bottom;
};

} // namespace kesto::testing
