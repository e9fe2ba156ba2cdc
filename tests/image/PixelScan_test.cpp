#include "image/PixelScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kiln {
namespace {

// Every length around the eight-byte steps and the block size, with one
// odd byte at every position (the tail after the last whole word too).
TEST(PixelScan, AllBytesEqualSeesAnOddByteAnywhere)
{
    for (size_t count : { size_t { 0 }, size_t { 1 }, size_t { 7 }, size_t { 8 }, size_t { 21 }, size_t { 8200 } }) {
        for (uint8_t value : { uint8_t { 0 }, uint8_t { 0x5a }, uint8_t { 255 } }) {
            std::vector<uint8_t> bytes(count + 1, value);
            const uint8_t* p = bytes.data() + 1; // unaligned start
            EXPECT_TRUE(AllBytesEqual(p, count, value)) << count;
            for (size_t i = 0; i < count; i += (count > 64 ? 509 : 1)) {
                bytes[i + 1] = static_cast<uint8_t>(value ^ 1);
                EXPECT_FALSE(AllBytesEqual(p, count, value)) << count << " at " << i;
                bytes[i + 1] = value;
            }
            if (count > 0) {
                bytes[count] = static_cast<uint8_t>(value ^ 0x80);
                EXPECT_FALSE(AllBytesEqual(p, count, value)) << count << " last byte";
            }
        }
    }
}

// The word scans go block by block with a tail: lengths around the block
// (1024 words) and a whole 128 x 128 tile, one odd word at positions
// through every block, in the tail and last.
TEST(PixelScan, WordScansSeeAnOddWordAnywhere)
{
    for (size_t count : { size_t { 0 }, size_t { 3 }, size_t { 1023 }, size_t { 1024 }, size_t { 1025 },
             size_t { 16384 }, size_t { 16390 } }) {
        for (uint32_t value : { 0u, 0x80402010u }) {
            std::vector<uint32_t> words(count, value);
            EXPECT_TRUE(AllWordsEqual(words.data(), count, value)) << count;
            EXPECT_EQ(AllAlphaZero(words.data(), count), value == 0 || count == 0) << count;
            for (size_t i = 0; i < count; i += (count > 64 ? 997 : 1)) {
                for (const size_t at : { i, count - 1 }) {
                    words[at] = value ^ 0x01000000u;
                    EXPECT_FALSE(AllWordsEqual(words.data(), count, value)) << count << " at " << at;
                    if (value == 0) {
                        EXPECT_FALSE(AllAlphaZero(words.data(), count)) << count << " at " << at;
                    }
                    words[at] = value;
                }
            }
        }
    }
}

} // namespace
} // namespace kiln
