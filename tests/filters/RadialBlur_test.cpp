#include "filters/RadialBlur.h"

#include <gtest/gtest.h>

#include "FilterTestScope.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

TFilterScope Whole(int32_t w, int32_t h)
{
    return test::Area(0, 0, w, h);
}

// Values 20 + 23 i along row y from x0 on.
void Ramp(CImageTile8& image, int32_t x0, int32_t y, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        image.SetPixel(x0 + i, y, static_cast<uint8_t>(20 + 23 * i));
}

// The weighted mean of row y at x + offset for the offsets with counts.
int Mean(const CImageTile8& image, int32_t x, int32_t y, std::initializer_list<std::pair<int32_t, int>> taps)
{
    int sum = 0, count = 0;
    for (const auto& [offset, times] : taps) {
        sum += times * image.GetPixel(x + offset, y);
        count += times;
    }
    return sum / count;
}

TEST(RadialBlur, TheReachGrowsWithTheDistanceUpToTheDiagonal)
{
    // 300 x 400: the diagonal is 500. Centre (100, 50); along row 50 the
    // direction is +x. Strength 8 gives n = trunc(16 x d / 500).
    CImageTile8 image, before;
    for (CImageTile8* i : { &image, &before }) {
        i->Resize(300, 400);
        Ramp(*i, 215, 50, 10);
    }
    TFilterScope scope = Whole(300, 400);
    RadialBlur8(scope, image, 8.0, 100, 50);
    // d 125: n 4, steps -4 .. 4 at offsets -2, -2, -1, -1, 0, 0, 1, 1, 2.
    EXPECT_EQ(image.GetPixel(225, 50), Mean(before, 225, 50, { { -2, 2 }, { -1, 2 }, { 0, 2 }, { 1, 2 }, { 2, 1 } }));
    // d 124: n 3, offsets -2, -1, -1, 0, 0, 1, 1.
    EXPECT_EQ(image.GetPixel(224, 50), Mean(before, 224, 50, { { -2, 1 }, { -1, 2 }, { 0, 2 }, { 1, 2 } }));
    EXPECT_EQ(image.GetPixel(214, 50), before.GetPixel(215, 50) * 2 / 7) << "d 114: n 3, two samples on x 215";

    // With the centre far outside, every pixel lies beyond the diagonal:
    // the reach is +-strength, no more.
    CImageTile8 far, farBefore;
    for (CImageTile8* i : { &far, &farBefore }) {
        i->Resize(40, 30);
        Ramp(*i, 10, 12, 12);
    }
    TFilterScope small = Whole(40, 30);
    RadialBlur8(small, far, 2.0, -1000, 12);
    for (int32_t x = 12; x < 20; ++x)
        EXPECT_EQ(far.GetPixel(x, 12), Mean(farBefore, x, 12, { { -2, 2 }, { -1, 2 }, { 0, 2 }, { 1, 2 }, { 2, 1 } }))
            << x;
    EXPECT_EQ(far.GetPixel(15, 11), 0) << "the line runs along the row";
}

TEST(RadialBlur, TheCentreKeepsItsValue)
{
    CImageTile32 image;
    image.Resize(90, 70);
    image.SetPixel(33, 21, 0x9c2a4b6d);
    image.SetPixel(34, 21, 0xff000000);
    image.SetPixel(33, 22, 0xff000000);
    TFilterScope scope = Whole(90, 70);
    RadialBlur32(scope, image, 200.0, 33, 21);
    EXPECT_EQ(image.GetPixel(33, 21), 0x9c2a4b6du);
    EXPECT_NE(image.GetPixel(34, 22), 0xff000000u) << "its neighbours do change";

    CImageTile32 clear;
    clear.Resize(90, 70);
    for (int32_t x = 70; x < 90; ++x)
        clear.SetPixel(x, 21, 0x00ffffff);
    RadialBlur32(scope, clear, 10.0, 33, 21);
    EXPECT_EQ(clear.GetPixel(81, 21), 0u) << "counted samples all transparent";
}

TEST(RadialBlur, ColourIsWeightedByAlphaAlongTheLine)
{
    // Straight up from the centre: (20, 10) sees rows 8 .. 12 at n = 4.
    // 100 x 100 has the diagonal 141.42, so d 30 with strength 9.43 gives
    // n = trunc(18.86 x 30 / 141.42) = 4.
    CImageTile32 image;
    image.Resize(100, 100);
    image.SetPixel(20, 9, 0xff0000f0);
    image.SetPixel(20, 10, 0x40f00000);
    TFilterScope scope = Whole(100, 100);
    RadialBlur32(scope, image, 9.43, 20, 40);
    // Offsets along -y: k -4 .. 4 give y + 2, 2, 1, 1, 0, 0, -1, -1, -2:
    // alpha (2 x 255 + 2 x 64) / 9, colour weighted by alpha.
    EXPECT_EQ(image.GetPixel(20, 10), 0x463000bfu);
}

TEST(RadialBlur, ATileIsSkippedWithoutStoredTilesInItsNeighbourhood)
{
    struct Case {
        double strength;
        int32_t processedColumns;
    } cases[] = { { 127.0, 2 }, { 128.0, 3 }, { 255.0, 3 }, { 256.0, 4 } };
    for (const Case& c : cases)
        EXPECT_EQ(test::ProcessedColumns([&](TFilterScope& s, const CImageTile8& from, CImageTile8& to) {
            RadialBlurFrom8(s, from, to, c.strength, 0, 0);
        }),
            c.processedColumns)
            << c.strength;
}

} // namespace
} // namespace kiln
