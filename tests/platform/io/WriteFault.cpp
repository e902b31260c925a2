// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loaded with LD_PRELOAD: the one write() into a file under $KESTO_FAULT_FOLDER that would
// pass byte $KESTO_FAULT_AFTER of what was written there fails with EIO (or the errno in
// $KESTO_FAULT_ERRNO), as a failing disk does; every write before and after goes through, so
// that putting old bytes back can work. With $KESTO_FAULT_STICKY set, every later write there
// fails too, as a disk that is gone.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

bool underFaultFolder(int fd, const char* folder) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    const std::size_t folderLength = std::strlen(folder);
    return static_cast<std::size_t>(length) > folderLength &&
           std::strncmp(target, folder, folderLength) == 0 && target[folderLength] == '/';
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
    static const auto realWrite = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    static const char* const folder = std::getenv("KESTO_FAULT_FOLDER");
    static long long allowed =
        std::atoll(std::getenv("KESTO_FAULT_AFTER") ? std::getenv("KESTO_FAULT_AFTER") : "0");
    static const int faultErrno =
        std::getenv("KESTO_FAULT_ERRNO") ? std::atoi(std::getenv("KESTO_FAULT_ERRNO")) : EIO;
    static const bool sticky = std::getenv("KESTO_FAULT_STICKY") != nullptr;
    static bool failed = false;
    if (folder != nullptr && (!failed || sticky) && underFaultFolder(fd, folder)) {
        if (static_cast<long long>(count) > allowed) {
            if (allowed == 0) {
                failed = true;
                errno = faultErrno;
                return -1;
            }
            count = static_cast<size_t>(allowed); // a short write up to the failing byte
        }
        allowed -= static_cast<long long>(count);
    }
    return realWrite(fd, data, count);
}
