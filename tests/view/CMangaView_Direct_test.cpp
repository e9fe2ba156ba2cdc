#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/CMangaSelect.h"
#include "view/ViewFrameCommon.h"
#include "view/ViewFrameFixture.h"

// The direct display: render and residual scales, the size of the direct
// composite image, rectangle redraws against whole frames, the view-drag
// margin and the tile cache, and the per-level layer composite.

namespace kiln {
namespace {

using test::RecordingWindow;

class DirectTest : public test::ViewFrameTest { };

TEST_F(DirectTest, RenderScaleAndCompositeSize)
{
    struct Case {
        double zoom;
        double sv, residual;
        int32_t width, height;
    };
    const Case cases[] = {
        { 1.0, 1, 1, 804, 604 },
        { 3.0, 4, 0.75, 1074, 806 },
        { 48.0, 64, 0.75, 1074, 806 },
        { 64.0, 64, 1, 804, 604 },
        { 0.3, 0.5, 0.6, 0, 0 },
    };
    MakePage(2000, 2000, true, 800, 600);
    for (const Case& c : cases) {
        view.Info().SetZoom(c.zoom);
        view.RenderDirectFull(nullptr, false, false, false);
        EXPECT_DOUBLE_EQ(view.DirectScale(), c.sv) << c.zoom;
        EXPECT_NEAR(view.DirectResidual(), c.residual, 1e-12) << c.zoom;
        if (c.width) {
            EXPECT_EQ(view.DirectComposite().width, c.width) << c.zoom;
            EXPECT_EQ(view.DirectComposite().height, c.height) << c.zoom;
        }
    }
}

// A rectangle redraw shows what a whole frame shows there, at zooms that
// need whole mip pixels and at rotations.
TEST_F(DirectTest, RectangleRedrawMatchesWholeFrame)
{
    // An odd window puts the composite's centre between pixels.
    for (const int32_t vw : { 400, 401 }) {
        const int32_t vh = vw == 400 ? 300 : 301;
        MakePage(1600, 1200, true, vw, vh);
        Paint(0, 0, 0, 1600, 1200, 0xffffffff);
        for (double zoom : { 0.25, 0.5, 1.0, 2.0, 3.0, 4.0 })
            for (double angle : { 0.0, 0.5, -1.0 }) {
                view.Info().SetZoom(zoom);
                // -1: unturned but mirrored.
                view.Info().SetRotation(angle < 0 ? 0.0 : angle);
                view.Info().SetMirror(angle < 0 ? -1.0 : 1.0, 1.0);
                view.CenterOn(300, 250);
                view.RenderDirectFull(nullptr, false, false, false);
                // A stroke lands after the frame and is shown by its rectangle.
                Paint(0, 253, 203, 37, 41, 0xff2040c0);
                Paint(0, 260, 211, 5, 3, 0xffc02010);
                RecordingWindow window(vw, vh);
                view.RedrawRect(&window, 253, 203, 37, 41);
                ASSERT_EQ(window.blocks.size(), 1u);
                const CImage32 partial(view.WindowBuffer());
                view.RenderDirectFull(nullptr, false, false, false);
                const RecordingWindow::Block b = window.blocks[0];
                int differing = 0;
                for (int32_t y = std::max(b.dy, 0); y < std::min(b.dy + b.h, vh); ++y)
                    for (int32_t x = std::max(b.dx, 0); x < std::min(b.dx + b.w, vw); ++x)
                        differing += partial.GetPixel(x, y) != view.WindowBuffer().GetPixel(x, y);
                EXPECT_EQ(differing, 0) << vw << " " << zoom << " " << angle;
                Paint(0, 253, 203, 37, 41, 0xffffffff);
            }
    }
}

TEST_F(DirectTest, RectangleOffThePageDrawsNothing)
{
    MakePage(800, 600, true, 400, 300);
    RecordingWindow window;
    view.RedrawRect(&window, -300, 0, 100, 100);
    view.RedrawRect(&window, 800, 10, 100, 100);
    EXPECT_TRUE(window.blocks.empty());
}

TEST_F(DirectTest, UpdateSquare)
{
    MakePage(1000, 1000, true, 800, 600);
    view.Info().SetZoom(2);
    view.CenterOn(150, 125);
    const NRECT flat = view.GetUpdateSquare(100, 100, 100, 50, 0, 2);
    EXPECT_EQ(flat.width, 202);
    EXPECT_EQ(flat.height, 202);
    EXPECT_EQ(flat.x, 400 - 101);
    EXPECT_EQ(flat.y, 300 - 101);
    EXPECT_EQ(view.GetUpdateSquare(100, 100, 100, 50, 0.3, 2).width, 284);
}

TEST_F(DirectTest, SmallDragShiftsTheMarginBufferOnly)
{
    MakePage(2000, 2000, true, 400, 300);
    Paint(0, 0, 0, 2000, 2000, 0xff00ff00);
    view.InvalidateMarginBuffer();
    view.RenderDirectFull(nullptr, true, true, false);
    // Changed pixels stay unseen while the drag only shifts the cache.
    Paint(0, 0, 0, 2000, 2000, 0xffff0000);
    view.ClearTileCache();
    view.Info().Scroll(-255, 100);
    RecordingWindow window(400, 300);
    view.RenderDirectFull(&window, true, false, false);
    EXPECT_EQ(view.WindowBuffer().GetPixel(200, 150), 0xff00ff00u);
    // A turned view measures the move in the turned frame: 200 x sqrt 2.
    view.Info().SetRotation(std::numbers::pi / 4);
    view.Info().Scroll(255 + 200, -100 + 200);
    view.RenderDirectFull(&window, true, false, false);
    EXPECT_EQ(view.WindowBuffer().GetPixel(200, 150), 0xffff0000u);
}

TEST_F(DirectTest, TileCacheEvictsTheTileUsedLongestAgo)
{
    MakePage(2000, 2000, true, 400, 300);
    view.SetTileCacheSize(2);
    bool hit = true;
    view.GetCachedTile(0, 0, NRECT(0, 0, 256, 256), 0, 1.0, hit);
    EXPECT_FALSE(hit);
    view.GetCachedTile(256, 0, NRECT(256, 0, 256, 256), 0, 1.0, hit);
    view.GetCachedTile(0, 0, NRECT(0, 0, 256, 256), 0, 1.0, hit);
    EXPECT_TRUE(hit);
    view.GetCachedTile(512, 0, NRECT(512, 0, 256, 256), 0, 1.0, hit);
    EXPECT_FALSE(hit);
    view.GetCachedTile(0, 0, NRECT(0, 0, 256, 256), 0, 1.0, hit);
    EXPECT_TRUE(hit);
    view.GetCachedTile(256, 0, NRECT(256, 0, 256, 256), 0, 1.0, hit);
    EXPECT_FALSE(hit);
    view.ClearTileCache();
    view.GetCachedTile(0, 0, NRECT(0, 0, 256, 256), 0, 1.0, hit);
    EXPECT_FALSE(hit);
}

TEST_F(DirectTest, LayersAtLevel)
{
    MakePage(1024, 1024, true, 400, 300);
    CImage32 a(256, 256), b(256, 256);
    // No layers' pixels: the checkerboard, whose phase follows the
    // document, so neighbouring tiles join without a seam. The second
    // origin has y off the checker period where x is on it.
    view.RenderLayersAtLevel(a, 0, 0, true, 0, 1.0, true, true);
    EXPECT_EQ(a.GetPixel(0, 0), 0xfff8f8f8u);
    EXPECT_EQ(a.GetPixel(8, 0), 0xffe8e8e8u);
    for (const int32_t oy : { 8, 4 }) {
        view.RenderLayersAtLevel(b, 248, oy, true, 0, 1.0, true, true);
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 8; ++x)
                ASSERT_EQ(b.GetPixel(x, y), a.GetPixel(248 + x, oy + y)) << x << "," << y << " from y " << oy;
    }
    system.CheckerBG = false;
    view.RenderLayersAtLevel(a, 0, 0, true, 0, 1.0, true, true);
    EXPECT_EQ(a.GetPixel(3, 3), 0xffffffffu);
    // A layer at level 1 lands at half its document position.
    Paint(0, 100, 100, 100, 100, 0xff0000ffu);
    view.RenderLayersAtLevel(a, 0, 0, true, 1, 0.5, true, true);
    EXPECT_EQ(a.GetPixel(60, 60), 0xff0000ffu);
    EXPECT_EQ(a.GetPixel(49, 60), 0xffffffffu);
    EXPECT_EQ(a.GetPixel(100, 60), 0xffffffffu);
}

TEST_F(DirectTest, EmphasisDimsOtherLayersAndGivesTheClipFlagsBack)
{
    MakePage(256, 256, true, 400, 300);
    system.CheckerBG = false;
    system.ActiveEmphasis = true;
    Paint(0, 0, 0, 256, 256, 0xff000000u);
    CMangaLayer* clipped = doc.InsertLayer(1, TLayerKind::Bits32);
    clipped->prop.clipping = true;
    CMangaLayer* top = doc.InsertLayer(2, TLayerKind::Bits32);
    top->prop.masking = true;
    top->prop.maskingType = 1;
    doc.SetActiveLayer(0);
    doc.GetLayer(0)->prop.visible = false;
    doc.GetLayer(0)->prop.alpha = 200;
    CImage32 a(256, 256);
    view.RenderLayersAtLevel(a, 0, 0, true, 0, 1.0, true, true);
    // The hidden active layer shows at its own opacity; no group formed.
    EXPECT_EQ(a.GetPixel(10, 10) & 0xff, 255u - 200u);
    EXPECT_TRUE(clipped->prop.clipping);
    EXPECT_TRUE(top->prop.masking);
    EXPECT_EQ(top->prop.maskingType, 1);
    // Now another layer is active: the base is drawn at 200 / 12 = 16.
    doc.GetLayer(0)->prop.visible = true;
    doc.SetActiveLayer(1);
    view.RenderLayersAtLevel(a, 0, 0, true, 0, 1.0, true, true);
    EXPECT_EQ(a.GetPixel(10, 10) & 0xff, 255u - 16u);
}

TEST_F(DirectTest, SelectionTintOverTheUnselectedArea)
{
    MakePage(256, 256, true, 400, 300);
    system.CheckerBG = false;
    system.selectIndicator = 2;
    CMangaSelect* selection = doc.GetActiveSelection();
    ASSERT_NE(selection, nullptr);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            selection->mask.SetPixel(x, y, 255);
    CImage32 a(256, 256);
    view.RenderLayersAtLevel(a, 0, 0, true, 0, 1.0, true, true);
    EXPECT_EQ(a.GetPixel(10, 10), 0xffffffffu);
    EXPECT_NE(a.GetPixel(100, 100), 0xffffffffu);
    // A tile starting at row 32: the tint starts at its row 32.
    view.RenderLayersAtLevel(a, 0, 32, true, 0, 1.0, true, true);
    EXPECT_EQ(a.GetPixel(10, 31), 0xffffffffu);
    EXPECT_NE(a.GetPixel(10, 32), 0xffffffffu);
    system.selectIndicator = 1;
    view.RenderLayersAtLevel(a, 0, 0, true, 0, 1.0, true, true);
    EXPECT_EQ(a.GetPixel(100, 100), 0xffffffffu);
}

} // namespace
} // namespace kiln
