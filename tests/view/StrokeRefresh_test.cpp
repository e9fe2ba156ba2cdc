#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/LayerStack.h"
#include "image/CImage32.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/StackCases.h"
#include "view/ViewFrameFixture.h"

// A stroke's refreshes take the layers below the active layer's group from
// the view's stroke cache; the frames must be the very pixels that
// recompositing the whole stack gives, in both displays, at the zooms
// that show a level 1:1 or by a whole factor, and after a layer below
// changes in the middle of the stroke.

namespace kiln {
namespace {

using test::Cases;
using test::StackCase;

constexpr int32_t kScale = 6;
constexpr int32_t kW = 61 * kScale;
constexpr int32_t kH = 47 * kScale;

class StrokeRefresh : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    // Refreshed through the stroke cache, and the plain way.
    CMangaView cached;
    CMangaView plain;

    void Build(const StackCase& c, bool direct, bool checker)
    {
        system.NewView = direct;
        system.RulerShow = false;
        system.marginBuffer = false;
        system.CheckerBG = checker;
        system.selectIndicator = 0;
        doc.NewCanvas(kW, kH, TLayerKind::Bits32);
        BuildStack(doc, c, kScale);
    }

    void Show(CMangaView& view, double zoom)
    {
        view.SetDocument(&page);
        view.SetViewSize(500, 400);
        view.Info().SetZoom(zoom);
        // Part of the page lies off the view at the larger zooms.
        view.Info().SetOffset(-37 * zoom, 21);
        view.UpdateLayout(true, false, -1);
        view.Redraw(nullptr, true, false, true);
    }

    // One step of a stroke on the active layer: a block of its pixels
    // changed, and the changed document rectangle as the stroke refreshes
    // it (whole pixels of the level shown in the classic display).
    NRECT Dab(int step, bool direct)
    {
        CMangaLayer& layer = *doc.GetActiveLayer();
        const int32_t x0 = 17 + 43 * step, y0 = 11 + 29 * step, w = 61, h = 37;
        const uint32_t colour = 0x90000000u | (0x2040e0u + 0x1f0b05u * static_cast<uint32_t>(step));
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x) {
                if (layer.kind == TLayerKind::Bits32)
                    layer.pixels32.SetPixel(x, y, colour);
                else if (layer.kind == TLayerKind::Bits8)
                    layer.pixels8.SetPixel(x, y, static_cast<uint8_t>(97 + 23 * step + x % 5));
                else
                    layer.pixels1.SetPixel(x, y, (x + y + step) % 4 != 0);
            }
        layer.UpdateRect(x0, y0, w, h);
        NRECT r(x0 + layer.prop.ofsx, y0 + layer.prop.ofsy, w, h);
        const int32_t s = cached.RefreshStep();
        if (!direct && s > 1) {
            const int32_t x1 = (r.x + r.width + s - 1) / s * s, y1 = (r.y + r.height + s - 1) / s * s;
            r.x = r.x / s * s;
            r.y = r.y / s * s;
            r.width = x1 - r.x;
            r.height = y1 - r.y;
        }
        return r;
    }
};

int CountDiffering(const CImage32& a, const CImage32& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
            n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}

TEST_F(StrokeRefresh, CachedRefreshesGiveTheWholeStacksPixels)
{
    for (const StackCase& base : Cases())
        for (const bool direct : { false, true })
            for (const double zoom : { 0.25, 0.5, 1.0, 2.0 }) {
                const int32_t top = static_cast<int32_t>(base.layers.size()) - 1;
                // The top layer, a middle one (a group member where the
                // case has groups) and the bottom one take the stroke.
                for (const int32_t active : { top, top / 2 + (top > 1 ? 1 : 0), 0 }) {
                    StackCase c = base;
                    c.active = active;
                    const bool checker = active == top;
                    Build(c, direct, checker);
                    Show(cached, zoom);
                    Show(plain, zoom);
                    const std::string what = c.name + (direct ? " direct" : " classic") + " zoom "
                        + std::to_string(zoom) + " active " + std::to_string(active);
                    for (int step = 0; step < 7; ++step) {
                        // Odd steps find their blocks made while the stroke
                        // waited (around the dab, a little off its corner).
                        if (step % 2 == 1)
                            cached.WarmStrokeCache(17 + 43 * step - 13, 11 + 29 * step - 9, 83, 57, 1e6);
                        if (step == 4 && active > 0) {
                            // A layer below changes mid-stroke.
                            CMangaLayer& below = *doc.GetLayer(0);
                            below.prop.alpha = static_cast<uint8_t>(below.prop.alpha / 2 + 1);
                        }
                        const NRECT r = Dab(step, direct);
                        cached.RedrawStrokeRect(nullptr, r.x, r.y, r.width, r.height);
                        plain.RedrawRect(nullptr, r.x, r.y, r.width, r.height);
                        ASSERT_EQ(CountDiffering(cached.PresentedImage(), plain.PresentedImage()), 0)
                            << what << " step " << step;
                    }
                    // The classic display keeps no blocks of layers off the
                    // level's grid, which each rectangle rounds its own way.
                    bool onGrid = true;
                    for (const test::LayerRow& layer : c.layers)
                        onGrid = onGrid && (layer.ofsx * kScale) % cached.RefreshStep() == 0
                            && (layer.ofsy * kScale) % cached.RefreshStep() == 0;
                    // Nothing to keep under a group that starts at the bottom.
                    if ((direct || onGrid) && StackPartBelow(doc, active) > 0) {
                        EXPECT_GT(cached.StrokeCacheBlocks(), 0) << what;
                    }
                    EXPECT_EQ(plain.StrokeCacheBlocks(), 0) << what;
                }
            }
}

