/*
 * Pins down the behaviour of a 1-bit image whose rows are packed eight pixels to a byte. The tests
 * move from the bit layout to reads and writes at, past and around the edges, then to the 2 x 2
 * coverage sum, the whole-image uniformity checks and the blits. Most start from a filled image
 * made by one helper, and set bits through SetPixel or SetByte so that the packed bytes and the
 * pixel view can be checked against each other.
 */
#include "image/CImage1.h"

#include <gtest/gtest.h>

#include "AllocationLimit.h"
#include "image/TBltInfo1.h"

namespace kiln {
namespace {

// The size check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
// value. Filling with 1 also sets the padding bits at the end of each row.
CImage1 Make(int32_t w, int32_t h, uint8_t fill)
{
    CImage1 img;
    EXPECT_TRUE(img.Resize(w, h));
    img.Fill(fill);
    return img;
}

TEST(CImage1, LeftmostPixelIsTheLowBit)
{
    CImage1 img = Make(13, 2, 0);
    // 13 pixels need two bytes per row, so row 1 starts at byte 2 and pixel (8, 1) is the low bit
    // of byte 3.
    EXPECT_EQ(img.stride, 2);
    img.SetPixel(0, 0, 1);
    EXPECT_EQ(img.Data()[0], 0x01);
    img.SetPixel(7, 0, 1);
    EXPECT_EQ(img.Data()[0], 0x81);
    img.SetPixel(8, 1, 3); // only bit 0 of the value counts
    EXPECT_EQ(img.Data()[3], 0x01);
    img.SetPixel(7, 0, 0);
    EXPECT_EQ(img.Data()[0], 0x01);
    EXPECT_EQ(img.GetPixel(8, 1), 1);
    // The byte returned is the one that holds the pixel: x = 12 lies in the second byte of row 1.
    EXPECT_EQ(img.GetByte(12, 1), 0x01);
    int32_t bit = -1;
    EXPECT_EQ(img.BitPtr(10, 1, bit), img.Data() + 3);
    EXPECT_EQ(bit, 2);
    EXPECT_EQ(img.RowPtr(1), img.Data() + 2);
    EXPECT_EQ(img.RowPtr(2), nullptr);
}

TEST(CImage1, OutsideIsZeroAndUntouched)
{
    CImage1 img = Make(8, 8, 1);
    EXPECT_EQ(img.GetPixel(-1, 0), 0);
    EXPECT_EQ(img.GetPixel(8, 0), 0);
    EXPECT_EQ(img.GetByte(0, -1), 0);
    EXPECT_EQ(img.BytePtr(-1, 0), nullptr);
    img.SetPixel(-1, 0, 0);
    img.SetByte(0, 8, 0);
    EXPECT_TRUE(img.IsUniformValue(1));
}

TEST(CImage1, WrappedReads)
{
    CImage1 img = Make(10, 6, 0);
    img.SetPixel(9, 5, 1);
    img.SetPixel(0, 0, 1);
    EXPECT_EQ(img.GetPixelWrap(-1, -1), 1); // (width - 1, height - 1)
    EXPECT_EQ(img.GetPixelWrap(-10, 0), 1); // (-width, 0) is (0, 0)
    // 20 is twice the width and 12 twice the height, so the read comes back to (0, 0).
    EXPECT_EQ(img.GetPixelWrap(20, 12), 1);
    EXPECT_EQ(img.GetPixelWrap(-2, -1), 0);
}

TEST(CImage1, ThresholdedSet)
{
    CImage1 img = Make(8, 1, 0);
    // Coverage 127 leaves the pixel as it was, and 128 is enough to write it.
    img.SetPixelThreshold(3, 0, 1, 127);
    EXPECT_EQ(img.GetPixel(3, 0), 0);
    img.SetPixelThreshold(3, 0, 1, 128);
    EXPECT_EQ(img.GetPixel(3, 0), 1);
}

TEST(CImage1, CoverageOfTwoByTwoBlocks)
{
    // Each set pixel of the block adds 64, so three give 192, and four would give 256, which does
    // not fit in the byte.
    struct Case {
        uint8_t top, bottom;
        int32_t x;
        uint8_t coverage;
    };
    const Case cases[] = {
        { 0x00, 0x00, 0, 0 },
        { 0xFF, 0xFF, 0, 255 },
        { 0x03, 0x01, 0, 192 }, // three of four set
        { 0x03, 0x03, 0, 255 }, // four set: 256 is capped
        { 0x0C, 0x04, 2, 192 },
        { 0x80, 0x80, 6, 128 },
        { 0x80, 0x80, 7, 128 }, // at bit 7 only one column counts
        { 0x01, 0x00, 0, 64 },
    };
    for (const auto& c : cases) {
        CImage1 img = Make(8, 2, 0);
        img.SetByte(0, 0, c.top);
        img.SetByte(0, 1, c.bottom);
        EXPECT_EQ(img.Coverage2x2(c.x, 0), c.coverage) << int(c.top) << " " << c.x;
        EXPECT_EQ(img.Coverage2x2Unchecked(c.x, 0), c.coverage);
    }
    // The checked form reads the row below the image as 0.
    CImage1 img = Make(8, 2, 1);
    EXPECT_EQ(img.Coverage2x2(0, 1), 128);
    // ... and the rows above it too, wherever the block lies.
    EXPECT_EQ(img.Coverage2x2(0, -1), 128);
    // At the largest row number the row below has no int32_t value, so y + 1 must not be relied on
    // to find it.
    EXPECT_EQ(img.Coverage2x2(0, INT32_MAX), 0);
    EXPECT_EQ(img.Coverage2x2(0, INT32_MIN), 0);
}

TEST(CImage1, PaddingBitsCountInUniformityTests)
{
    CImage1 img = Make(13, 3, 1);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 13; ++x)
            img.SetPixel(x, y, 0);
    EXPECT_FALSE(img.IsClear()); // padding bits still set by Fill(1)
    img.Fill(0);
    EXPECT_TRUE(img.IsClear());
    // 9 is neither bit value, so reading 0 afterwards proves that IsUniform wrote its result.
    uint8_t bit = 9;
    EXPECT_TRUE(img.IsUniform(bit));
    EXPECT_EQ(bit, 0);
    img.SetPixel(12, 2, 1);
    EXPECT_FALSE(img.IsUniform(bit));
}

TEST(CImage1, BlitsAtBitOffsetsWithClipping)
{
    CImage1 src = Make(16, 4, 0);
    for (int32_t x = 0; x < 16; x += 3)
        src.SetPixel(x, 1, 1);
    CImage1 dst = Make(20, 4, 0);
    // Placing the source at y = -1 clips its row 0 and puts row 1 on row 0 of the target. The
    // marks at 0, 3, 6, 9 and 12 land on 5, 8, 11, 14 and 17, and the one at 15 falls off the edge
    // at 20.
    EXPECT_TRUE(dst.BltRect(nullptr, 5, -1, src, 0, 0, 16, 4));
    for (int32_t x = 0; x < 20; ++x)
        EXPECT_EQ(dst.GetPixel(x, 0), (x >= 5 && (x - 5) % 3 == 0) ? 1 : 0) << x;
    EXPECT_EQ(dst.GetPixel(5, 1), 0);

    TBltInfo1 orInfo;
    orInfo.op = BltOp::Or;
    CImage1 ones = Make(4, 1, 1);
    EXPECT_TRUE(dst.Blt(&orInfo, 18, 3, ones)); // clipped to two pixels
    EXPECT_EQ(dst.GetPixel(17, 3), 0);
    EXPECT_EQ(dst.GetPixel(18, 3), 1);
    EXPECT_EQ(dst.GetPixel(19, 3), 1);
    // Nothing is left after clipping at x = 20, and that is reported as false.
    EXPECT_FALSE(dst.CopyAt(20, 0, ones));
}

TEST(CImage1, OverlappingBlitWithinOneImageReadsTheUntouchedSource)
{
    CImage1 img = Make(12, 1, 0);
    img.SetPixel(0, 0, 1);
    img.SetPixel(3, 0, 1);
    // Copying pixel by pixel from the left would smear pixel 0 along the row. Read from the old
    // row, the marks at 0 and 3 arrive at 1 and 4, and pixel 0 stays because it is outside the
    // target.
    EXPECT_TRUE(img.BltRect(nullptr, 1, 0, img, 0, 0, 11, 1));
    for (int32_t x = 0; x < 12; ++x)
        EXPECT_EQ(img.GetPixel(x, 0), (x == 0 || x == 1 || x == 4) ? 1 : 0) << x;
}

TEST(CImage1, EmptyImageHasNoRowsAndNoCoverage)
{
    CImage1 img;
    {
        AllocationLimit limit(1);
        // The refused Resize must leave an image that the readers below treat as having no pixels.
        EXPECT_FALSE(img.Resize(100, 100));
    }
    EXPECT_EQ(img.RowPtr(0), nullptr);
    EXPECT_EQ(img.Coverage2x2(0, 0), 0);
    EXPECT_EQ(img.GetByte(0, 0), 0);
}

} // namespace
} // namespace kiln
