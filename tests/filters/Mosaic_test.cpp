#include "filters/Mosaic.h"

#include <gtest/gtest.h>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

// The kernel reads a copy of the image and writes the image.
void Run8(CImageTile8& image, TFilterScope scope, int32_t cw, int32_t ch, int type = 0)
{
    CImageTile8 copy;
    copy.Assign(image);
    Mosaic8(scope, copy, image, cw, ch, type);
}

void Run32(CImageTile32& image, TFilterScope scope, int32_t cw, int32_t ch, int type = 0)
{
    CImageTile32 copy;
    copy.Assign(image);
    Mosaic32(scope, copy, image, cw, ch, type);
}

TFilterScope Whole(int32_t w, int32_t h)
{
    TFilterScope scope;
    scope.area = NRECT(0, 0, w, h);
    return scope;
}

// Values 10 x (y * 5 + x + 1) on a 5 x 3 image: cells of 2 x 2 leave a
// last column and row of one pixel each, past which the extra cells lie
// wholly outside.
TEST(Mosaic, CellsAtTheBordersAverageThePixelsInside)
{
    CImageTile8 image;
    image.Resize(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            image.SetPixel(x, y, static_cast<uint8_t>(10 * (y * 5 + x + 1)));
    Run8(image, Whole(5, 3), 2, 2);
    const uint8_t expected[3][5] = {
        { 40, 40, 60, 60, 75 },
        { 40, 40, 60, 60, 75 },
        { 115, 115, 135, 135, 150 },
    };
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(image.GetPixel(x, y), expected[y][x]) << x << ", " << y;

    // An even width: the extra column of cells has no pixel at all.
    CImageTile8 even;
    even.Resize(4, 2);
    even.SetPixel(3, 1, 200);
    Run8(even, Whole(4, 2), 2, 2);
    EXPECT_EQ(even.GetPixel(2, 0), 50);
    EXPECT_EQ(even.GetPixel(1, 1), 0);
}

TEST(Mosaic, ColourIsWeightedByAlphaAndAlphaByTheCount)
{
    CImageTile32 image;
    image.Resize(6, 4);
    image.SetPixel(3, 1, 0xff336699);
    image.SetPixel(4, 2, 0x80204060);
    image.SetPixel(5, 3, 0xff000000);
    Run32(image, Whole(6, 4), 3, 2);
    EXPECT_EQ(image.GetPixel(5, 0), 0x2a336699u) << "one opaque pixel of six";
    EXPECT_EQ(image.GetPixel(3, 3), 0x3f0a1520u) << "(0x80 x 0x20 / 0x17f, ...), alpha 0x17f / 6";
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.CountTiles(), 1);

    // 255 x 255 cells of opaque white: every colour sum passes 2^31.
    CImageTile32 white;
    white.Resize(300, 260);
    for (int32_t y = 0; y < 260; ++y)
        for (int32_t x = 0; x < 300; ++x)
            white.SetPixel(x, y, 0xffffffff);
    Run32(white, Whole(300, 260), 255, 255);
    EXPECT_EQ(white.GetPixel(100, 100), 0xffffffffu);
    EXPECT_EQ(white.GetPixel(299, 259), 0xffffffffu);
}

// The area starts at x 15 and the cells are 10 wide: the cells from x 10,
// 20 and (one past the area) 30 are done, the one from 0 is not. The mask
// is read 3 pixels right and 1 down of the image pixel.
TEST(Mosaic, MaskPerPixelAndPerCell)
{
    const auto value = [](int32_t x, int32_t y) { return static_cast<uint8_t>(4 * x + y); };
    const auto page = [&](CImageTile8& image) {
        image.Resize(45, 12);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 45; ++x)
                image.SetPixel(x, y, value(x, y));
    };
    CImageTile8 mask;
    mask.Resize(60, 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 18; x < 60; ++x)
            mask.SetPixel(x, y, x == 40 ? 128 : 255);
    TFilterScope scope;
    scope.area = NRECT(15, 0, 10, 10);
    scope.mask = &mask;
    scope.maskX = 3;
    scope.maskY = 1;

    CImageTile8 image;
    page(image);
    Run8(image, scope, 10, 10, 0);
    // The cell 10..19 x 0..9 averages to 4 x 14.5 + 4.5 = 62.
    EXPECT_EQ(image.GetPixel(14, 0), value(14, 0)) << "mask 0 keeps";
    EXPECT_EQ(image.GetPixel(15, 0), 62);
    EXPECT_EQ(image.GetPixel(19, 9), 62);
    EXPECT_EQ(image.GetPixel(5, 5), value(5, 5)) << "before the area";
    // The cell 30..39 x 0..9, one past the area, averages to 142.
    EXPECT_EQ(image.GetPixel(36, 4), 142);
    EXPECT_EQ(image.GetPixel(37, 4), (128 * 142 + 127 * value(37, 4)) / 255) << "mask 128 divides";
    EXPECT_EQ(image.GetPixel(30, 11), 148) << "the cell row past the area, of the two rows inside";

    // Per cell: the cell 10..19 holds 5 x 10 selected positions of 100,
    // enough; a 20 x 20 cell needs two selected pixels.
    page(image);
    Run8(image, scope, 10, 10, 1);
    EXPECT_EQ(image.GetPixel(10, 0), 62);
    EXPECT_EQ(image.GetPixel(14, 9), 62);

    CImageTile8 sparse;
    sparse.Resize(60, 20);
    sparse.SetPixel(5, 6, 255);
    scope.mask = &sparse;
    scope.maskX = scope.maskY = 0;
    scope.area = NRECT(0, 0, 20, 20);
    page(image);
    Run8(image, scope, 20, 20, 1);
    EXPECT_EQ(image.GetPixel(0, 0), value(0, 0)) << "one pixel: mean 255 / 400 = 0";
    sparse.SetPixel(17, 2, 255);
    Run8(image, scope, 20, 20, 1);
    EXPECT_NE(image.GetPixel(0, 0), value(0, 0));
    EXPECT_EQ(image.GetPixel(0, 0), image.GetPixel(19, 11));
}

} // namespace
} // namespace kiln
