/*
 * Checks the blit that expands a 1-bit image into an 8-bit one. The blit tests fill the
 * destination with 9, a value the copy does not produce, draw the small Pattern image and read
 * pixels back, so an untouched pixel stands apart from a written 0 or 255. The return value is
 * checked too: it is false when clipping leaves nothing to draw.
 */
#include "image/Blt1To8.h"

#include <gtest/gtest.h>

#include "image/CImage1.h"
#include "image/CImage8.h"
#include "image/TBltInfo8.h"

namespace kiln {
namespace {

TEST(TBltInfo8, StartsAsAnOpaqueCopyWithZeroValues)
{
    const TBltInfo8 info;
    EXPECT_EQ(info.op, BltOp::Copy);
    EXPECT_EQ(info.opacity, 255);
    EXPECT_EQ(info.keyValue, 0);
    EXPECT_EQ(info.paintValue, 0);
    EXPECT_EQ(info.reserved[0] | info.reserved[1] | info.reserved[2], 0);
    EXPECT_EQ(info.reservedWord, 0u);
}

// A 5 x 2 source with bits in a pattern that no shift or mirror keeps.
CImage1 Pattern()
{
    CImage1 bits;
    bits.Resize(5, 2);
    bits.Fill(0);
    for (auto [x, y] : { std::pair { 0, 0 }, { 3, 0 }, { 1, 1 }, { 4, 1 } })
        bits.SetPixel(x, y, 1);
    return bits;
}

TEST(Blt1To8, SetBitsBecomeFullAndClearBitsZeroAtTheOffset)
{
    CImage8 dest(7, 4);
    dest.Fill(9);
    ASSERT_TRUE(Blt1To8(TBltInfo8 {}, dest, 2, 1, Pattern()));
    const char* expected[] = { "9999999", "99F00F0", "990F00F", "9999999" };
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            const char c = expected[y][x];
            EXPECT_EQ(dest.GetPixel(x, y), c == 'F' ? 255 : c == '0' ? 0 : 9) << x << "," << y;
        }
}

TEST(Blt1To8, RectangleClipsAgainstBothImages)
{
    CImage8 dest(3, 3);
    dest.Fill(9);
    // Source block (1, 0, 4, 2) at (-1, 2): the first column and the second
    // row fall off.
    ASSERT_TRUE(Blt1To8Rect(TBltInfo8 {}, dest, -1, 2, Pattern(), 1, 0, 4, 2));
    // Destination x 0 to 2 take source x 2 to 4 of row 0, which hold 0, 1, 0.
    EXPECT_EQ(dest.GetPixel(0, 2), 0);
    EXPECT_EQ(dest.GetPixel(1, 2), 255);
    EXPECT_EQ(dest.GetPixel(2, 2), 0);
    EXPECT_EQ(dest.GetPixel(0, 1), 9);
    EXPECT_FALSE(Blt1To8(TBltInfo8 {}, dest, 3, 0, Pattern()));
}

TEST(Blt1To8, OtherOpsLeaveTheDestination)
{
    CImage8 dest(5, 2);
    dest.Fill(9);
    TBltInfo8 info;
    // Or returns true although no pixel changes, so the result does not tell whether anything was
    // drawn.
    info.op = BltOp::Or;
    EXPECT_TRUE(Blt1To8(info, dest, 0, 0, Pattern()));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(dest.GetPixel(x, y), 9);
}

} // namespace
} // namespace kiln
