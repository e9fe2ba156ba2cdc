#include "image/CColorPalette.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// The colour panel's sizes: a 128 square at (52, 4), the strip 132 to the
// right of it, 20 wide.
constexpr int32_t kLeft = 52;
constexpr int32_t kTop = 4;

CColorPalette MakePicker()
{
    CColorPalette picker;
    picker.Create(128, 20, NRECT(kLeft, kTop, 128, 128), NRECT(kLeft + 132, kTop, 20, 128));
    return picker;
}

// One channel of the square's blend, written as the division-free form
// ((t + 1) >> 8 plus t + 1) >> 8 so that it checks the kernel's own.
uint32_t Mix(uint32_t dst, uint32_t src, int w)
{
    uint32_t out = dst & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int s = static_cast<int>((src >> shift) & 0xFF);
        const int d = static_cast<int>((dst >> shift) & 0xFF);
        const int t = s * w + d * (255 - w);
        out |= static_cast<uint32_t>((((t + 1) >> 8) + t + 1) >> 8) << shift;
    }
    return out;
}

struct Picked {
    int32_t row, x, y;
};

Picked PickedOf(const CColorPalette& p)
{
    return { p.hueRow[p.slot], p.x[p.slot], p.y[p.slot] };
}

TEST(CColorPalette, CreateComputesTheHueStripAndStartsAtBlack)
{
    CColorPalette picker = MakePicker();
    EXPECT_EQ(picker.GetColor(), 0xFF000000u);
    EXPECT_EQ(picker.x[0], 0);
    EXPECT_EQ(picker.y[0], 127);
    EXPECT_EQ(picker.y[1], 0);
    EXPECT_FALSE(picker.squareDrag || picker.hueDrag);
    // Row 0 red, a third of the way blue, two thirds green, every column
    // alike; row 42 is hue 241.875, just past blue.
    EXPECT_EQ(picker.hueStrip.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(picker.hueStrip.GetPixel(19, 0), 0xFFFF0000u);
    EXPECT_EQ(picker.hueStrip.GetPixel(5, 42), 0xFF0700FFu);
    EXPECT_EQ(picker.hueStrip.GetPixel(5, 64), 0xFF00FFFFu);
    EXPECT_EQ(picker.hueStrip.GetPixel(5, 127), 0xFFFF0B00u);
    // The default marker: white frame, black frame, keyed inside.
    EXPECT_EQ(picker.marker.GetPixel(0, 7), 0xFFFFFFFFu);
    EXPECT_EQ(picker.marker.GetPixel(1, 6), 0xFF000000u);
    EXPECT_EQ(picker.marker.GetPixel(3, 4), 0xFF0000FFu);
}

TEST(CColorPalette, RenderSquareRunsFromWhiteToTheHueAndDownToBlack)
{
    // Wider than high, so a swapped side shows.
    CImage32 image(40, 30);
    const uint32_t hue = 0xFF3366CCu;
    CColorPalette::RenderSquare(hue, image);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(39, 0), hue);
    // Each ramp runs from its first pixel to its last, so the pixels next
    // to the edges lie next to the pure colours.
    for (int32_t x = 1; x < 39; ++x)
        EXPECT_EQ(image.GetPixel(x, 0), Mix(0xFFFFFFFFu, hue, 255 * x / 39)) << x;
    EXPECT_EQ(image.GetPixel(38, 0), Mix(0xFFFFFFFFu, hue, 248));
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(image.GetPixel(x, 29), 0xFF000000u) << x;
    for (int32_t y = 1; y < 29; ++y) {
        const uint32_t grey = 255u - 255u * static_cast<uint32_t>(y) / 29u;
        EXPECT_EQ(image.GetPixel(0, y), 0xFF000000u | grey << 16 | grey << 8 | grey) << y;
        const uint32_t right = Mix(hue, 0xFF000000u, 255 * y / 29);
        EXPECT_EQ(image.GetPixel(39, y), right) << y;
        EXPECT_EQ(image.GetPixel(17, y), Mix(image.GetPixel(0, y), right, 255 * 17 / 39)) << y;
    }
}

TEST(CColorPalette, SetColorFindsTheNearestOfFiveHueRows)
{
    CColorPalette picker = MakePicker();
    // Pure red is the hue of row 0 itself, in the top-right corner.
    picker.SetColor(0xFFFF0000u);
    Picked p = PickedOf(picker);
    EXPECT_EQ(p.row, 0);
    EXPECT_EQ(p.x, 127);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(picker.GetColor(), 0xFFFF0000u);

    // A grey lies near every square's left column; the first row
    // searched, 125, wins. No pixel is 128 grey (the left column is 129 on
    // row 63 and 127 on row 64); the nearest lies one pixel in from it,
    // a trace of the hue away.
    picker.SetColor(0xFF808080u);
    p = PickedOf(picker);
    EXPECT_EQ(p.row, 125);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 63);
    EXPECT_EQ(picker.GetColor(), 0xFF81807Fu);

    // The search for red visits 125, 126, 127, 0 and 1 in that order: with
    // red on rows 1 and 126 too, the earlier of those wins; red on row 2
    // only is out of reach and the nearest of the five is taken.
    picker.hueStrip.FillRect(0, 126, 20, 1, 0xFFFF0000u);
    picker.hueStrip.FillRect(0, 1, 20, 1, 0xFFFF0000u);
    picker.SetColor(0xFFFF0000u);
    EXPECT_EQ(PickedOf(picker).row, 126);
    picker.hueStrip.Fill(0xFF00FF00u);
    picker.hueStrip.FillRect(0, 2, 20, 1, 0xFFFF0000u);
    picker.SetColor(0xFFFF0000u);
    EXPECT_EQ(PickedOf(picker).row, 125);
    EXPECT_NE(picker.GetColor(), 0xFFFF0000u);
}

