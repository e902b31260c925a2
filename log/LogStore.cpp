#include "LogStore.h"

#include "LogIndex.h"

#include <new>

namespace kesto {

namespace {

class ArenaAllocator final : public LineAllocator {
public:
    unsigned char* Allocate() override {
        if (!Arena) {
            Arena.reset(new (std::nothrow) unsigned char[ArenaBytes]);
            if (!Arena)
                return nullptr;
            Used = 0;
        }
        if (Used == LineSlots)
            return nullptr;
        return Arena.get() + static_cast<std::size_t>(Used++) * LineBufferSize;
    }

    void ReleaseAll() override {
        Arena.reset();
        Used = 0;
    }

private:
    static constexpr std::size_t ArenaBytes = std::size_t{LineSlots} * LineBufferSize;
    std::unique_ptr<unsigned char[]> Arena;
    int Used = 0;
};

} // namespace

std::unique_ptr<LineAllocator> MakeArenaAllocator() {
    return std::make_unique<ArenaAllocator>();
}

LogStore::LogStore() : LogStore(MakeArenaAllocator()) {}

LogStore::LogStore(std::unique_ptr<LineAllocator> allocator) : Allocator(std::move(allocator)) {}

LogStore::~LogStore() = default;

void ClearTitleTable(LogStore& store) {
    store.TitleTable.fill(0);
}

// After the release the store holds an empty log, so nothing can reach a freed buffer.
void ReleaseLines(LogStore& store) {
    if (store.Allocator)
        store.Allocator->ReleaseAll();
    store.LogLines.fill(nullptr);
    store.TitleTable.fill(0);
    store.NextLine = 1;
    store.LineEnd = 1;
    store.LogLoaded = 0;
}

} // namespace kesto
