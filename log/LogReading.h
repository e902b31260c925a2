#pragma once
// readLog with its source of bytes made explicit, so that tests can make a read fail part way
// or hand the bytes over in small pieces.

#include "LogIndex.h"

#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace kesto {

// Behaves like read(2): the number of bytes read, 0 at the end, or -1 with errno set.
using ReadBytes = std::function<ssize_t(int fd, void* buffer, std::size_t count)>;

void readLog(LogStore& store, const std::string& path, const IndexCallbacks& callbacks,
             const ReadBytes& readBytes);

} // namespace kesto
