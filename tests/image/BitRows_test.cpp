/*
 * Checks the helpers that read, write, copy and fill runs of bits in byte rows. Bit 0 is the
 * lowest bit of the first byte and bit 8 the lowest of the second. Small cases are worked out by
 * hand; longer runs are compared with a reference that goes bit by bit through TestBit and SetBit,
 * so a fault in those two would also upset the run tests.
 */
#include "image/BitRows.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

TEST(BitRows, Table)
{
    const int32_t* t = GetBitMaskTable();
    EXPECT_EQ(t[kBitMask + 5], 32);
    // Nine entries, because a run within a byte can be 0 to 8 bits long: entry 0 is 0 and entry 8
    // is 255.
    for (int b = 0; b <= 8; ++b)
        EXPECT_EQ(t[kBitLowMask + b], (1 << b) - 1);
    const int high[8] = { 255, 254, 252, 248, 240, 224, 192, 128 };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t[kBitHighMask + i], high[i]);
        // This mask includes bit i itself, so entry 0 is 1 and entry 7 is 255.
        EXPECT_EQ(t[kBitUpToMask + i], (2 << i) - 1);
    }
    EXPECT_EQ(t[kBitCount8 + 0xb7], 6);
    EXPECT_EQ(t[kBitCount4 + 15], 4);
    EXPECT_EQ(t[kBitCount2 + 3], 2);
}

TEST(BitRows, SingleBits)
{
    // Bit 9 is bit 1 of the second byte, hence 0x02.
    uint8_t row[2] = { 0, 0x02 };
    EXPECT_TRUE(TestBit(row, 9));
    EXPECT_FALSE(TestBit(row, 8));
    SetBit(row, 0, true);
    EXPECT_EQ(row[0], 0x01);
    SetBit(row, 9, false);
    EXPECT_EQ(row[1], 0x00);

    uint8_t b = 0x01;
    ReverseBits(&b);
    EXPECT_EQ(b, 0x80);
    b = 0xb0;
    ReverseBits(&b);
    EXPECT_EQ(b, 0x0d);
}

TEST(BitRows, CopyBitsInByteKinds)
{
    struct Case {
        int kind;
        uint8_t want;
    };
    // Source bits 1..4 = 1,0,1,1 into destination bits 2..5 of 0b1100'1100.
    const Case cases[] = {
        { kBitReplace, 0xf4 }, // 11 1101 00
        { kBitAnd, 0xc4 },
        { kBitOr, 0xfc },
        { kBitClear, 0xc8 },
        { kBitXor, 0xf8 },
        { 7, 0xcc },
        { -1, 0xcc },
    };
    // Moved up one place, the four source bits read 0x34 in the destination. Bits outside 2..5
    // must survive, so AND gives 0xc0 | (0x0c & 0x34) = 0xc4. The unknown kinds 7 and -1 leave
    // 0xcc.
    const uint8_t src = 0x1a; // bits 1, 3, 4
    for (const Case& c : cases) {
        uint8_t d = 0xcc;
        CopyBitsInByte(&src, 1, 4, &d, 2, c.kind);
        EXPECT_EQ(d, c.want) << c.kind;
    }
}

TEST(BitRows, CopyBitsInByteSpillsIntoTheNextByte)
{
    const uint8_t src = 0xff;
    uint8_t d[2] = { 0, 0 };
    // Five bits from bit 6: two fill the top of the first byte, three go to the bottom of the
    // second.
    CopyBitsInByte(&src, 0, 5, d, 6, kBitReplace);
    EXPECT_EQ(d[0], 0xc0);
    EXPECT_EQ(d[1], 0x07);
    // A count of 0 changes nothing, even for XOR with set source bits.
    CopyBitsInByte(&src, 3, 0, d, 0, kBitXor);
    EXPECT_EQ(d[0], 0xc0);
}

// Bit-by-bit reference of every kind.
bool CombineBit(bool d, bool s, int kind)
{
    // A kind outside the five named ones keeps the destination bit, matching the no-op expected of
    // the real functions.
    switch (kind) {
    case kBitReplace:
        return s;
    case kBitAnd:
        return d && s;
    case kBitOr:
        return d || s;
    case kBitClear:
        return d && !s;
    case kBitXor:
        return d != s;
    default:
        return d;
    }
}

TEST(BitRows, RunsAcrossByteEdgesMatchABitwiseReference)
{
    std::vector<uint8_t> src(8);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(0x9d * (i + 3));
    // Starts 0 to 8 cover each alignment within a byte and one start in the next byte. The
    // furthest bit touched is 8 + 30 - 1 = 37, well inside the 64-bit buffers.
    for (int kind = -1; kind <= 5; ++kind)
        for (int s = 0; s < 9; ++s)
            for (int d = 0; d < 9; ++d)
                for (int n = 0; n <= 30; ++n) {
                    std::vector<uint8_t> dst(8, 0x5a), want = dst;
                    for (int i = 0; i < n; ++i)
                        SetBit(want.data(), d + i,
                            CombineBit(TestBit(want.data(), d + i), TestBit(src.data(), s + i), kind));
                    CopyBitRun(src.data(), s, n, dst.data(), d, kind);
                    // Whole buffers are compared, so a stray write outside the run is caught too.
                    ASSERT_EQ(dst, want) << "kind " << kind << " s " << s << " d " << d << " n " << n;

                    std::vector<uint8_t> fill(8, 0x5a), fillWant = fill;
                    // The fill does not use s, so its parity supplies both fill values for each d
                    // and n.
                    const bool value = (n + s) & 1;
                    for (int i = 0; i < n; ++i)
                        SetBit(fillWant.data(), d + i, CombineBit(TestBit(fillWant.data(), d + i), value, kind));
                    FillBitRun(fill.data(), d, n, value, kind);
                    ASSERT_EQ(fill, fillWant) << "fill kind " << kind << " d " << d << " n " << n;
                }
}

TEST(BitRows, ListedRuns)
{
    const uint8_t src[2] = { 0xc0, 0x01 };
    uint8_t dst[2] = { 0, 0 };
    // Source bits 6, 7 and 8 are set and straddle two bytes; they land on bits 2 to 4, which is
    // 0x1c.
    CopyBitRun(src, 6, 3, dst, 2, kBitReplace);
    EXPECT_EQ(dst[0], 0x1c);

    uint8_t row[3] = { 0, 0, 0 };
    // Bits 5 to 16: three in the first byte, a full second byte and one bit in the third.
    FillBitRun(row, 5, 12, true, kBitReplace);
    EXPECT_EQ(row[0], 0xe0);
    EXPECT_EQ(row[1], 0xff);
    EXPECT_EQ(row[2], 0x01);
}

} // namespace
} // namespace kiln
