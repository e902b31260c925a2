#pragma once
// The log store: one log held in memory as raw code page 932 bytes.
// Standard library only; nothing here knows about windows or text decoding.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kesto {

constexpr int LineSlots = 12000; // logLines slots 1..12000; slot 12000 is never filled
constexpr int MaxStoredLines = 11999;
constexpr int TitleSlots = 800; // titleTable slots 1..800
constexpr int MaxListedTitles = 799;
constexpr int LineBufferSize = 256; // one length byte + up to 255 text bytes
constexpr int MaxLineBytes = 255;

// Hands out the 256-byte line buffers. Replaceable so that tests can make an allocation fail.
// A slot keeps the buffer it was given for the whole run: a later log is copied into the same
// buffers, so a slot never refers to memory that was given back, and buffers are asked for only
// for slots that never held a line before. Only releaseLines gives them back.
class LineAllocator {
public:
    virtual ~LineAllocator() = default;
    // Returns a buffer of LineBufferSize bytes, or nullptr when none can be had.
    virtual unsigned char* allocate() = 0;
    // Gives every buffer back.
    virtual void releaseAll() = 0;
};

// The default allocator: one arena of LineSlots * LineBufferSize bytes, allocated on first use.
// It returns nullptr only when the arena itself cannot be had (and tries again next time).
std::unique_ptr<LineAllocator> makeArenaAllocator();

struct LogStore {
    LogStore();
    explicit LogStore(std::unique_ptr<LineAllocator> allocator);
    ~LogStore();
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    std::array<std::int16_t, TitleSlots + 1> titleTable{}; // index 0 unused
    std::array<unsigned char*, LineSlots + 1> logLines{};  // index 0 unused
    std::int16_t lineEnd = 0;
    std::int16_t logLoaded = 0;
    std::int16_t nextLine = 0;

    std::unique_ptr<LineAllocator> allocator;
};

// The text of stored line `lineNumber` (1 .. lineEnd - 1). No bounds are widened: the caller
// passes a line number inside the log.
inline std::string_view lineText(const LogStore& store, int lineNumber) {
    const unsigned char* buffer = store.logLines[static_cast<std::size_t>(lineNumber)];
    return {reinterpret_cast<const char*>(buffer + 1), buffer[0]};
}

} // namespace kesto
