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
    EXPECT_EQ(CRadialBlurThumbnail::DefaultCentre(page.doc), (IPOINT { 260, 210 }));
    PaintCoverage(page.SelectionMask(), NRECT(500, 300, 21, 7), 255);
    EXPECT_EQ(CRadialBlurThumbnail::DefaultCentre(page.doc), (IPOINT { 470, 313 }));
}

TEST(RadialBlurThumbnail, FitsTheLayerAndMapsPressesBack)
{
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
    EXPECT_EQ(thumbnail.CentreAt(149, 0), (IPOINT { 596, -152 })) << "in the margin: outside the layer";
}

TEST(RadialBlurThumbnail, DrawsTheBlurredLayerAndTheMarker)
{
    CommandPage page(600, 300, TLayerKind::Bits32);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 400; x < 440; ++x)
            page.Layer().pixels32.SetPixel(x, y, 0xff2080c0);
    page.Layer().UpdateAllCaches();
    CRadialBlurThumbnail thumbnail;
    thumbnail.Prepare(page.Layer());
    CImage32 box(150, 150);
    // Thumbnail columns 100..109 hold the bar; the centre (80, 120) lands
    // at box (20, 68).
    thumbnail.Draw(box, page.Layer(), 1.0, { 80, 120 });
    EXPECT_EQ(box.GetPixel(105, 70), 0xff2080c0u);
    EXPECT_EQ(box.GetPixel(20, 68), 0xff000000u) << "the marker's inner disc";
    EXPECT_EQ(box.GetPixel(26, 68), 0xffffffffu) << "its white ring";
    EXPECT_EQ(box.GetPixel(120, 16), 0xffffffffu) << "the checkerboard above the thumbnail";

    // A strong blur smears the bar's edge outward from the centre.
    thumbnail.Draw(box, page.Layer(), 256.0, { 80, 120 });
    const uint32_t beyond = box.GetPixel(112, 70);
    EXPECT_NE(beyond, 0xffffffffu);
    EXPECT_NE(beyond, 0xff2080c0u);
}

} // namespace
} // namespace kiln
