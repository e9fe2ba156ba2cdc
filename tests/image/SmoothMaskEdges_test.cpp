#include "image/SmoothMaskEdges.h"

#include <cstdint>
#include <vector>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TFillInfo8.h"
#include "util/NRECT.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

struct Mask : CImageTile8 {
    Mask(int32_t w, int32_t h) { Resize(w, h); }
    void Block(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        TFillInfo8 fill;
        fill.value = 255;
        FillRect(fill, x, y, w, h);
    }
    std::vector<int> Row(int32_t y, int32_t x0, int32_t x1) const
    {
        std::vector<int> values;
        for (int32_t x = x0; x < x1; ++x)
            values.push_back(GetPixel(x, y));
        return values;
    }
    std::vector<int> Column(int32_t x, int32_t y0, int32_t y1) const
    {
        std::vector<int> values;
        for (int32_t y = y0; y < y1; ++y)
            values.push_back(GetPixel(x, y));
        return values;
    }
    int32_t CountSet() const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                n += GetPixel(x, y) != 0;
        return n;
    }
};

TEST(SmoothMaskEdges, RampAlphas)
{
    struct Case {
        TMaskRamp ramp;
        std::vector<int> alphas;
    };
    const Case cases[] = {
        { TMaskRamp::Rising, { 31, 63, 95, 127, 159, 191 } },
        { TMaskRamp::Falling, { 224, 192, 160, 128, 96, 64 } },
        { TMaskRamp::Tent, { 102, 153, 51 } },
        { TMaskRamp::Tent, { 84, 170, 171, 85 } },
        { TMaskRamp::Valley, { 153, 102, 204 } },
    };
    for (const Case& c : cases) {
        std::vector<int> alphas;
        for (int i = 0; i < static_cast<int>(c.alphas.size()); ++i)
            alphas.push_back(MaskRampAlpha(c.ramp, static_cast<int>(c.alphas.size()), i));
        EXPECT_EQ(alphas, c.alphas) << static_cast<int>(c.ramp);
    }
}

TEST(SmoothMaskEdges, LoneSquareGetsATentOnEachSide)
{
    Mask mask(100, 80);
    mask.Block(30, 40, 4, 4);
    ASSERT_TRUE(SmoothMaskEdges(mask, mask.GetTileBounds()));
    const std::vector<int> tent { 84, 170, 171, 85 };
    EXPECT_EQ(mask.Row(39, 30, 34), tent);
    EXPECT_EQ(mask.Row(44, 30, 34), tent);
    EXPECT_EQ(mask.Column(29, 40, 44), tent);
    EXPECT_EQ(mask.Column(34, 40, 44), tent);
    for (const auto& [x, y] : { std::pair { 29, 39 }, { 34, 39 }, { 29, 44 }, { 34, 44 } })
        EXPECT_EQ(mask.GetPixel(x, y), 0) << x << ", " << y;
    for (int32_t y = 40; y < 44; ++y)
        EXPECT_EQ(mask.Row(y, 30, 34), std::vector<int>(4, 255));
    EXPECT_EQ(mask.CountSet(), 32);
}

TEST(SmoothMaskEdges, OnlyTheRectangleIsScanned)
{
    Mask mask(100, 80);
    mask.Block(30, 40, 4, 4);
    ASSERT_TRUE(SmoothMaskEdges(mask, NRECT(0, 0, 29, 39)));
    EXPECT_EQ(mask.CountSet(), 16);
    // Row 39 only: its tent, but no column ramps.
    ASSERT_TRUE(SmoothMaskEdges(mask, NRECT(0, 39, 100, 1)));
    EXPECT_EQ(mask.Row(39, 30, 34), (std::vector<int> { 84, 170, 171, 85 }));
    EXPECT_EQ(mask.CountSet(), 20);
}

// A block with a step six pixels in from each end of its top row: the row
// above the lower part gets a rising ramp on the left and a falling one on
// the right. The last pixel under each step also takes the one-pixel
// rising ramp of its column (85), mixed over the row's value.
TEST(SmoothMaskEdges, StepsGetRisingAndFallingRampsMixedAtTheCorner)
{
    Mask mask(200, 60);
    mask.Block(20, 21, 100, 39);
    mask.Block(26, 20, 88, 1);
    ASSERT_TRUE(SmoothMaskEdges(mask, mask.GetTileBounds()));
    const int risingEnd = (85 * 255 + 170 * 191) / 255, fallingStart = (85 * 255 + 170 * 224) / 255;
    EXPECT_EQ(mask.Row(20, 20, 26), (std::vector<int> { 31, 63, 95, 127, 159, risingEnd }));
    EXPECT_EQ(mask.Row(20, 114, 120), (std::vector<int> { fallingStart, 192, 160, 128, 96, 64 }));
    EXPECT_EQ(mask.GetPixel(26, 20), 255);
    EXPECT_EQ(mask.GetPixel(19, 20), 0);
}

// An edge tile filled whole holds 255 past the width too; the walk along
// the row below must still end at the image's edge (a tent of 72, not 128).
TEST(SmoothMaskEdges, PixelsPastTheWidthReadAsNothing)
{
    Mask mask(200, 150);
    mask.GetTile(1, 0)->Fill(255);
    ASSERT_TRUE(SmoothMaskEdges(mask, mask.GetTileBounds()));
    EXPECT_EQ(mask.Row(128, 128, 130), (std::vector<int> { MaskRampAlpha(TMaskRamp::Tent, 72, 0), 12 }));
    EXPECT_EQ(mask.GetPixel(199, 128), MaskRampAlpha(TMaskRamp::Tent, 72, 71));
    EXPECT_EQ(mask.GetPixel(199, 128), 7);
}

} // namespace
} // namespace kiln
