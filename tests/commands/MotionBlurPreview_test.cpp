/*
 * Checks the motion blur dialog's helpers with hand-worked numbers: where the preview looks first,
 * what its blurred window holds, and how the dial draws and reads an angle. A focus point in layer
 * pixels becomes a pan, and that pan places the layer in the window. Angles are in radians with y
 * growing downwards, so a quarter turn points down.
 */
#include "commands/MotionBlurPreview.h"

#include <gtest/gtest.h>

#include <numbers>

#include "commands/CommandPage.h"
#include "commands/FilterPreviewFocus.h"
#include "image/CImage32.h"

namespace kiln {
namespace {

TEST(PaintBoxFocus, TheSelectionsCentreElseTheFirstStoredTile)
{
    CommandPage page(700, 500, TLayerKind::Bits8);
    CMangaLayer& layer = page.Layer();
    layer.prop.ofsx = 30;
    layer.prop.ofsy = -20;
    EXPECT_EQ(PaintBoxFocus(page.doc), (IPOINT { 0, 0 })) << "an empty layer";
    layer.pixels8.SetPixel(300, 140, 9);
    // The result is the middle of the pixel's 128-pixel tile, not the pixel: 2 * 128 + 64 = 320
    // and 128 + 64 = 192.
    EXPECT_EQ(PaintBoxFocus(page.doc), (IPOINT { 320, 192 }));
    // Selected pixels 100..139 x 50..59 on the canvas: centre (120, 55),
    // in layer pixels (90, 75).
    PaintCoverage(page.SelectionMask(), NRECT(100, 50, 40, 10), 60);
    EXPECT_EQ(PaintBoxFocus(page.doc), (IPOINT { 90, 75 }));

    EXPECT_EQ(PanToCentre(150, 150, { 90, 75 }), (IPOINT { -15, 0 }));
}

TEST(MotionBlurPreview, TheWindowAtThePanBlurred)
{
    CImageTile8 layer;
    layer.Resize(400, 300);
    layer.SetPixel(210, 130, 250);
    CImageTile8 out;
    const IPOINT pan { -150, -60 }; // the pixel lands at (60, 70)
    MotionBlurWindow(layer, pan, 150, 140, 1.0, 0.0, out);
    EXPECT_EQ(out.Width(), 150);
    EXPECT_EQ(out.Height(), 140);
    // The weights 1, 2, 2 over 5 give 50, 100, 100, which add up to the original 250.
    EXPECT_EQ(out.GetPixel(60, 70), 2 * 250 / 5);
    EXPECT_EQ(out.GetPixel(61, 70), 2 * 250 / 5);
    EXPECT_EQ(out.GetPixel(59, 70), 250 / 5);
    EXPECT_EQ(out.GetPixel(60, 71), 0);

    CImageTile32 colour, out32;
    colour.Resize(400, 300);
    colour.SetPixel(210, 130, 0xc8104080);
    MotionBlurWindow(colour, pan, 150, 150, 1.0, std::numbers::pi / 2, out32);
    EXPECT_EQ(out32.GetPixel(60, 71), 0x50104080u) << "down: alpha 200 x 2 / 5";
    EXPECT_EQ(out32.GetPixel(61, 70), 0u);
}

TEST(DirectionDial, TheLineFollowsTheAngle)
{
    CImage32 dial(64, 64);
    struct Case {
        double angle;
        int32_t x, y; // a point on the line, away from the middle
    } cases[] = { { 0.0, 14, 32 }, { std::numbers::pi / 2, 32, 50 }, { std::numbers::pi / 4, 45, 45 } };
    for (const Case& c : cases) {
        DrawDirectionDial(dial, c.angle);
        EXPECT_EQ(dial.GetPixel(c.x, c.y), 0xff000000u) << c.angle;
        // The line's point turned a quarter about (32, 32): (14, 32) becomes (32, 50).
        EXPECT_EQ(dial.GetPixel(c.y, 64 - c.x), 0xffa0a0a0u) << c.angle << " the disc beside the line";
        EXPECT_EQ(dial.GetPixel(3, 3), 0xffffffffu);
    }
}

TEST(DirectionDial, APressSetsTheAngleFromTheMiddle)
{
    struct Case {
        int32_t x, y;
        double angle;
    } cases[] = {
        { 32, 32, 0.0 },
        { 60, 32, 0.0 },
        { 32, 2, -std::numbers::pi / 2 },
        { 2, 32, std::numbers::pi },
        { 42, 52, std::atan2(20.0, 10.0) },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DialAngle(c.x, c.y, 64, 64), c.angle) << c.x << ", " << c.y;
    // 63 / 2 = 31 and 41 / 2 = 20, so this press is exactly the middle; halves of 31.5 and 20.5
    // would give an angle.
    EXPECT_DOUBLE_EQ(DialAngle(31, 20, 63, 41), 0.0) << "odd sides: integer halves";
}

} // namespace
} // namespace kiln
