#include "filters/FilterHSV.h"

#include <gtest/gtest.h>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

// The filter on one pixel; factors as the dialog makes them from its
// percentage positions.
uint32_t Hsv(uint32_t pixel, double hue, int saturation, int value)
{
    CImageTile32 image;
    image.Resize(3, 2);
    image.SetPixel(2, 1, pixel);
    TFilterScope scope;
    scope.area = NRECT(0, 0, 3, 2);
    FilterHSV32(scope, image, hue, saturation * 0.01, value * 0.01);
    return image.GetPixel(2, 1);
}

TEST(FilterHSV, PixelsUnderSettings)
{
    struct Case {
        uint32_t pixel;
        double hue;
        int saturation, value;
        uint32_t expected;
    };
    const Case cases[] = {
        // Neutral settings still move hues held in 0.6 degree steps.
        { 0xffc86432u, 0, 100, 100, 0xffc86332u },
        { 0xff0ac81eu, 0, 100, 100, 0xff0ac81du },
        { 0xffff0000u, 0, 100, 100, 0xffff0000u },
        { 0xff808080u, 0, 100, 100, 0xff808080u },
        { 0xffffffffu, 0, 100, 100, 0xffffffffu },
        // A grey stays grey under hue and saturation; value scales it:
        // 3 % is 29 per mille, 30 % is 299.
        { 0xffc8c8c8u, 120, 200, 100, 0xffc8c8c8u },
        { 0xffc8c8c8u, 0, 100, 3, 0xff050505u },
        { 0xffc8c8c8u, 0, 100, 30, 0xff3b3b3bu },
        { 0xffc8c8c8u, 0, 100, 200, 0xffffffffu },
        // Red turned by 120 degrees is green; partial alpha kept.
        { 0x80ff0000u, 120, 100, 100, 0x8000ff00u },
        // Saturation doubled on a full colour stays full.
        { 0xb00000ffu, 0, 200, 100, 0xb00000ffu },
        // Without a mask a clear pixel's colour is converted too.
        { 0x00c8c8c8u, 0, 100, 50, 0x00646464u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hsv(c.pixel, c.hue, c.saturation, c.value), c.expected)
            << std::hex << c.pixel << std::dec << " " << c.hue << " " << c.saturation << " " << c.value;
}

TEST(FilterHSV, FullTurnIsNoTurn)
{
    for (const uint32_t pixel : { 0xffc86432u, 0xff0ac81eu, 0xff123456u, 0xfff0e0d0u })
        EXPECT_EQ(Hsv(pixel, 360, 100, 100), Hsv(pixel, 0, 100, 100)) << std::hex << pixel;
}

} // namespace
} // namespace kiln
