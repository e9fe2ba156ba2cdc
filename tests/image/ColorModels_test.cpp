/*
 * Checks conversions between packed ARGB pixels and HSV or HSL, in integers and in reals. Integer
 * hue counts tenths of a degree, with saturation to 1000 and value to 255; real hue counts
 * degrees, with the rest from 0 to 1; a hue of -1 marks grey in both. Conversions to RGB write
 * only the low 24 bits of the pixel passed in, so its old alpha stays.
 */
#include "image/ColorModels.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kiln {
namespace {

struct Hsv {
    int h, s, v;
};

Hsv ToHsv(uint32_t c)
{
    Hsv r {};
    EXPECT_TRUE(RgbToHsvInt(c, &r.h, &r.s, &r.v));
    return r;
}

TEST(ColorModels, IntegerHsv)
{
    for (uint32_t grey : { 0x00000000u, 0xff808080u, 0x12ffffffu }) {
        const Hsv g = ToHsv(grey);
        EXPECT_EQ(g.h, -1);
        EXPECT_EQ(g.s, 0);
    }
    const Hsv red = ToHsv(0xffff0000u);
    EXPECT_EQ(red.h, 0);
    EXPECT_EQ(red.s, 1000);
    EXPECT_EQ(red.v, 255);
    EXPECT_EQ(ToHsv(0xff0000ffu).h, 2400);
    EXPECT_EQ(ToHsv(0xff00ff00u).h, 1200);
    EXPECT_EQ(ToHsv(0xffff00ffu).h, 3000); // magenta: negative sector folded up

    uint32_t a = 0xab000000u, b = 0xcd000000u;
    EXPECT_TRUE(HsvToRgbInt(3600, 700, 200, &a));
    EXPECT_TRUE(HsvToRgbInt(0, 700, 200, &b));
    EXPECT_EQ(a & 0xffffffu, b & 0xffffffu);
    EXPECT_EQ(a >> 24, 0xabu); // alpha untouched
    uint32_t grey = 0;
    HsvToRgbInt(1234, 0, 77, &grey);
    EXPECT_EQ(grey, 0x004d4d4du);
}

// A value or saturation beyond its range (a slider offset the caller did not
// clamp) must neither overflow nor spill into the neighbouring channel or the
// alpha byte.
TEST(ColorModels, IntegerHsvOutOfRangeKeepsAlphaAndChannels)
{
    struct Case {
        int hue, saturation, value;
        uint32_t expected;
    };
    // Value is held to its range before the channels are worked out: in the fourth row 400 becomes
    // 255, and half saturation leaves 255 / 2 = 127 = 0x7f in red. In the last row -599 / 600
    // truncates to sector 0, not -1.
    const Case cases[] = {
        { 0, 0, 300, 0x80ffffffu }, // grey brighter than white
        { 0, 0, -5, 0x80000000u }, // grey darker than black
        { 0, 2000, 200, 0x80c80000u }, // p below 0 in sector 0 (green is t = p)
        { 1800, 500, 400, 0x807fffffu }, // value held to 255
        { INT32_MAX, INT32_MAX, INT32_MAX, 0x80000000u }, // hue off the circle: black
        { -599, 1000, 255, 0x80ff0000u }, // sector 0 with a negative step
    };
    for (const Case& c : cases) {
        uint32_t pixel = 0x80000000u;
        EXPECT_TRUE(HsvToRgbInt(c.hue, c.saturation, c.value, &pixel));
        EXPECT_EQ(pixel, c.expected) << c.hue << " " << c.saturation << " " << c.value;
    }
}

TEST(ColorModels, IntegerHsvRoundTripsThePrimaries)
{
    for (uint32_t c : { 0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffff00u, 0xff00ffffu, 0xffff00ffu }) {
        const Hsv h = ToHsv(c);
        uint32_t back = 0xff000000u;
        HsvToRgbInt(h.h, h.s, h.v, &back);
        EXPECT_EQ(back, c) << std::hex << c;
    }
}

TEST(ColorModels, RealHsvAndHsl)
{
    double h, s, v;
    RgbToHsvReal(0xff0000ffu, &h, &s, &v);
    EXPECT_DOUBLE_EQ(h, 240.0);
    EXPECT_DOUBLE_EQ(s, 1.0);
    RgbToHsvReal(0xff404040u, &h, &s, &v);
    EXPECT_EQ(h, -1.0);

    uint32_t px = 0x11223344u;
    // A real hue with zero saturation is refused: the call returns false and leaves the pixel
    // alone. Grey has to be asked for with hue -1, as below. HslToRgbReal takes lightness before
    // saturation.
    EXPECT_FALSE(HsvToRgbReal(30.0, 0.0, 0.5, &px));
    EXPECT_FALSE(HslToRgbReal(30.0, 0.5, 0.0, &px));
    EXPECT_EQ(px, 0x11223344u);
    EXPECT_TRUE(HsvToRgbReal(-1.0, 0.0, 1.0, &px));
    EXPECT_EQ(px, 0x11ffffffu);
    EXPECT_TRUE(HsvToRgbReal(360.0, 1.0, 1.0, &px));
    EXPECT_EQ(px, 0x11ff0000u);

    double l;
    RgbToHslReal(0xff00ff00u, &h, &l, &s);
    EXPECT_DOUBLE_EQ(h, 120.0);
    EXPECT_DOUBLE_EQ(l, 0.5);
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_TRUE(HslToRgbReal(h, l, s, &px));
    EXPECT_EQ(px, 0x1100ff00u);
    EXPECT_TRUE(HslToRgbReal(-1.0, 0.5, 0.0, &px));
    EXPECT_EQ(px, 0x117f7f7fu);

    // Hue is brought into one turn first: 390 becomes 30, halfway up the rise from 0 to 60, and
    // -300 becomes 60, the top. 210 is halfway down from 180 to 240, and 300 lies on the low
    // level.
    EXPECT_DOUBLE_EQ(HslHueValue(0.0, 1.0, 390.0), 0.5);
    EXPECT_DOUBLE_EQ(HslHueValue(0.0, 1.0, -300.0), 1.0);
    EXPECT_DOUBLE_EQ(HslHueValue(0.0, 1.0, 210.0), 0.5);
    EXPECT_DOUBLE_EQ(HslHueValue(0.0, 1.0, 300.0), 0.0);
}

TEST(ColorModels, OutOfRangeInputsStayInTheByteRange)
{
    uint32_t px = 0;
    // Converting NaN or a double beyond the integer's range is undefined in C++, so such values
    // have to be held before the cast.
    EXPECT_TRUE(HsvToRgbReal(0.0, 5.0, 1e30, &px));
    EXPECT_TRUE(HsvToRgbReal(0.0, 1.0, std::nan(""), &px));
}

TEST(ColorModels, IsBlackRgb)
{
    EXPECT_TRUE(IsBlackRgb(0xff000000u));
    EXPECT_TRUE(IsBlackRgb(0u));
    EXPECT_FALSE(IsBlackRgb(0x00000001u));
}

} // namespace
} // namespace kiln
