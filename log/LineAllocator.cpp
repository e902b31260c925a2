// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineAllocator.h"

#include "LogLimits.h"

#include <cstddef>
#include <sys/mman.h>

namespace kesto {

namespace {

// The arena is a mapping of its own rather than a block of the heap: the pages a log's lines
// never reach are never made (a log of twelve lines costs a page, not three megabytes), and
// the whole arena goes back to the system the moment it is released. From the heap it would
// stay with the allocator of the thread that loaded the log, which a search does on a dozen
// threads at once, and which the allocator does not give back.
class ArenaAllocator final : public LineAllocator {
public:
    ArenaAllocator() = default;
    explicit ArenaAllocator(int extraFlags) { map(extraFlags); }
    ~ArenaAllocator() override { releaseAll(); }

    unsigned char* allocate() override {
        if (!m_arena && !map(0))
            return nullptr;
        if (m_used == MaxStoredLines)
            return nullptr;
        return m_arena + static_cast<std::size_t>(m_used++) * LineBufferSize;
    }

    void releaseAll() override {
        if (m_arena)
            ::munmap(m_arena, ArenaBytes);
        m_arena = nullptr;
        m_used = 0;
    }

private:
    bool map(int extraFlags) {
        void* mapped = ::mmap(nullptr, ArenaBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | extraFlags, -1, 0);
        if (mapped == MAP_FAILED)
            return false;
        m_arena = static_cast<unsigned char*>(mapped);
        m_used = 0;
        return true;
    }

    static constexpr std::size_t ArenaBytes = std::size_t{MaxStoredLines} * LineBufferSize;
    unsigned char* m_arena = nullptr;
    int m_used = 0;
};

} // namespace

std::unique_ptr<LineAllocator> makeArenaAllocator() {
    return std::make_unique<ArenaAllocator>();
}

std::unique_ptr<LineAllocator> makeReadyArenaAllocator() {
    return std::make_unique<ArenaAllocator>(MAP_POPULATE);
}

} // namespace kesto
