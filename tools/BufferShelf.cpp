// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BufferShelf.h"

#include <utility>

namespace kesto {

// Hands out the string shelved last and takes its capacity off m_bytes, which giveBack adds under
// the same mutex.
std::string BufferShelf::take() {
    std::lock_guard lock(m_mutex);
    if (m_buffers.empty())
        return {};
    std::string buffer = std::move(m_buffers.back());
    m_buffers.pop_back();
    m_bytes -= buffer.capacity();
    return buffer;
}

void BufferShelf::giveBack(std::string&& buffer) {
    // Held in a local declared before the lock, so a refused buffer is released after the mutex.
    std::string kept = std::move(buffer);
    kept.clear();
    if (kept.capacity() <= m_largestKept) {
        std::lock_guard lock(m_mutex);
        if (m_bytes + kept.capacity() <= m_budget) {
            m_bytes += kept.capacity();
            m_buffers.push_back(std::move(kept));
            return;
        }
    }
    // Freed outside the lock.
}

} // namespace kesto
