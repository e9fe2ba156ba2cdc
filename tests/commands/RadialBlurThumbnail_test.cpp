/*
 * Checks a radial blur preview that shrinks a layer to fit a 150 x 150 box and centres it there.
 * Prepare sets the scale and offset through which presses, the marker and the blur convert between
 * box and layer pixels. The default centre and the marker drawing are static and need no prepared
 * thumbnail.
 */
#include "commands/RadialBlurThumbnail.h"

#include <gtest/gtest.h>

#include "commands/CommandPage.h"

namespace kiln {
namespace {

TEST(RadialBlurThumbnail, TheDefaultCentreIsTheCanvasOrTheSelectionsInLayerPixels)
{
    CommandPage page(601, 400, TLayerKind::Bits32);
    page.Layer().prop.ofsx = 40;
    page.Layer().prop.ofsy = -10;
    // Half the canvas, rounded down, less the layer's offset: 300 - 40 = 260 and 200 + 10 = 210.
    EXPECT_EQ(CRadialBlurThumbnail::DefaultCentre(page.doc), (IPOINT { 260, 210 }));
    PaintCoverage(page.SelectionMask(), NRECT(500, 300, 21, 7), 255);
    EXPECT_EQ(CRadialBlurThumbnail::DefaultCentre(page.doc), (IPOINT { 470, 313 }));
}

TEST(RadialBlurThumbnail, FitsTheLayerAndMapsPressesBack)
{
    // Half the spare room rounds up: 600 x 300 shrinks to 150 x 75, leaving 75 / 2 = 37.5, so 38.
    struct Case {
        int32_t width, height;
        IPOINT offset;
        double scale;
    } cases[] = {
        { 600, 300, { 0, 38 }, 0.25 }, { 300, 600, { 38, 0 }, 0.25 },
        { 200, 32760, { 75, 0 }, 1.0 / 200 }, // fits to width 0: kept at 1
    };
    for (const Case& c : cases) {
        CommandPage page(c.width, c.height, TLayerKind::Bits8);
        CRadialBlurThumbnail thumbnail;
        thumbnail.Prepare(page.Layer());
        EXPECT_EQ(thumbnail.Offset(), c.offset) << c.width;
        EXPECT_DOUBLE_EQ(thumbnail.Scale(), c.scale) << c.width;
    }
    CommandPage page(600, 300, TLayerKind::Bits8);
    CRadialBlurThumbnail thumbnail;
    thumbnail.Prepare(page.Layer());
    EXPECT_EQ(thumbnail.CentreAt(10, 48), (IPOINT { 40, 40 }));
    // Not clamped: (0 - 38) / 0.25 = -152.
    EXPECT_EQ(thumbnail.CentreAt(149, 0), (IPOINT { 596, -152 })) << "in the margin: outside the layer";
}

TEST(RadialBlurThumbnail, BlursTheThumbnailAtItsScale)
{
    CommandPage page(600, 300, TLayerKind::Bits8);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 400; x < 440; ++x)
            page.Layer().pixels8.SetPixel(x, y, 240);
    page.Layer().UpdateAllCaches();
    CRadialBlurThumbnail thumbnail;
    thumbnail.Prepare(page.Layer());
    // Thumbnail columns 100..109 hold the bar; the centre (80, 120) lands
    // at (20, 30) of the thumbnail, (20, 68) of the box.
    EXPECT_EQ(thumbnail.MarkerAt({ 80, 120 }), (IPOINT { 20, 68 }));
    CImageTile8 still, smeared;
    thumbnail.Blurred(1.0, { 80, 120 }, still);
    EXPECT_EQ(still.Width(), 150);
    EXPECT_EQ(still.Height(), 75);
    // Row 30 passes through the blur centre, so the smear runs along it, straight across the bar's
    // edge.
    EXPECT_EQ(still.GetPixel(105, 30), 240);
    EXPECT_EQ(still.GetPixel(111, 30), 0) << "strength 1 x 0.25 reaches no pixel";
    thumbnail.Blurred(256.0, { 80, 120 }, smeared);
    EXPECT_GT(smeared.GetPixel(111, 30), 0) << "the bar's edge smeared outward";
    EXPECT_LT(smeared.GetPixel(111, 30), 240);

    CImage32 box(150, 150);
    box.Fill(0xff808080u);
    CRadialBlurThumbnail::DrawMarker(box, { 20, 68 });
    EXPECT_EQ(box.GetPixel(20, 68), 0xff000000u) << "the inner disc";
    EXPECT_EQ(box.GetPixel(26, 68), 0xffffffffu) << "the white ring";
    // Eight pixels below the centre the grey is only partly darkened; at twelve it is untouched.
    EXPECT_LT(box.GetPixel(20, 76) & 0xff, 0x80u) << "the outer disc's edge";
    EXPECT_EQ(box.GetPixel(20, 80), 0xff808080u);
}

} // namespace
} // namespace kiln
