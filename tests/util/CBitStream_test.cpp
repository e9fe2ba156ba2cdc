/*
 * Tests a growable memory stream that reads and writes at a position made of a byte and a bit
 * within it. Writes extend the data and seeks only move the position, so position, data length and
 * capacity are checked separately. Most tests write, rewind and read back, since one position
 * serves both directions. The rest cover refusals: reads past the data, sizes near 2 GiB and files
 * shorter than asked.
 */
#include "util/CBitStream.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

// Copies the data from its start to its length, wherever the position stands.
std::vector<uint8_t> Bytes(const CBitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetLength());
}

TEST(CBitStream, IntegersAreLittleEndianAndGrowByTheStep)
{
    // The argument is the growth step; nothing is allocated until the first write. 258 is 0x0102,
    // so its low byte 02 comes first.
    CBitStream s(1024);
    EXPECT_EQ(s.GetCapacity(), 0);
    ASSERT_TRUE(s.WriteInt(258));
    EXPECT_EQ(s.GetCapacity(), 1024);
    EXPECT_EQ(s.GetBytePos(), 4);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t> { 0x02, 0x01, 0x00, 0x00 }));
}

TEST(CBitStream, BlockGrowthIsRoundedUpToSteps)
{
    CBitStream s(1024);
    std::vector<uint8_t> block(5000, 7);
    ASSERT_TRUE(s.Write(block.data(), 5000));
    // 5000 bytes need five steps of 1024, and the next 100 still fit in those 5120.
    EXPECT_EQ(s.GetCapacity(), 5120);
    ASSERT_TRUE(s.Write(block.data(), 100));
    EXPECT_EQ(s.GetCapacity(), 5120);
    EXPECT_EQ(s.GetLength(), 5100);
    // Length 0 writes nothing but succeeds; reading 0 bytes fails.
    EXPECT_TRUE(s.Write(block.data(), 0));
    EXPECT_EQ(s.GetBytePos(), 5100);
    EXPECT_FALSE(s.Read(block.data(), 0));
}

TEST(CBitStream, ReadsBackInOrderAndStopsAtTheEndOfTheData)
{
    CBitStream s(16);
    s.WriteInt(-1);
    s.WriteInt(7);
    const char block[3] = { 'a', 'b', 'c' };
    s.Write(block, 3);
    s.Rewind();
    EXPECT_EQ(s.ReadInt(), -1);
    EXPECT_EQ(s.ReadInt(), 7);
    // 3 bytes left (capacity is 16, but only 11 bytes are data).
    EXPECT_EQ(s.ReadInt(), 0);
    // A refused read leaves the position alone, so the 3 remaining bytes can still be read.
    EXPECT_EQ(s.GetBytePos(), 8);
    // One byte longer than the block and zeroed, so the text compared below is terminated.
    char back[4] = {};
    EXPECT_FALSE(s.Read(back, 4));
    EXPECT_EQ(s.GetBytePos(), 8);
    ASSERT_TRUE(s.Read(back, 3));
    EXPECT_STREQ(back, "abc");
    EXPECT_EQ(s.GetBytePos(), 11);
    CBitStream empty(16);
    EXPECT_EQ(empty.ReadInt(), 0);
    EXPECT_FALSE(empty.Read(back, 1));
}

TEST(CBitStream, SeeksClampAtTheStart)
{
    CBitStream s(64);
    s.WriteInt(1);
    ASSERT_TRUE(s.SeekBytes(-10));
    EXPECT_EQ(s.GetBytePos(), 0);
    EXPECT_EQ(s.GetBitPos(), 0);
    s.SeekBytes(2);
    s.SeekBits(1);
    // Byte 2, bit 1 is bit 17; three back is bit 14, which is byte 1, bit 6.
    ASSERT_TRUE(s.SeekBits(-3));
    EXPECT_EQ(s.GetBytePos(), 1);
    EXPECT_EQ(s.GetBitPos(), 6);
    s.SeekBits(-100);
    EXPECT_EQ(s.GetBytePos(), 0);
    EXPECT_EQ(s.GetBitPos(), 0);
}

