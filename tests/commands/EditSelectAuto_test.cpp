#include "commands/EditSelectAuto.h"

#include <gtest/gtest.h>

#include "commands/SelectCommandPage.h"
#include "engine/CAnts.h"
#include "image/CImage8.h"
#include "platform/TProgressInfo.h"

namespace kiln {
namespace {

constexpr uint32_t kWhite = 0xffffffffu;

// A 300 x 200 page whose 32-bit layer is opaque white.
struct WandPage : SelectCommandPage {
    WandPage(TLayerKind kind = TLayerKind::Bits32)
        : SelectCommandPage(300, 200, kind)
    {
        if (kind == TLayerKind::Bits32)
            Layer().pixels32.Fill(kWhite);
        control.wandThreshold = 16;
        control.wandRef = false;
    }
    void Wand(int32_t x, int32_t y, TSelectMode mode = TSelectMode::New, int32_t widening = 0,
        ProgressCallback progress = nullptr)
    {
        EditSelectAuto(context, x, y, mode, widening, progress);
    }
};

TEST(EditSelectAuto, WhitePageSelectsEverythingAndUndoKeepsCodeTwo)
{
    WandPage page;
    page.SelectRect(NRECT(10, 20, 30, 40));
    page.Wand(150, 100);
    CMangaSelect& s = page.Selection();
    EXPECT_EQ(CountValue(s.mask, 255), 300 * 200);
    EXPECT_EQ(s.state, 2);
    EXPECT_FALSE(s.ants.edges.empty());
    ASSERT_NE(page.Last(), nullptr);
    EXPECT_EQ(page.Last()->caption, "Select (Auto)");
    EXPECT_EQ(page.Last()->rect, NRECT(0, 0, 300, 200));
    page.Undo();
    EXPECT_EQ(s.state, 2) << "the step stored code 2";
    EXPECT_EQ(s.mask.GetUsedRect(), NRECT(10, 20, 30, 40));
}

// A context without tool options (a command run from a menu or a script)
// takes the wand's own default threshold of 16 on the rendered page: a grey
// step of 15 is crossed, one of 16 is not.
TEST(EditSelectAuto, WithoutToolOptionsTheThresholdIsSixteen)
{
    struct Case {
        int step;
        int64_t selected;
    };
    for (const Case& c : { Case { 15, 300 * 200 }, Case { 16, 120 * 200 } }) {
        WandPage page;
        page.context.control = nullptr;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 120; x < 300; ++x) {
                const uint32_t v = 0xff - c.step;
                page.Layer().pixels32.SetPixel(x, y, 0xff000000u | v << 16 | v << 8 | v);
            }
        page.Wand(30, 40);
        EXPECT_EQ(CountValue(page.Mask(), 255), c.selected) << c.step;
    }
}

// The layer's own pixels: 8 bits are taken exactly whatever the threshold,
// 32 bits by the threshold (greys 100 and 101 differ by 1).
TEST(EditSelectAuto, LayerReferenceExactOnEightBitsThresholdOnThirtyTwo)
{
    struct Case {
        TLayerKind kind;
        int32_t threshold;
        int64_t selected;
    };
    const Case cases[] = {
        { TLayerKind::Bits8, 255, 100 * 200 },
        { TLayerKind::Bits8, 1, 100 * 200 },
        { TLayerKind::Bits32, 2, 200 * 200 },
        { TLayerKind::Bits32, 1, 100 * 200 },
    };
    for (const Case& c : cases) {
        WandPage page(c.kind);
        page.control.wandSource = 1;
        page.control.wandThreshold = c.threshold;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 200; ++x) {
                const int v = x < 100 ? 100 : 101;
                if (c.kind == TLayerKind::Bits8)
                    page.Layer().pixels8.SetPixel(x, y, static_cast<uint8_t>(v));
                else
                    page.Layer().pixels32.SetPixel(x, y, 0xff000000u | v << 16 | v << 8 | v);
            }
        page.Wand(30, 40);
        EXPECT_EQ(CountValue(page.Mask(), 255), c.selected) << int(c.kind) << " " << c.threshold;
    }
}

TEST(EditSelectAuto, WideningAndTheCombineModes)
{
    WandPage page(TLayerKind::Bits8);
    page.control.wandSource = 1;
    page.Layer().pixels8.SetPixel(20, 30, 50);
    page.Wand(20, 30, TSelectMode::New, 3);
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(17, 27, 7, 7));
    EXPECT_EQ(CountValue(page.Mask(), 255), 49);

    // Partly selected pixels: the add saturates, the subtract floors.
    PaintCoverage(page.Mask(), NRECT(100, 100, 10, 1), 100);
    page.Layer().pixels8.SetPixel(100, 100, 50);
    page.Layer().pixels8.SetPixel(105, 100, 50);
    page.Wand(100, 100, TSelectMode::Add);
    EXPECT_EQ(page.Last()->caption, "Select (+Auto)");
    EXPECT_EQ(page.Mask().GetPixel(100, 100), 255);
    EXPECT_EQ(page.Mask().GetPixel(101, 100), 100);
    EXPECT_EQ(page.Mask().GetPixel(20, 30), 255) << "the earlier region stays";
    page.Wand(20, 30, TSelectMode::Subtract, 1);
    EXPECT_EQ(page.Last()->caption, "Select (-Auto)");
    EXPECT_EQ(page.Mask().GetPixel(20, 30), 0);
    EXPECT_EQ(page.Mask().GetPixel(18, 28), 255) << "widening 1 reaches only (19..21, 29..31)";
}

