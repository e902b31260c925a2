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

std::string joined(const std::string& folder, const char* name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

void walk(const std::string& folder, SearchFiles& found) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        found.failures.push_back({folder, ioErrorText(ioCodeFromErrno(errno))});
        return;
    }
    std::vector<std::string> folders;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                found.failures.push_back({folder, ioErrorText(ioCodeFromErrno(errno))});
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = joined(folder, entry->d_name);
        // lstat: a link to a folder is not followed, a link to a file counts as that file.
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            continue; // gone since it was listed
        if (S_ISDIR(status.st_mode)) {
            folders.push_back(path);
            continue;
        }
        if (S_ISLNK(status.st_mode) && (::stat(path.c_str(), &status) != 0))
            continue;
        if (S_ISREG(status.st_mode) && (hasLogExtension(name) || hasArchiveExtension(name)))
            found.files.push_back(path);
    }
    for (const std::string& below : folders)
        walk(below, found);
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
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

SearchFiles logFilesBelow(const std::string& folder) {
    SearchFiles found;
    walk(folder, found);
    std::sort(found.files.begin(), found.files.end());
    return found;
}

SearchFiles collectSearchFiles(const std::vector<std::string>& paths) {
    SearchFiles all;
    for (const std::string& path : paths) {
        if (!isFolder(path)) {
            all.files.push_back(path);
            continue;
        }
        SearchFiles below = logFilesBelow(path);
        all.files.insert(all.files.end(), std::make_move_iterator(below.files.begin()),
                         std::make_move_iterator(below.files.end()));
        all.failures.insert(all.failures.end(), std::make_move_iterator(below.failures.begin()),
                            std::make_move_iterator(below.failures.end()));
    }
    return all;
}

} // namespace kesto