TEST(CBitStream, PadAndAlign)
{
    CBitStream s(64);
    const uint8_t five[5] = { 1, 2, 3, 4, 5 };
    s.Write(five, 5);
    ASSERT_TRUE(s.PadToInt(false));
    EXPECT_EQ(s.GetBytePos(), 8);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t> { 1, 2, 3, 4, 5, 0, 0, 0 }));
    // Already on a 4-byte boundary, so no ones are added.
    ASSERT_TRUE(s.PadToInt(true));
    EXPECT_EQ(s.GetLength(), 8);

    s.Rewind();
    s.SeekBytes(5);
    ASSERT_TRUE(s.Align(4));
    EXPECT_EQ(s.GetBytePos(), 8);
    // Align(1) drops a started byte: from byte 8, bit 3 it moves to byte 9. Align(0) succeeds
    // without moving.
    s.SeekBits(3);
    ASSERT_TRUE(s.Align(1));
    EXPECT_EQ(s.GetBytePos(), 9);
    EXPECT_EQ(s.GetBitPos(), 0);
    ASSERT_TRUE(s.Align(0));
    EXPECT_EQ(s.GetBytePos(), 9);
}

TEST(CBitStream, PadToIntAfterThreeBits)
{
    CBitStream s(64);
    const uint8_t bits = 0b101;
    ASSERT_TRUE(s.WriteBits(&bits, 3));
    EXPECT_EQ(s.GetBitPos(), 3);
    ASSERT_TRUE(s.PadToInt(true));
    // Bits fill a byte from the low end: 101 stays in the lowest three and the fill of ones above
    // it gives 0xFD.
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t> { 0xFD, 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ(s.GetBytePos(), 4);
    EXPECT_EQ(s.GetBitPos(), 0);
}

TEST(CBitStream, BitModeRoundTrip)
{
    CBitStream s(8);
    const uint32_t a = 0b110, b = 0x1ABCDEF5;
    const char block[3] = { 'x', 'y', 'z' };
    ASSERT_TRUE(s.WriteBits(&a, 3));
    ASSERT_TRUE(s.WriteBits(&b, 29));
    ASSERT_TRUE(s.WriteFillBits(1, 1));
    ASSERT_TRUE(s.WriteInt(-123456789)); // in bit mode: 32 bits
    ASSERT_TRUE(s.Write(block, 3)); // 24 bits
    // 3 + 29 + 1 + 32 + 24 = 89 bits, or 11 bytes and 1 bit.
    EXPECT_EQ(s.GetBytePos(), 11);
    EXPECT_EQ(s.GetBitPos(), 1);
    EXPECT_FALSE(s.WriteFillBits(0, 33));
    EXPECT_FALSE(s.WriteBits(&a, 0));

    s.Rewind();
    // The top three bits of rb are set beforehand to show that a 29-bit read does not touch them.
    uint32_t ra = 0, rb = 0xE0000000, flag = 0;
    ASSERT_TRUE(s.ReadBits(&ra, 3));
    ASSERT_TRUE(s.ReadBits(&rb, 29));
    EXPECT_EQ(ra, a);
    EXPECT_EQ(rb, b | 0xE0000000); // bits beyond the count are kept
    ASSERT_TRUE(s.ReadBits(&flag, 1));
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(s.ReadInt(), -123456789);
    EXPECT_EQ(s.GetBytePos(), 8);
    EXPECT_EQ(s.GetBitPos(), 1);
    char back[3] = {};
    ASSERT_TRUE(s.Read(back, 3));
    EXPECT_EQ(std::memcmp(back, block, 3), 0);
    EXPECT_EQ(s.GetBytePos(), 11);
    EXPECT_EQ(s.GetBitPos(), 1);
    // The last byte was written only in part: 7 bits are left, not 8.
    uint8_t byte = 0;
    EXPECT_FALSE(s.ReadBits(&byte, 8));
    EXPECT_TRUE(s.ReadBits(&byte, 7));
    EXPECT_EQ(byte, 0);
}

TEST(CBitStream, SeekingPastTheDataAllocatesNothingAndAGapReadsAsZeros)
{
    CBitStream s(16);
    s.WriteInt(1);
    // From byte 4 this lands exactly on INT_MAX, the furthest position allowed.
    ASSERT_TRUE(s.SeekBytes(INT_MAX - 4));
    EXPECT_EQ(s.GetCapacity(), 16);
    EXPECT_FALSE(s.SeekBytes(1)); // would pass 2 GiB
    EXPECT_FALSE(s.SeekBits(8));
    EXPECT_EQ(s.ReadInt(), 0);
    EXPECT_FALSE(s.WriteInt(2)); // 2 GiB of room is not granted
    EXPECT_EQ(s.GetLength(), 4);

    s.Rewind();
    // Leaves a gap from byte 4 to byte 39, read back below as nine zero integers before the 9.
    s.SeekBytes(40);
    ASSERT_TRUE(s.WriteInt(9));
    EXPECT_EQ(s.GetLength(), 44);
    s.Rewind();
    EXPECT_EQ(s.ReadInt(), 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(s.ReadInt(), 0);
    EXPECT_EQ(s.ReadInt(), 9);
}

TEST(CBitStream, HugeLengthsFailWithoutOverflow)
{
    CBitStream s(1 << 20);
    s.WriteInt(5);
    // Off a byte boundary lengths are counted in bits, where INT_MAX * 8 would overflow an int.
    // The sink holds only 16 bytes, so the refusal has to come before any copying.
    s.SeekBits(1);
    std::vector<uint8_t> sink(16);
    EXPECT_FALSE(s.Read(sink.data(), INT_MAX)); // INT_MAX * 8 bits
    EXPECT_FALSE(s.ReadBits(sink.data(), INT_MAX));
    EXPECT_FALSE(s.Reserve(-1));
    EXPECT_FALSE(s.Reserve(INT_MAX));
    // Still the single step taken by the first WriteInt: a failed Reserve changes nothing.
    EXPECT_EQ(s.GetCapacity(), 1 << 20);
}

TEST(CBitStream, FreeReturnsToEmpty)
{
    CBitStream s(32);
    s.WriteInt(3);
    s.Free();
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.ReadInt(), 0);
    // Free must also reset the position: a write at the old byte 4 would make the read after
    // Rewind find a zero gap instead of 4.
    ASSERT_TRUE(s.WriteInt(4));
    s.Rewind();
    EXPECT_EQ(s.ReadInt(), 4);
}

TEST(CBitStream, ReadFromFileMovesOnEvenWhenShort)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> sixty(60, 0xAB);
    std::fwrite(sixty.data(), 1, sixty.size(), file);
    // Writing left the file position at the end, so it goes back before each read.
    std::rewind(file);
    CBitStream s(1024);
    // Only 60 of the 100 bytes exist: the call reports 0, yet the position moves the full 100
    // while the length counts just the bytes that arrived.
    EXPECT_EQ(s.ReadFromFile(file, 100), 0);
    EXPECT_EQ(s.GetBytePos(), 100);
    EXPECT_EQ(s.GetLength(), 60);
    s.Rewind();
    std::vector<uint8_t> back(60);
    ASSERT_TRUE(s.Read(back.data(), 60));
    EXPECT_EQ(back, sixty);

    // A damaged length asks for far more than the file holds: refused
    // without reserving it.
    std::rewind(file);
    CBitStream t(16);
    EXPECT_EQ(t.ReadFromFile(file, INT_MAX - 1), 0);
    // 64 is the file's 60 bytes rounded up to steps of 16.
    EXPECT_LE(t.GetCapacity(), 64);
    std::rewind(file);
    CBitStream u(16);
    // The result is a success flag, 1 or 0, not a byte count.
    EXPECT_EQ(u.ReadFromFile(file, 60), 1);
    EXPECT_EQ(u.GetLength(), 60);
    std::fclose(file);
}

} // namespace
} // namespace kiln