// Whole frames and plain rectangle refreshes (an undo) drop the cache, so
// a change they show is never covered by a block composited before it.
TEST_F(StrokeRefresh, FramesAndPlainRefreshesDropTheCache)
{
    for (const bool direct : { false, true }) {
        StackCase c = Cases().front();
        c.active = 1;
        Build(c, direct, false);
        Show(cached, 1.0);
        const NRECT r = Dab(0, direct);
        cached.RedrawStrokeRect(nullptr, r.x, r.y, r.width, r.height);
        ASSERT_GT(cached.StrokeCacheBlocks(), 0);
        cached.Redraw(nullptr, true, false, false);
        EXPECT_EQ(cached.StrokeCacheBlocks(), 0) << direct;
        cached.RedrawStrokeRect(nullptr, r.x, r.y, r.width, r.height);
        ASSERT_GT(cached.StrokeCacheBlocks(), 0);
        cached.RedrawRect(nullptr, r.x, r.y, r.width, r.height);
        EXPECT_EQ(cached.StrokeCacheBlocks(), 0) << direct;
    }
}

// Warming makes blocks only for a stroke whose refreshes set the cache up,
// within its budget, and shows nothing.
TEST_F(StrokeRefresh, WarmingMakesBlocksOnlyForAStrokeWithinItsBudget)
{
    for (const bool direct : { false, true }) {
        StackCase c = Cases().front();
        c.active = 1;
        Build(c, direct, false);
        Show(cached, 2.0);
        cached.WarmStrokeCache(10, 10, 120, 90, 1e6);
        EXPECT_EQ(cached.StrokeCacheBlocks(), 0) << direct;
        const NRECT r = Dab(2, direct);
        cached.RedrawStrokeRect(nullptr, r.x, r.y, r.width, r.height);
        const int32_t made = cached.StrokeCacheBlocks();
        ASSERT_GT(made, 0);
        const CImage32 shown = cached.PresentedImage();
        cached.WarmStrokeCache(r.x + r.width, r.y, 120, 90, 0.0);
        EXPECT_EQ(cached.StrokeCacheBlocks(), made) << direct;
        cached.WarmStrokeCache(r.x + r.width, r.y, 120, 90, 1e6);
        EXPECT_GT(cached.StrokeCacheBlocks(), made) << direct;
        EXPECT_EQ(CountDiffering(cached.PresentedImage(), shown), 0) << direct;
    }
}

// The direct display composites only what its image of the view holds: a
// refresh wholly off the view draws and shows nothing.
TEST_F(StrokeRefresh, DirectRefreshOffTheViewDrawsNothing)
{
    StackCase c = Cases().front();
    c.active = 1;
    Build(c, true, false);
    Show(cached, 2.0);
    test::RecordingWindow window(500, 400);
    const CImage32 before = cached.DirectComposite();
    // At 200 % the view shows about 250 x 200 document pixels.
    cached.RedrawStrokeRect(&window, kW - 40, kH - 30, 30, 20);
    EXPECT_TRUE(window.blocks.empty());
    EXPECT_EQ(CountDiffering(cached.DirectComposite(), before), 0);
    EXPECT_EQ(cached.StrokeCacheBlocks(), 0);
}

TEST(RefreshStep, WholeLevelPixelsWhereTheLevelIsDrawnExactly)
{
    CMangaView view;
    const struct {
        double zoom;
        int32_t step;
    } rows[] = { { 1.0, 1 }, { 2.0, 1 }, { 4.0, 1 }, { 0.5, 2 }, { 0.25, 4 }, { 0.125, 8 }, { 0.75, 0 }, { 1.5, 0 },
        { 0.3, 0 } };
    for (const auto& row : rows) {
        view.Info().SetZoom(row.zoom);
        EXPECT_EQ(view.RefreshStep(), row.step) << row.zoom;
    }
}

} // namespace
} // namespace kiln