TEST(CColorPalette, DragsStartOnlyInTheirAreaAndHoldToItsEdges)
{
    CColorPalette picker = MakePicker();
    // Between the square's reach and the strip: nothing starts, moves do
    // nothing.
    picker.MouseDown(kLeft + 131, kTop + 10);
    EXPECT_FALSE(picker.squareDrag || picker.hueDrag);
    picker.MouseMove(kLeft + 20, kTop + 30);
    EXPECT_EQ(picker.x[0], 0);
    EXPECT_EQ(picker.y[0], 127);
    picker.MouseUp();

    // A square drag follows the pointer, then pins far outside.
    picker.MouseDown(kLeft + 20, kTop + 30);
    EXPECT_TRUE(picker.squareDrag);
    EXPECT_EQ(picker.x[0], 20);
    EXPECT_EQ(picker.y[0], 30);
    picker.MouseMove(2000000000, -2000000000);
    EXPECT_EQ(picker.x[0], 127);
    EXPECT_EQ(picker.y[0], 0);
    picker.MouseMove(-2000000000, 2000000000);
    EXPECT_EQ(picker.x[0], 0);
    EXPECT_EQ(picker.y[0], 127);
    picker.MouseUp();
    EXPECT_FALSE(picker.squareDrag);

    // A hue drag sets the row from the top of the square and re-renders;
    // above the strip it is row 0. The square position stays.
    picker.MouseDown(kLeft + 140, kTop + 64);
    EXPECT_TRUE(picker.hueDrag);
    EXPECT_FALSE(picker.squareDrag);
    EXPECT_EQ(picker.hueRow[0], 64);
    EXPECT_EQ(picker.square.GetPixel(127, 0), 0xFF00FFFFu);
    picker.MouseMove(kLeft + 500, kTop - 50);
    EXPECT_EQ(picker.hueRow[0], 0);
    EXPECT_EQ(picker.square.GetPixel(127, 0), 0xFFFF0000u);
    EXPECT_EQ(picker.x[0], 0);
    EXPECT_EQ(picker.y[0], 127);
}

// A press on the square's corners, or a pixel or two past them, gives the
// pure colours; three pixels past starts nothing.
TEST(CColorPalette, APressAtOrJustPastTheCornersGivesThePureColours)
{
    const struct {
        int32_t px, py;
        uint32_t colour;
    } cases[] = {
        { kLeft + 127, kTop, 0xFFFF0000u },
        { kLeft + 129, kTop - 2, 0xFFFF0000u },
        { kLeft, kTop, 0xFFFFFFFFu },
        { kLeft - 2, kTop - 1, 0xFFFFFFFFu },
        { kLeft - 1, kTop + 129, 0xFF000000u },
        { kLeft + 128, kTop + 128, 0xFF000000u },
    };
    for (const auto& c : cases) {
        CColorPalette picker = MakePicker();
        picker.x[0] = 40;
        picker.y[0] = 50;
        picker.MouseDown(c.px, c.py);
        EXPECT_TRUE(picker.squareDrag) << c.px << "," << c.py;
        EXPECT_EQ(picker.GetColor(), c.colour) << c.px << "," << c.py;
    }
    CColorPalette picker = MakePicker();
    picker.MouseDown(kLeft - 3, kTop + 20);
    EXPECT_FALSE(picker.squareDrag);
    // The pixels next to the corner are near it too.
    picker.MouseDown(kLeft + 126, kTop + 1);
    EXPECT_GE((picker.GetColor() >> 16) & 0xFFu, 252u);
    EXPECT_LE(picker.GetColor() & 0xFFu, 3u);
}

TEST(CColorPalette, GetColorIsOpaqueWhateverTheStripHolds)
{
    CColorPalette picker = MakePicker();
    picker.hueStrip.Fill(0x4012AB34u);
    picker.x[0] = 127;
    picker.y[0] = 0;
    picker.Update(true);
    EXPECT_EQ(picker.square.GetPixel(127, 0), 0x4012AB34u);
    EXPECT_EQ(picker.GetColor(), 0xFF12AB34u);
}

TEST(CColorPalette, DisplaysCarryTheRingAndTheKeyedMarker)
{
    CColorPalette picker = MakePicker();
    picker.SetColor(0xFFFF0000u);
    // Ring around (127, 0), clipped: black 8 x 8 from (123, -4), white
    // 6 x 6 from (124, -3); the picked pixel itself is left alone.
    EXPECT_EQ(picker.squareDisplay.GetPixel(123, 3), 0xFF000000u);
    EXPECT_EQ(picker.squareDisplay.GetPixel(123, 0), 0xFF000000u);
    EXPECT_EQ(picker.squareDisplay.GetPixel(124, 2), 0xFFFFFFFFu);
    EXPECT_EQ(picker.squareDisplay.GetPixel(127, 0), 0xFFFF0000u);
    EXPECT_EQ(picker.squareDisplay.GetPixel(120, 10), picker.square.GetPixel(120, 10));
    // Marker at (2, row - 3): its lower rows show, its key colour does not.
    EXPECT_EQ(picker.hueDisplay.GetPixel(2, 4), 0xFFFFFFFFu);
    EXPECT_EQ(picker.hueDisplay.GetPixel(3, 3), 0xFF000000u);
    EXPECT_EQ(picker.hueDisplay.GetPixel(4, 1), picker.hueStrip.GetPixel(4, 1));
    EXPECT_EQ(picker.hueDisplay.GetPixel(12, 2), picker.hueStrip.GetPixel(12, 2));
}

} // namespace
} // namespace kiln
