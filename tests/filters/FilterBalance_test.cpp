#include "filters/FilterBalance.h"

#include <gtest/gtest.h>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

TBalanceParam Balance(int mode, int red, int blue = 0, int green = 0)
{
    TBalanceParam p;
    p.mode = mode;
    p.red = red;
    p.blue = blue;
    p.green = green;
    return p;
}

TEST(BalancePixel, Pixels)
{
    struct Case {
        uint32_t pixel;
        TBalanceParam param;
        uint32_t expected;
    };
    const Case cases[] = {
        // Lightness 0, 1, 254 and 255 and clear pixels stay.
        { 0xff000000u, Balance(1, 255), 0xff000000u },
        { 0xff020000u, Balance(1, 255), 0xff020000u },
        { 0xfffffdfdu, Balance(2, 255), 0xfffffdfdu },
        { 0xffffffffu, Balance(2, 255), 0xffffffffu },
        { 0x00808080u, Balance(1, 255), 0x00808080u },
        // Lightness 128 at strength 255: amount 63. Mix pulls toward red,
        // add puts red in, subtract takes it away (toward cyan).
        { 0xff808080u, Balance(0, 255), 0xff9f6060u },
        { 0xc0808080u, Balance(1, 255), 0xc0be8080u },
        { 0xff808080u, Balance(2, 255), 0xff428080u },
        // Red then blue, each on the result of the one before.
        { 0xff64788cu, Balance(0, 100, 200), 0xff5d5895u },
        { 0xff64788cu, Balance(1, 100, 200), 0xff7a78b9u },
        // Amount 0 in mix still moves a channel by 1.
        { 0xff030101u, Balance(0, 255), 0xff030000u },
        // Green alone; strength 0 elsewhere does nothing.
        { 0xff808080u, Balance(1, 0, 0, 255), 0xff80be80u },
    };
    for (const Case& c : cases) {
        uint32_t pixel = c.pixel;
        BalancePixel(pixel, c.param);
        EXPECT_EQ(pixel, c.expected) << std::hex << c.pixel << std::dec << " mode " << c.param.mode;
    }
}

TEST(FilterBalance32, OnlyPixelsWithAlphaAndTheMaskBlend)
{
    CImageTile32 image;
    image.Resize(7, 4);
    image.SetPixel(1, 2, 0xff808080u);
    image.SetPixel(2, 2, 0x00808080u);
    image.SetPixel(3, 2, 0xff808080u);
    CImageTile8 mask;
    mask.Resize(7, 4);
    mask.SetPixel(1, 2, 255);
    mask.SetPixel(2, 2, 255);
    mask.SetPixel(3, 2, 100);
    TFilterScope scope;
    scope.area = NRECT(0, 0, 7, 4);
    scope.mask = &mask;
    FilterBalance32(scope, image, Balance(1, 255));
    EXPECT_EQ(image.GetPixel(1, 2), 0xffbe8080u);
    EXPECT_EQ(image.GetPixel(2, 2), 0x00808080u);
    // (190 x 101 + 128 x 155) >> 8 = 152.
    EXPECT_EQ(image.GetPixel(3, 2), 0xff988080u);
    scope.mask = nullptr;
    FilterBalance32(scope, image, Balance(2, 255));
    EXPECT_EQ(image.GetPixel(2, 2), 0x00808080u);
}

} // namespace
} // namespace kiln
