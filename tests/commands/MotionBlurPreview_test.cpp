#include "commands/MotionBlurPreview.h"

#include <gtest/gtest.h>

#include <numbers>

#include "commands/CommandPage.h"
#include "commands/FilterPaintBox.h"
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
    EXPECT_EQ(PaintBoxFocus(page.doc), (IPOINT { 320, 192 }));
    // Selected pixels 100..139 x 50..59 on the canvas: centre (120, 55),
    // in layer pixels (90, 75).
    PaintCoverage(page.SelectionMask(), NRECT(100, 50, 40, 10), 60);
    EXPECT_EQ(PaintBoxFocus(page.doc), (IPOINT { 90, 75 }));

    CImage32 box(150, 150);
    EXPECT_EQ(PanToCentre(box, { 90, 75 }), (IPOINT { -15, 0 }));
}

TEST(MotionBlurPreview, TheLayerAtThePanBlurredOnlyWhenAsked)
{
    CommandPage page(400, 300, TLayerKind::Bits8);
    page.Layer().pixels8.SetPixel(210, 130, 255);
    page.Layer().pixels8.SetPixel(211, 130, 255);
    CImage32 box(150, 150);
    const IPOINT pan { -150, -60 }; // the pixels land at (60, 70) and (61, 70)
    DrawMotionBlurPreview(box, page.Layer(), pan, 2.0, 0.0, false);
    EXPECT_EQ(box.GetPixel(60, 70), 0xff000000u);
    EXPECT_EQ(box.GetPixel(61, 70), 0xff000000u);
    EXPECT_EQ(box.GetPixel(63, 70), 0xffffffffu) << "the checkerboard";
    EXPECT_EQ(box.GetPixel(66, 70), 0xffe8e8e8u);
    EXPECT_EQ(box.GetPixel(75, 0), 0xff7e7e7eu) << "the frame: black at 128 over white";

    DrawMotionBlurPreview(box, page.Layer(), pan, 2.0, 0.0, true);
    // Strength 2: x - 2 .. x + 2, two samples each but one at x + 2: the
    // pair covers 4 of the 9 samples of (61, 70) and 2 of those of (63, 70).
    const uint32_t at61 = box.GetPixel(61, 70), at63 = box.GetPixel(63, 70);
    EXPECT_NE(at61, 0xff000000u);
    EXPECT_LT(at61 & 0xff, at63 & 0xff) << "darker nearer the pair";
    EXPECT_LT(at63 & 0xff, 0xffu);
    EXPECT_EQ(box.GetPixel(61, 71), 0xffffffffu) << "nothing across the rows";

    // 1-bit and vector layers show the checkerboard and the frame alone.
    CommandPage bits(400, 300, TLayerKind::Bits1);
    bits.Layer().pixels1.SetPixel(210, 130, 1);
    DrawMotionBlurPreview(box, bits.Layer(), pan, 2.0, 0.0, true);
    EXPECT_EQ(box.GetPixel(60, 70), 0xffffffffu);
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
    EXPECT_DOUBLE_EQ(DialAngle(31, 20, 63, 41), 0.0) << "odd sides: integer halves";
}

} // namespace
} // namespace kiln
