/*
 * Checks the 8-bit image: access with and without wrapping, blending by opacity, averaging,
 * bitwise operations and blits. Tests start from a uniformly filled or numbered image, make a call
 * and compare single pixels, including ones just outside the target area. Runs, rectangles and
 * blits that miss the image return false and write nothing, and an image whose allocation failed
 * behaves as one with no pixels.
 */
#include "image/CImage8.h"

#include <gtest/gtest.h>

#include "AllocationLimit.h"
#include "image/TBltInfo8.h"

namespace kiln {
namespace {

CImage8 Make(int32_t w, int32_t h, uint8_t fill)
{
    CImage8 img(w, h);
    img.Fill(fill);
    return img;
}

TEST(CImage8, CheckedAccessAndWrap)
{
    CImage8 img = Make(5, 4, 0);
    img.SetPixel(4, 3, 9);
    img.SetPixel(0, 0, 1);
    img.SetPixel(-1, 0, 50);
    img.SetPixel(5, 0, 50);
    EXPECT_EQ(img.GetPixel(-1, 0), 0);
    EXPECT_EQ(img.PixelPtr(0, 4), nullptr);
    // Modulo the sides, (-1, -1) is (4, 3) and (-5, 0) is (0, 0).
    EXPECT_EQ(img.GetPixelWrap(-1, -1), 9);
    EXPECT_EQ(img.GetPixelWrap(-5, 0), 1);
    EXPECT_EQ(img.GetPixelWrap(INT32_MIN, 0), img.GetPixel(2, 0)); // 2^31 mod 5 = 3, so 5 - 3
    uint8_t v = 0;
    EXPECT_FALSE(img.IsUniform(v));
    // Even when the answer is false, the output receives the value at (0, 0).
    EXPECT_EQ(v, 1);
}

TEST(CImage8, BlendsByOpacity)
{
    struct Case {
        uint8_t old, v, opacity, expected;
    };
    const Case cases[] = {
        { 100, 200, 255, 200 }, { 100, 200, 0, 100 }, { 0, 255, 128, 128 },
        { 200, 0, 128, 99 }, // (0 * 128 + 127 * 200) / 255 truncated
    };
    for (const auto& c : cases) {
        CImage8 img = Make(3, 1, c.old);
        img.BlendPixel(1, 0, c.v, c.opacity);
        EXPECT_EQ(img.GetPixel(1, 0), c.expected);
        EXPECT_EQ(img.GetPixel(0, 0), c.old);
        // The refill undoes the single blend, so that the run starts from the old value and must
        // reach the same result.
        img.Fill(c.old);
        EXPECT_TRUE(img.BlendHLine(5, 0, 0, c.v, c.opacity)); // reversed, clamped
        EXPECT_TRUE(img.IsUniformValue(c.expected));
    }
}

TEST(CImage8, RunsOutsideReturnFalse)
{
    CImage8 img = Make(4, 4, 0);
    EXPECT_FALSE(img.BlendHLine(0, 3, 4, 255, 255));
    EXPECT_FALSE(img.BlendHLine(0, 3, -1, 255, 255));
    EXPECT_FALSE(img.BlendHLine(-5, -1, 0, 255, 255));
    EXPECT_FALSE(img.BlendHLine(4, 9, 0, 255, 255));
    EXPECT_FALSE(img.FillSpanAA(0.0, 3.0, 4, 255, 255));
    // Proves that none of the refused runs above wrote a pixel before returning.
    EXPECT_TRUE(img.IsClear());
    EXPECT_TRUE(img.FillSpanAA(1.0, 2.0, 1, 255, 255));
    EXPECT_FALSE(img.IsClear());
}

TEST(CImage8, AverageNeedsTheWholeBlock)
{
    CImage8 img = Make(3, 3, 0);
    img.SetPixel(1, 1, 100);
    img.SetPixel(2, 1, 101);
    img.SetPixel(1, 2, 102);
    img.SetPixel(2, 2, 103);
    // The sum 406 / 4 = 101.5 is cut to 101. The block at (0, 0) holds three zeros and the 100,
    // hence 25.
    EXPECT_EQ(img.Average2x2(1, 1), 101);
    EXPECT_EQ(img.Average2x2(0, 0), 25);
    EXPECT_EQ(img.Average2x2(2, 1), 0);
    EXPECT_EQ(img.Average2x2(-1, 0), 0);
}

TEST(CImage8, BitwiseOperationsOverTheClippedRectangle)
{
    struct Case {
        int kind;
        uint8_t value, expected;
    };
    // On 0xAA, kinds 0 to 3 are and, or, xor and not. The kinds 6 and -1 leave the pixel alone,
    // but the call still returns true.
    const Case cases[] = {
        { 0, 0x0F, 0x0A },
        { 1, 0x0F, 0xAF },
        { 2, 0xFF, 0x55 },
        { 3, 0, 0x55 },
        { 6, 0xFF, 0xAA },
        { -1, 0, 0xAA },
    };
    for (const auto& c : cases) {
        CImage8 img = Make(4, 4, 0xAA);
        EXPECT_TRUE(img.OperateRect(2, 2, 10, 10, c.kind, c.value));
        EXPECT_EQ(img.GetPixel(3, 3), c.expected) << c.kind;
        EXPECT_EQ(img.GetPixel(1, 3), 0xAA);
        EXPECT_EQ(img.GetPixel(3, 1), 0xAA);
    }
    CImage8 img = Make(4, 4, 0xAA);
    EXPECT_FALSE(img.OperateRect(4, 0, 2, 2, 3, 0));
    EXPECT_TRUE(img.Operate(3, 0));
    EXPECT_TRUE(img.IsUniformValue(0x55));
}

TEST(CImage8, BlitsUnderARecord)
{
    CImage8 src = Make(4, 4, 200);
    CImage8 dst = Make(6, 6, 100);
    // Source columns 2 and 3 land in columns 0 and 1, and only the first two source rows fit below
    // row 4.
    EXPECT_TRUE(dst.CopyAt(-2, 4, src));
    EXPECT_EQ(dst.GetPixel(0, 4), 200);
    EXPECT_EQ(dst.GetPixel(1, 5), 200);
    EXPECT_EQ(dst.GetPixel(2, 4), 100);
    EXPECT_EQ(dst.GetPixel(0, 3), 100);

    TBltInfo8 info;
    info.op = BltOp::AddWrap;
    dst.Fill(200);
    CImage8 hundred = Make(2, 2, 100);
    EXPECT_TRUE(dst.BltRect(&info, 1, 1, hundred, 0, 0, 1, 1));
    // 200 + 100 = 300 wraps at 256 to 44.
    EXPECT_EQ(dst.GetPixel(1, 1), 44);
    EXPECT_EQ(dst.GetPixel(2, 1), 200);
    EXPECT_FALSE(dst.Blt(&info, 6, 0, hundred));
    EXPECT_TRUE(dst.OverlapsRect(5, 5, 1, 1));
    // The rectangle covers column -1 alone and stops right before the image; touching the edge is
    // not overlapping.
    EXPECT_FALSE(dst.OverlapsRect(-1, 0, 1, 6));
}

TEST(CImage8, OverlappingBlitWithinOneImageReadsTheUntouchedSource)
{
    CImage8 img(8, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 8; ++x)
            img.SetPixel(x, y, static_cast<uint8_t>(10 * y + x));
    EXPECT_TRUE(img.CopyAt(2, 1, img));
    // Columns 0 and 1 receive nothing and keep their values. Row 2 must show row 1's old 10 to 15;
    // reading row 1 after it was written would give 10, 11, 0, 1 and so on.
    const uint8_t row1[] = { 10, 11, 0, 1, 2, 3, 4, 5 };
    const uint8_t row2[] = { 20, 21, 10, 11, 12, 13, 14, 15 };
    for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(img.GetPixel(x, 0), x) << x;
        EXPECT_EQ(img.GetPixel(x, 1), row1[x]) << x;
        EXPECT_EQ(img.GetPixel(x, 2), row2[x]) << x;
    }
    EXPECT_FALSE(img.BltRect(nullptr, 8, 0, img, 0, 0, 2, 2));
}

TEST(CImage8, EmptyImageIgnoresRunsBlendsAndOperations)
{
    CImage8 img(4, 4);
    {
        AllocationLimit limit(10);
        // 400 pixels exceed the limit of 10, and the failed call leaves no pixels, so even
        // coordinates valid for 4 x 4 are ignored afterwards.
        EXPECT_FALSE(img.Resize(20, 20));
    }
    img.BlendPixel(0, 0, 1, 1);
    EXPECT_FALSE(img.BlendHLine(0, 5, 0, 1, 1));
    EXPECT_FALSE(img.Operate(3, 0));
    EXPECT_FALSE(img.FillSpanAA(0, 3, 0, 1, 1));
    EXPECT_EQ(img.Average2x2(0, 0), 0);
    EXPECT_FALSE(img.OverlapsRect(0, 0, 1, 1));
}

} // namespace
} // namespace kiln
