/*
 * Sends bytes through the deflate and LZ4 coders and back, then gives them short destinations, cut
 * or foreign input and lengths of zero or below. The coders take the destination's capacity last
 * and report through a bool and an out length, which must be 0 wherever it is checked after a
 * failure. Two kinds of source drive the cases: a pattern that shrinks well, and the bytes of
 * Varied, which hardly shrink. The Deflated fixture compresses the pattern anew before each of its
 * tests.
 */
#include "util/Compression.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

// The fixed starting state gives the same bytes on every run. Bits 16 to 23 are taken because the
// low bits of a generator modulo 2^32 repeat after short cycles, the lowest after two steps, which
// would make the data easier to compress.
std::vector<uint8_t> Varied(size_t n)
{
    std::vector<uint8_t> bytes(n);
    uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// A compressible source and its stream, for the expanding cases.
class Deflated : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.resize(65536);
        // i / 7 holds its value for seven bytes and i >> 9 alters the pattern every 512: bytes 0
        // to 6 are 0, bytes 7 to 13 are 1, and byte 512 is 73 ^ 1 = 72.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<uint8_t>((i / 7) ^ (i >> 9));
        stream.resize(source.size() + 65536);
        int32_t length = -1;
        ASSERT_TRUE(
            DeflateBuffer(source.data(), int32_t(source.size()), stream.data(), length, int32_t(stream.size())));
        ASSERT_GT(length, 0);
        // The tests pass stream.size() as the compressed length, so the unused room has to be cut
        // off first.
        stream.resize(static_cast<size_t>(length));
    }
    std::vector<uint8_t> source;
    std::vector<uint8_t> stream;
};

TEST_F(Deflated, RoundTripsIntoExactlyTheUncompressedLength)
{
    std::vector<uint8_t> back(source.size());
    int32_t length = -1;
    ASSERT_TRUE(InflateBuffer(stream.data(), int32_t(stream.size()), back.data(), length, int32_t(back.size())));
    EXPECT_EQ(length, int32_t(source.size()));
    EXPECT_EQ(back, source);
}

TEST_F(Deflated, FailsWhenTheDestinationIsOneByteShort)
{
    std::vector<uint8_t> back(source.size() - 1);
    int32_t length = -1;
    EXPECT_FALSE(InflateBuffer(stream.data(), int32_t(stream.size()), back.data(), length, int32_t(back.size())));
    EXPECT_EQ(length, 0);
}

TEST_F(Deflated, FailsOnTruncatedOrDamagedStreams)
{
    std::vector<uint8_t> back(source.size());
    int32_t length = -1;
    EXPECT_FALSE(InflateBuffer(stream.data(), int32_t(stream.size()) - 5, back.data(), length, int32_t(back.size())));
    EXPECT_EQ(length, 0);
    std::vector<uint8_t> damaged = stream;
    damaged[damaged.size() - 1] ^= 0x55; // checksum
    EXPECT_FALSE(InflateBuffer(damaged.data(), int32_t(damaged.size()), back.data(), length, int32_t(back.size())));
    const std::vector<uint8_t> foreign = Varied(200);
    EXPECT_FALSE(InflateBuffer(foreign.data(), int32_t(foreign.size()), back.data(), length, int32_t(back.size())));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(InflateBuffer(stream.data(), -1, back.data(), length, int32_t(back.size())));
    EXPECT_FALSE(InflateBuffer(stream.data(), 0, back.data(), length, int32_t(back.size())));
}

TEST(Compression, DeflateFailsIntoATooSmallDestination)
{
    const std::vector<uint8_t> source = Varied(65536);
    uint8_t small[10];
    int32_t length = -1;
    EXPECT_FALSE(DeflateBuffer(source.data(), int32_t(source.size()), small, length, sizeof small));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(DeflateBuffer(source.data(), -3, small, length, sizeof small));
}

TEST(Compression, EmptySourceMakesAValidStream)
{
    uint8_t stream[64];
    int32_t length = 0;
    // A null source is accepted together with length 0. The array back has one byte because C++
    // allows no arrays of length zero.
    ASSERT_TRUE(DeflateBuffer(nullptr, 0, stream, length, sizeof stream));
    uint8_t back[1];
    int32_t outLength = -1;
    EXPECT_TRUE(InflateBuffer(stream, length, back, outLength, 1));
    EXPECT_EQ(outLength, 0);
}

TEST(Compression, Lz4RoundTripsAndRefusesTooSmallDestinations)
{
    std::vector<uint8_t> source(65536);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>((i / 7) ^ (i >> 9));
    // Lz4Bound gives the worst-case block size, so this call cannot fail for lack of room.
    std::vector<uint8_t> block(static_cast<size_t>(Lz4Bound(int32_t(source.size()))));
    int32_t length = -1;
    ASSERT_TRUE(Lz4CompressBuffer(source.data(), int32_t(source.size()), block.data(), length, int32_t(block.size())));
    ASSERT_GT(length, 0);
    ASSERT_LT(length, int32_t(source.size()));

    std::vector<uint8_t> back(source.size());
    int32_t outLength = -1;
    ASSERT_TRUE(Lz4DecompressBuffer(block.data(), length, back.data(), outLength, int32_t(back.size())));
    EXPECT_EQ(outLength, int32_t(source.size()));
    EXPECT_EQ(back, source);

    // One byte short on either side fails instead of writing past the end.
    EXPECT_FALSE(Lz4DecompressBuffer(block.data(), length, back.data(), outLength, int32_t(back.size()) - 1));
    EXPECT_EQ(outLength, 0);
    const std::vector<uint8_t> noise = Varied(65536);
    std::vector<uint8_t> small(1000);
    EXPECT_FALSE(Lz4CompressBuffer(noise.data(), int32_t(noise.size()), small.data(), length, int32_t(small.size())));
    EXPECT_EQ(length, 0);
}

TEST(Compression, Lz4RefusesTruncatedAndForeignBlocks)
{
    const std::vector<uint8_t> source = Varied(4096);
    std::vector<uint8_t> block(static_cast<size_t>(Lz4Bound(4096)));
    int32_t length = 0;
    ASSERT_TRUE(Lz4CompressBuffer(source.data(), 4096, block.data(), length, int32_t(block.size())));
    std::vector<uint8_t> back(4096);
    int32_t outLength = -1;
    // The block is whole except for its last byte, so the decoder has to notice that its input
    // ends early.
    EXPECT_FALSE(Lz4DecompressBuffer(block.data(), length - 1, back.data(), outLength, 4096));
    EXPECT_FALSE(Lz4DecompressBuffer(block.data(), 0, back.data(), outLength, 4096));
    EXPECT_FALSE(Lz4DecompressBuffer(block.data(), -4, back.data(), outLength, 4096));
    // A match reaching back before the start of the output.
    const uint8_t farMatch[] = { 0x1F, 'a', 0xFF, 0xFF, 0x00 };
    // The match offset has to be checked against the bytes written so far, since copying without
    // that check would read memory before back.
    EXPECT_FALSE(Lz4DecompressBuffer(farMatch, sizeof farMatch, back.data(), outLength, 4096));
    EXPECT_EQ(outLength, 0);
}

} // namespace
} // namespace kiln
