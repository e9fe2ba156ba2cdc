/*
 * Checks two filters that turn 32-bit pixels grey in place, one by weighted channels and one by
 * their plain average. A helper puts a single pixel through a chosen filter and returns the result
 * for the value table and the mask test. The last test works on a whole layer under a mask that
 * lies at an offset. In these cases alpha comes out as it went in.
 */
#include "filters/FilterMono.h"

#include <gtest/gtest.h>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

using Kernel = void (*)(const TFilterScope&, CImageTile32&);

uint32_t Grey(Kernel kernel, uint32_t pixel, const CImageTile8* mask = nullptr)
{
    CImageTile32 image;
    image.Resize(4, 3);
    image.SetPixel(3, 1, pixel);
    TFilterScope scope;
    scope.area = NRECT(0, 0, 4, 3);
    scope.mask = mask;
    kernel(scope, image);
    return image.GetPixel(3, 1);
}

TEST(FilterMono, GreyValues)
{
    struct Case {
        Kernel kernel;
        uint32_t pixel, expected;
    };
    // Results are cut, not rounded: full green at the usual luma weight 0.587 is 149.7 and gives
    // 149 (0x95). Yellow averages to 510 / 3 = 170 (0xaa).
    const Case cases[] = {
        { FilterMonoY32, 0xffff0000u, 0xff4c4c4cu },
        { FilterMonoY32, 0xff00ff00u, 0xff959595u },
        { FilterMonoY32, 0x400000ffu, 0x401d1d1du },
        { FilterMonoY32, 0xffffffffu, 0xffffffffu },
        { FilterMonoY32, 0xff000000u, 0xff000000u },
        { FilterMonoAverage32, 0xffff0000u, 0xff555555u },
        { FilterMonoAverage32, 0xff0000ffu, 0xff555555u },
        { FilterMonoAverage32, 0xc0ffff00u, 0xc0aaaaaau },
        // Clear pixels keep their colour, even without a mask.
        { FilterMonoY32, 0x00ff0000u, 0x00ff0000u },
        { FilterMonoAverage32, 0x00ffff00u, 0x00ffff00u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Grey(c.kernel, c.pixel), c.expected) << std::hex << c.pixel;
}

TEST(FilterMono, PartialMaskMixesByDivision)
{
    CImageTile8 mask;
    mask.Resize(4, 3);
    // Strength 128 tells the mixes apart: red as (127 x 255 + 129 x 76) >> 8 would be 164, not
    // 165.
    mask.SetPixel(3, 1, 128);
    // (127 x 255 + 76 x 128) / 255 = 165; 76 x 128 / 255 = 38.
    EXPECT_EQ(Grey(FilterMonoY32, 0xffff0000u, &mask), 0xffa52626u);
    mask.SetPixel(3, 1, 255);
    EXPECT_EQ(Grey(FilterMonoY32, 0xffff0000u, &mask), 0xff4c4c4cu);
    mask.SetPixel(3, 1, 0);
    // A value elsewhere keeps the mask from being all zero, so the 0 at (3, 1) is what protects
    // the pixel.
    mask.SetPixel(0, 0, 9);
    EXPECT_EQ(Grey(FilterMonoY32, 0xffff0000u, &mask), 0xffff0000u);
}

// A layer placed at (1000, 0) on the canvas and a selection of canvas
// (1000, 0, 100, 100): exactly layer pixels (0..99, 0..99) turn grey, with
// the area taken from the selection's tiles as a command takes it.
TEST(FilterMono, OffsetSelectionMeetsTheLayerWhereItLies)
{
    CImageTile8 mask;
    mask.Resize(1300, 300);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 1000; x < 1100; ++x)
            mask.SetPixel(x, y, 255);
    CImageTile32 layer;
    layer.Resize(230, 150);
    for (int32_t y = 0; y < 150; ++y)
        for (int32_t x = 0; x < 230; ++x)
            layer.SetPixel(x, y, 0xffff0000u);
    TFilterScope scope;
    scope.mask = &mask;
    scope.maskX = 1000;
    // Whole 128-pixel tiles reach past the selection, from canvas x 896 to 1151, so the area
    // starts at layer x -104 and the mask alone must stop the grey at x 100.
    const NRECT bounds = mask.GetTileBounds();
    scope.area = NRECT(bounds.x - 1000, bounds.y, bounds.width, bounds.height);
    FilterMonoY32(scope, layer);
    for (int32_t y = 0; y < 150; ++y)
        for (int32_t x = 0; x < 230; ++x)
            ASSERT_EQ(layer.GetPixel(x, y), x < 100 && y < 100 ? 0xff4c4c4cu : 0xffff0000u) << x << "," << y;
}

} // namespace
} // namespace kiln
