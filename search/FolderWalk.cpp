// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FolderWalk.h"

#include "IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace kesto {

namespace {

constexpr std::size_t MaxWalkThreads = 8;

std::string joined(const std::string& folder, const char* name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string errorText(int errnoValue) {
    return IoError::fromErrno(errnoValue).what();
}

bool isCancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Walks `folder` depth first, each folder's files and folders in the order of their names,
// a folder's name taken with the "/" that follows it: the files come out sorted by path byte
// by byte without a sort of them all.
struct Kept {
    std::string key; // the name, and "/" after a folder's
    bool isFolder;
};

// The log files and folders of `folder`, in walk order; failures go to `found`.
std::vector<Kept> listFolder(const std::string& folder, SearchFiles& found,
                             const FolderAccess& access) {
    std::vector<FolderEntry> entries;
    if (const int error = access.list(folder, entries); error != 0) {
        found.failures.push_back({folder, errorText(error)});
        if (entries.empty())
            return {};
    }
    std::vector<Kept> kept;
    for (FolderEntry& entry : entries) {
        // A plain file of another name is passed over unseen; most files of a folder of
        // logs are told apart by the listing alone, without a call per file.
        if (entry.type == DT_REG) {
            if (hasLogExtension(entry.name) || hasArchiveExtension(entry.name))
                kept.push_back({std::move(entry.name), false});
            continue;
        }
        if (entry.type == DT_DIR) {
            kept.push_back({std::move(entry.name) + '/', true});
            continue;
        }
        const std::string path = joined(folder, entry.name.c_str());
        // lstat: a link to a folder is not followed, a link to a file counts as that file.
        struct stat status {};
        if (const int error = access.status(path, false, status); error != 0) {
            if (error != ENOENT) // ENOENT: gone since it was listed
                found.failures.push_back({path, errorText(error)});
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            kept.push_back({std::move(entry.name) + '/', true});
            continue;
        }
        if (S_ISLNK(status.st_mode) && access.status(path, true, status) != 0)
            continue; // a dangling link, or one that leads nowhere readable: no log file
        if (S_ISREG(status.st_mode) &&
            (hasLogExtension(entry.name) || hasArchiveExtension(entry.name)))
            kept.push_back({std::move(entry.name), false});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.key < b.key; });
    return kept;
}

void walk(const std::string& folder, SearchFiles& found, const std::atomic<bool>* cancel,
          const FolderAccess& access) {
    if (isCancelled(cancel)) {
        found.cancelled = true;
        return;
    }
    for (Kept& entry : listFolder(folder, found, access)) {
        if (!entry.isFolder) {
            found.files.push_back(joined(folder, entry.key.c_str()));
            continue;
        }
        entry.key.pop_back();
        walk(joined(folder, entry.key.c_str()), found, cancel, access);
        if (found.cancelled)
            return;
    }
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

namespace {

// The last four bytes of `name` in upper case, or nothing for a shorter name.
std::string upperExtension(std::string_view name) {
    if (name.size() < 4)
        return {};
    std::string extension(name.substr(name.size() - 4));
    for (char& c : extension)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return extension;
}

} // namespace

bool hasLogExtension(std::string_view name) {
    const std::string extension = upperExtension(name);
    return extension == ".LOG" || extension == ".TXT";
}

bool hasArchiveExtension(std::string_view name) {
    const std::string extension = upperExtension(name);
    return extension == ".ZIP" || extension == ".LZH";
}

int FolderAccess::list(const std::string& folder, std::vector<FolderEntry>& entries) const {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return errno;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            return errno; // 0 at the end; the names so far are kept on a failure
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back({std::string(name), entry->d_type});
    }
}

int FolderAccess::status(const std::string& path, bool followLinks, struct stat& status) const {
    const int result = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    return result == 0 ? 0 : errno;
}

namespace {

void append(SearchFiles& to, SearchFiles&& from) {
    to.files.insert(to.files.end(), std::make_move_iterator(from.files.begin()),
                    std::make_move_iterator(from.files.end()));
    to.failures.insert(to.failures.end(), std::make_move_iterator(from.failures.begin()),
                       std::make_move_iterator(from.failures.end()));
    to.cancelled = to.cancelled || from.cancelled;
}

} // namespace

SearchFiles logFilesBelow(const std::string& folder, const std::atomic<bool>* cancel,
                          const FolderAccess& access) {
    // The folders right below are walked on threads of their own: listing a large tree is
    // mostly waiting on the system, and the search cannot start before it is done. Each
    // folder's files are put back in their place, so the order is the one walk's.
    SearchFiles found;
    if (isCancelled(cancel)) {
        found.cancelled = true;
        return found;
    }
    std::vector<Kept> kept = listFolder(folder, found, access);
    std::vector<std::size_t> folders;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].isFolder) {
            kept[i].key.pop_back();
            folders.push_back(i);
        }
    std::vector<SearchFiles> below(folders.size());
    std::atomic<std::size_t> next{0};
    const auto walkBelow = [&] {
        for (std::size_t k = next++; k < folders.size(); k = next++)
            walk(joined(folder, kept[folders[k]].key.c_str()), below[k], cancel, access);
    };
    const unsigned threads = std::min<std::size_t>(
        {folders.size(), std::max(1u, std::thread::hardware_concurrency()), MaxWalkThreads});
    std::vector<std::thread> walkers;
    try {
        for (unsigned i = 1; i < threads; ++i)
            walkers.emplace_back(walkBelow);
    } catch (const std::system_error&) {
        // Fewer threads then; this one walks what they would have.
    }
    walkBelow();
    for (std::thread& walker : walkers)
        walker.join();
    std::size_t k = 0;
    for (Kept& entry : kept) {
        if (entry.isFolder)
            append(found, std::move(below[k++]));
        else
            found.files.push_back(joined(folder, entry.key.c_str()));
    }
    return found;
}

SearchFiles collectSearchFiles(const std::vector<std::string>& paths,
                               const std::atomic<bool>* cancel, const FolderAccess& access) {
    SearchFiles all;
    for (const std::string& path : paths) {
        if (isCancelled(cancel)) {
            all.cancelled = true;
            break;
        }
        if (!isFolder(path)) {
            all.files.push_back(path);
            continue;
        }
        append(all, logFilesBelow(path, cancel, access));
    }
    return all;
}

} // namespace kesto
