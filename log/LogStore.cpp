/*
 * Hands out line buffers from one arena and empties the store that points to them. The arena is
 * made at the first allocate, and its buffers go back only all together. releaseLines therefore
 * resets line pointers, titles and counters in the same call.
 */
#include "LogStore.h"

#include "LogIndex.h"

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
        if (m_used == LineSlots)
            return nullptr;
        // m_used counts buffers handed out: the first starts at offset 0, the third at 2 *
        // LineBufferSize.
        return m_arena.get() + static_cast<std::size_t>(m_used++) * LineBufferSize;
    }

    void releaseAll() override {
        m_arena.reset();
        m_used = 0;
    }

private:
    static constexpr std::size_t ArenaBytes = std::size_t{LineSlots} * LineBufferSize;
    std::unique_ptr<unsigned char[]> m_arena;
    int m_used = 0;
};

} // namespace

std::unique_ptr<LineAllocator> makeArenaAllocator() {
    return std::make_unique<ArenaAllocator>();
}

LogStore::LogStore() : LogStore(makeArenaAllocator()) {}

LogStore::LogStore(std::unique_ptr<LineAllocator> lineAllocator)
    : allocator(std::move(lineAllocator)) {}

LogStore::~LogStore() = default;

// Zeroes the table only; stored lines and logLoaded keep their values.
void clearTitleTable(LogStore& store) {
    store.titleTable.fill(0);
}

// After the release the store holds an empty log, so nothing can reach a freed buffer.
void releaseLines(LogStore& store) {
    // A store may have been constructed with a null allocator.
    if (store.allocator)
        store.allocator->releaseAll();
    store.logLines.fill(nullptr);
    store.titleTable.fill(0);
    store.nextLine = 1;
    store.lineEnd = 1;
    store.logLoaded = 0;
}

} // namespace kesto