TEST(EditSelectAuto, SamplingTheSelectionStopsAtItsEdge)
{
    for (const bool sample : { true, false }) {
        WandPage page;
        page.control.wandRef = sample;
        page.SelectRect(NRECT(10, 20, 50, 40));
        page.Wand(30, 30);
        EXPECT_EQ(page.Mask().GetUsedRect(), sample ? NRECT(10, 20, 50, 40) : NRECT(0, 0, 300, 200));
    }
}

// A layer 128 pixels wider than the page, moved left by 128: the click at
// page (10, 10) seeds layer pixel (138, 10), and the region comes back.
TEST(EditSelectAuto, LayerOffsetSeedsAndLandsAtThePagePixel)
{
    WandPage page(TLayerKind::Bits8);
    page.control.wandSource = 1;
    CMangaLayer& layer = page.Layer();
    layer.pixels8.Resize(428, 200);
    layer.prop.ofsx = -128;
    PaintCoverage(layer.pixels8, NRECT(136, 8, 12, 5), 70);
    page.Wand(10, 10);
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(8, 8, 12, 5));
}

// One-bit and vector layers are taken exactly on the layer's own pixels.
// The one-bit layer sits at (37, -12): its set block at layer (220, 20, 60,
// 30) is selected at page (257, 8), past the page's height as a width.
TEST(EditSelectAuto, LayerReferenceOnOneBitAndVectorLayers)
{
    WandPage bits(TLayerKind::Bits1);
    bits.control.wandSource = 1;
    CMangaLayer& layer = bits.Layer();
    layer.prop.ofsx = 37;
    layer.prop.ofsy = -12;
    for (int32_t y = 20; y < 50; ++y)
        for (int32_t x = 220; x < 280; ++x)
            layer.pixels1.SetPixel(x, y, 1);
    bits.Wand(270, 20);
    EXPECT_EQ(bits.Mask().GetUsedRect(), NRECT(257, 8, 43, 30)) << "clipped at the page's right edge";
    EXPECT_EQ(CountValue(bits.Mask(), 255), 43 * 30);

    // An empty vector layer draws nothing: the click right of x 256 takes
    // the whole page.
    WandPage vectors(TLayerKind::Vector);
    vectors.control.wandSource = 1;
    vectors.Wand(280, 150);
    EXPECT_EQ(CountValue(vectors.Mask(), 255), 300 * 200);
}

// With smoothing on, the hard edge of the grown block is softened: some
// edge pixels are partly selected, which the plain wand never leaves.
TEST(EditSelectAuto, SmoothingSoftensTheRegionsEdge)
{
    for (const bool smooth : { false, true }) {
        WandPage page(TLayerKind::Bits8);
        page.control.wandSource = 1;
        page.control.wandAA = smooth;
        PaintCoverage(page.Layer().pixels8, NRECT(40, 60, 90, 50), 70);
        page.Wand(50, 70);
        int64_t partial = 0;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 300; ++x) {
                const uint8_t v = page.Mask().GetPixel(x, y);
                partial += v != 0 && v != 255;
            }
        EXPECT_EQ(partial > 0, smooth) << partial;
        EXPECT_EQ(page.Mask().GetPixel(80, 85), 255) << smooth;
    }
}

bool Stop(TProgressInfo)
{
    return false;
}

TEST(EditSelectAuto, OutsideOrCancelledRecordsNothing)
{
    WandPage page;
    page.SelectRect(NRECT(10, 20, 30, 40));
    page.Wand(300, 5);
    page.Wand(-1, 5);
    // Hatching: every row of every column a run of its own, so the fill
    // reports (and is stopped) long before it ends.
    WandPage hatched(TLayerKind::Bits8);
    hatched.control.wandSource = 1;
    for (int32_t y = 1; y < 200; ++y)
        for (int32_t x = 1; x < 300; x += 2)
            hatched.Layer().pixels8.SetPixel(x, y, 255);
    hatched.Wand(0, 0, TSelectMode::New, 0, &Stop);
    for (WandPage* p : { &page, &hatched }) {
        EXPECT_EQ(p->Last(), nullptr);
        EXPECT_EQ(p->Selection().state, p == &page ? 1 : 0);
    }
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(10, 20, 30, 40));
}

} // namespace
} // namespace kiln
