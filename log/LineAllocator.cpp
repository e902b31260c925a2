// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineAllocator.h"

#include "LogLimits.h"

#include <cstddef>
#include <new>

namespace kesto {

namespace {

class ArenaAllocator final : public LineAllocator {
public:
    unsigned char* allocate() override {
        if (!m_arena) {
            m_arena.reset(new (std::nothrow) unsigned char[ArenaBytes]);
            if (!m_arena)
                return nullptr;
            m_used = 0;
        }
        if (m_used == MaxStoredLines)
            return nullptr;
        return m_arena.get() + static_cast<std::size_t>(m_used++) * LineBufferSize;
    }

    void releaseAll() override {
        m_arena.reset();
        m_used = 0;
    }

private:
    static constexpr std::size_t ArenaBytes = std::size_t{MaxStoredLines} * LineBufferSize;
    std::unique_ptr<unsigned char[]> m_arena;
    int m_used = 0;
};

} // namespace

std::unique_ptr<LineAllocator> makeArenaAllocator() {
    return std::make_unique<ArenaAllocator>();
}

} // namespace kesto
