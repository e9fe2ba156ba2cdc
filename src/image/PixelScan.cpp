#include "image/PixelScan.h"

#include <cstring>

namespace kiln {

namespace {

// Block length: long enough to vectorise, short enough to stop early.
constexpr size_t kBlock = 1024;

template <typename T, typename Diff> bool AllMatch(const T* p, size_t count, Diff diff)
{
    // Whole blocks first: -O2 vectorises a loop whose trip count it knows
    // (a whole tile is a whole number of blocks), not one that stops at a
    // computed end.
    size_t start = 0;
    for (; count - start >= kBlock; start += kBlock) {
        T acc = 0;
        for (size_t i = 0; i < kBlock; ++i)
            acc |= diff(p[start + i]);
        if (acc != 0)
            return false;
    }
    T acc = 0;
    for (size_t i = start; i < count; ++i)
        acc |= diff(p[i]);
    return acc == 0;
}

} // namespace

bool AllBytesEqual(const uint8_t* p, size_t count, uint8_t value)
{
    // Eight bytes per step: a byte-wise loop is not vectorised at -O2 and
    // runs at a fraction of memory speed over whole 8-bit tiles.
    const size_t words = count / sizeof(uint64_t);
    const uint64_t pattern = 0x0101010101010101ull * value;
    for (size_t start = 0; start < words; start += kBlock) {
        const size_t end = words - start < kBlock ? words : start + kBlock;
        uint64_t acc = 0;
        for (size_t i = start; i < end; ++i) {
            uint64_t w;
            std::memcpy(&w, p + i * sizeof w, sizeof w);
            acc |= w ^ pattern;
        }
        if (acc != 0)
            return false;
    }
    const size_t done = words * sizeof(uint64_t);
    return AllMatch(p + done, count - done, [value](uint8_t v) { return static_cast<uint8_t>(v ^ value); });
}

bool AllWordsEqual(const uint32_t* p, size_t count, uint32_t value)
{
    return AllMatch(p, count, [value](uint32_t v) { return v ^ value; });
}

bool AllAlphaZero(const uint32_t* p, size_t count)
{
    return AllMatch(p, count, [](uint32_t v) { return v & 0xff000000u; });
}

} // namespace kiln
