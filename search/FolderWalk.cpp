#include "FolderWalk.h"

#include "IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace kesto {

namespace {

bool hasLogExtension(std::string_view name) {
    if (name.size() < 4)
        return false;
    std::string extension(name.substr(name.size() - 4));
    for (char& c : extension)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return extension == ".LOG" || extension == ".TXT";
}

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

void walk(const std::string& folder, SearchFiles& found, const std::atomic<bool>* cancel,
          const FolderAccess& access) {
    if (isCancelled(cancel)) {
        found.cancelled = true;
        return;
    }
    std::vector<FolderEntry> entries;
    if (const int error = access.list(folder, entries); error != 0) {
        found.failures.push_back({folder, errorText(error)});
        if (entries.empty())
            return;
    }
    std::vector<std::string> folders;
    for (const FolderEntry& entry : entries) {
        const std::string_view name = entry.name;
        // A plain file of another name is passed over unseen; most files of a folder of
        // logs are told apart by the listing alone, without a call per file.
        if (entry.type == DT_REG && !hasLogExtension(name))
            continue;
        const std::string path = joined(folder, entry.name.c_str());
        if (entry.type == DT_REG) {
            found.files.push_back(path);
            continue;
        }
        if (entry.type == DT_DIR) {
            folders.push_back(path);
            continue;
        }
        // lstat: a link to a folder is not followed, a link to a file counts as that file.
        struct stat status {};
        if (const int error = access.status(path, false, status); error != 0) {
            if (error != ENOENT) // ENOENT: gone since it was listed
                found.failures.push_back({path, errorText(error)});
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            folders.push_back(path);
            continue;
        }
        if (S_ISLNK(status.st_mode) && access.status(path, true, status) != 0)
            continue; // a dangling link, or one that leads nowhere readable: no log file
        if (S_ISREG(status.st_mode) && hasLogExtension(name))
            found.files.push_back(path);
    }
    // In path order, so that a cancelled walk has found the same files every time.
    std::sort(folders.begin(), folders.end());
    for (const std::string& below : folders)
        walk(below, found, cancel, access);
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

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

SearchFiles logFilesBelow(const std::string& folder, const std::atomic<bool>* cancel,
                          const FolderAccess& access) {
    SearchFiles found;
    walk(folder, found, cancel, access);
    std::sort(found.files.begin(), found.files.end());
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
        SearchFiles below = logFilesBelow(path, cancel, access);
        all.cancelled = all.cancelled || below.cancelled;
        all.files.insert(all.files.end(), std::make_move_iterator(below.files.begin()),
                         std::make_move_iterator(below.files.end()));
        all.failures.insert(all.failures.end(), std::make_move_iterator(below.failures.begin()),
                            std::make_move_iterator(below.failures.end()));
    }
    return all;
}

} // namespace kesto
