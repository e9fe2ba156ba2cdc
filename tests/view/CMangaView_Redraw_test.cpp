/*
 * Composes classic frames and compares their pixels, and the blocks sent to the window, with what
 * the layers and settings should give. The usual path is to build the page, paint layers, set zoom
 * and offset, call UpdateLayout, then Redraw. Painting again afterwards shows whether the view
 * composes anew: RedrawRect must refresh just its rectangle, while a busy document or a small drag
 * must keep the earlier picture. Shown reads the composed window buffer, while a RecordingWindow
 * holds what was presented. The layer preview and the brush cursor are drawn into the cursor
 * buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "view/CViewHooks.h"
#include "view/CViewOverlayHooks.h"
#include "view/ViewFrameFixture.h"

// The classic display: whole frames with groups and emphasis, the scroll
// cache during a drag, the rectangle redraw after a stroke, the layer
// preview and the brush cursor.

namespace kiln {
namespace {

using test::RecordingWindow;

constexpr uint32_t kGrey = 0xff707070u;
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kWhite = 0xffffffffu;

class ClassicTest : public test::ViewFrameTest {
protected:
    // Turns the margin buffer off, so that a frame cannot be taken from the scroll cache; the drag
    // test calls MakePage directly and leaves that setting alone.
    void Classic(int32_t w, int32_t h, int32_t viewW = 400, int32_t viewH = 300)
    {
        MakePage(w, h, false, viewW, viewH);
        system.marginBuffer = false;
    }
    uint32_t Shown(int32_t x, int32_t y) { return view.WindowBuffer().GetPixel(x, y); }
    // A whole frame of a white page at the zoom, the document origin at
    // (-30, 7) of the canvas.
    void WhiteFrame(double zoom)
    {
        Paint(0, 0, 0, 1024, 1024, kWhite);
        view.Info().SetZoom(zoom);
        view.Info().SetOffset(-30, 7);
        view.UpdateLayout(true, false, -1);
        view.Redraw(nullptr, true, false, false);
    }
};

TEST_F(ClassicTest, EmptyPageIsTheCheckerboardOnGrey)
{
    Classic(200, 100);
    doc.GetLayer(0)->prop.visible = false;
    view.Info().SetZoom(1);
    view.Info().SetOffset(50, 40);
    view.UpdateLayout(true, false, -1);
    RecordingWindow window(400, 300);
    view.Redraw(&window, true, false, false);
    EXPECT_EQ(Shown(10, 10), kGrey);
    EXPECT_EQ(Shown(50, 40), 0xfff8f8f8u);
    // The page covers columns 50 to 249 and rows 40 to 139, and the cells are 8 pixels wide:
    // column 58 starts the first dark one. Pixel (249, 139) lies in cell (24, 12), an even sum, so
    // it is light.
    EXPECT_EQ(Shown(58, 40), 0xffe8e8e8u);
    EXPECT_EQ(Shown(249, 139), 0xfff8f8f8u);
    EXPECT_EQ(Shown(250, 140), kGrey);
    EXPECT_EQ(window.screen.GetPixel(50, 40), 0xfff8f8f8u);
}

// The checker cell at the document origin is light at every zoom and
// offset, also when the origin lies left of or above the window.
TEST_F(ClassicTest, CheckerIsAnchoredAtTheDocumentOrigin)
{
    Classic(2000, 2000);
    doc.GetLayer(0)->prop.visible = false;
    for (double zoom : { 0.25, 1.0, 3.0 })
        for (double off : { -37.0, 0.0, 12.0 }) {
            view.Info().SetZoom(zoom);
            view.Info().SetOffset(off, off * 2);
            view.UpdateLayout(true, false, -1);
            view.Redraw(nullptr, true, false, false);
            // Window pixel of a document point some whole cells away.
            const double z = view.Info().Zoom();
            const int32_t ox = static_cast<int32_t>(view.Info().OffsetX());
            const int32_t oy = static_cast<int32_t>(view.Info().OffsetY());
            // At zoom 1 the steps of 64 and 96 pixels are 8 and 12 cells, an even sum, so a light
            // cell is expected; the added 1 keeps the probe off the cell's edge, where rounding
            // could decide.
            const int32_t x = static_cast<int32_t>(std::floor(ox + 64 / z * z)) + 1;
            const int32_t y = static_cast<int32_t>(std::floor(oy + 96 / z * z)) + 1;
            EXPECT_EQ(Shown(x, y), 0xfff8f8f8u) << zoom << " " << off;
        }
}

TEST_F(ClassicTest, OffsetLeftOfTheWindowShowsTheRightPart)
{
    Classic(1000, 1000);
    Paint(0, 200, 0, 2, 2, kRed);
    view.Info().SetZoom(0.5);
    view.Info().SetOffset(-100, 20);
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, false, false);
    // Document x 200 at zoom 0.5 lands on 200 * 0.5 - 100 = 0, and the two-pixel patch shrinks to
    // one. Row 19 is just above the page, which starts at 20.
    EXPECT_EQ(Shown(0, 20), kRed);
    EXPECT_EQ(Shown(0, 19), kGrey);
}

TEST_F(ClassicTest, ClippingMaskingAndHiddenBases)
{
    struct Case {
        const char* name;
        bool clipping, masking;
        int maskingType;
        bool baseVisible;
        uint32_t inside, outside, below;
    };
    // The base covers the left half; the member covers all of the top rows.
    const Case cases[] = {
        { "clipping", true, false, 0, true, kBlue, kWhite, kRed },
        { "mask 0", false, true, 0, true, kWhite, kWhite, kRed },
        { "mask 1", false, true, 1, true, kRed, kWhite, kWhite },
        { "hidden base", true, false, 0, false, kWhite, kWhite, kWhite },
    };
    // Each case samples three spots: (8, 8) where base and member overlap, (48, 8) with the member
    // alone, and (8, 40) with the base alone. White is the ground. Mask type 0 cuts the base away
    // under the member, type 1 keeps it only there.
    for (const Case& c : cases) {
        Classic(64, 64);
        system.CheckerBG = false;
        Paint(0, 0, 0, 32, 64, kRed);
        doc.GetLayer(0)->prop.visible = c.baseVisible;
        CMangaLayer* member = doc.InsertLayer(1, TLayerKind::Bits32);
        Paint(1, 0, 0, 64, 16, kBlue);
        member->prop.clipping = c.clipping;
        member->prop.masking = c.masking;
        member->prop.maskingType = c.maskingType;
        view.Info().SetZoom(1);
        view.Info().SetOffset(0, 0);
        view.UpdateLayout(true, false, -1);
        view.Redraw(nullptr, true, false, false);
        EXPECT_EQ(Shown(8, 8), c.inside) << c.name;
        EXPECT_EQ(Shown(48, 8), c.outside) << c.name;
        EXPECT_EQ(Shown(8, 40), c.below) << c.name;
    }
}

TEST_F(ClassicTest, ClippingLayerAtTheBottomIsNotShown)
{
    Classic(64, 64);
    system.CheckerBG = false;
    Paint(0, 0, 0, 64, 64, kRed);
    doc.GetLayer(0)->prop.clipping = true;
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, false, false);
    // With no layer below to clip to, the red layer is left out and the white ground shows.
    EXPECT_EQ(Shown(8, 8), kWhite);
}

TEST_F(ClassicTest, EmphasisDuringAViewDrag)
{
    Classic(64, 64);
    system.CheckerBG = false;
    system.ActiveEmphasis = true;
    Paint(0, 0, 0, 64, 64, 0xff000000u);
    doc.GetLayer(0)->prop.alpha = 200;
    doc.InsertLayer(1, TLayerKind::Bits32)->prop.visible = false;
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, true, true);
    // Black over white leaves 255 minus the strength. During the drag the layer is held back to 16
    // and gives 239; the plain redraw uses its own alpha of 200 and gives 55.
    EXPECT_EQ(Shown(8, 8) & 0xff, 255u - 16u);
    view.Redraw(nullptr, true, false, false);
    EXPECT_EQ(Shown(8, 8) & 0xff, 255u - 200u);
}

TEST_F(ClassicTest, BusyDocumentRepeatsTheLastFrame)
{
    Classic(64, 64);
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, false, false);
    Paint(0, 0, 0, 64, 64, kRed);
    doc.busy = true;
    RecordingWindow window(400, 300);
    view.Redraw(&window, true, false, false);
    EXPECT_NE(Shown(8, 8), kRed);
    EXPECT_NE(window.screen.GetPixel(8, 8), kRed);
    // The old frame is still sent to the window once, so a busy document does not leave it blank.
    ASSERT_EQ(window.blocks.size(), 1u);
}

TEST_F(ClassicTest, DragUnderTheMarginReusesTheScrollCache)
{
    MakePage(2000, 2000, false, 400, 300);
    system.CheckerBG = false;
    Paint(0, 0, 0, 2000, 2000, kRed);
    view.InvalidateMarginBuffer();
    view.Redraw(nullptr, true, true, true);
    // The cache now holds the red page; blue can appear only once the view composes afresh.
    // Scrolls of 255 pixels stay inside the cached margin, and one more column, 256 in all, forces
    // the fresh frame.
    Paint(0, 0, 0, 2000, 2000, kBlue);
    view.Info().Scroll(-255, -255);
    view.Redraw(nullptr, true, true, false);
    EXPECT_EQ(Shown(200, 150), kRed);
    view.Info().Scroll(-1, 0);
    view.Redraw(nullptr, true, true, false);
    EXPECT_EQ(Shown(200, 150), kBlue);
}

TEST(ClassicRotation, SmoothOnlyAwayFromRightAngles)
{
    const double degree = std::numbers::pi / 180;
    // The right angles have a tolerance, so 90.05 and 359.95 degrees count as straight. Just above
    // zero it does not apply: 0.01 degrees is turned smoothly.
    EXPECT_FALSE(CMangaView::NeedsSmoothRotation(0));
    EXPECT_FALSE(CMangaView::NeedsSmoothRotation(90.05 * degree));
    EXPECT_FALSE(CMangaView::NeedsSmoothRotation(359.95 * degree));
    EXPECT_TRUE(CMangaView::NeedsSmoothRotation(45 * degree));
    EXPECT_TRUE(CMangaView::NeedsSmoothRotation(0.01 * degree));
}

// The frame is turned smoothly only with RotAA, overlays and an angle
// away from the right angles.
TEST_F(ClassicTest, PresentFrameSmoothsOnlyWhereItShould)
{
    struct Case {
        double degrees;
        bool rotAA, overlays, smooth;
    };
    const Case cases[] = {
        { 45, true, true, true },
        { 45, false, true, false },
        { 45, true, false, false },
        { 90.05, true, true, false },
    };
    for (const Case& c : cases) {
        Classic(300, 300, 200, 150);
        Paint(0, 0, 0, 300, 300, kWhite);
        Paint(0, 100, 100, 50, 70, kBlue);
        system.RotAA = c.rotAA;
        view.Info().SetRotation(c.degrees * std::numbers::pi / 180);
        // SetRotation on the info changes the angle alone; SetViewSize then gives the buffers the
        // sizes a turned view needs.
        view.SetViewSize(200, 150);
        view.CenterOn(125, 135);
        view.UpdateLayout(true, false, -1);
        view.Redraw(nullptr, c.overlays, false, false);
        // The frame is turned here both ways, and the shown image must match the expected way and
        // differ from the other. That needs an edge in sight: the view is centred on the middle of
        // the blue block, (100 + 25, 100 + 35).
        for (bool smooth : { false, true }) {
            CImage32 expected(200, 150);
            const DPoint mirror(1, 1);
            const CImage32& frame = view.WindowBuffer();
            expected.DrawRotated(frame, view.Info().Rotation(), 1.0, smooth, &mirror,
                static_cast<int32_t>(frame.width * 0.5), static_cast<int32_t>(frame.height * 0.5));
            int differing = 0;
            for (int32_t y = 0; y < 150; ++y)
                for (int32_t x = 0; x < 200; ++x)
                    // Smoothing mixes colour channels only; alpha is not shown.
                    differing += ((expected.GetPixel(x, y) ^ view.RotationBuffer().GetPixel(x, y)) & 0xffffff) != 0;
            EXPECT_EQ(differing == 0, smooth == c.smooth) << c.degrees << " " << c.rotAA << " " << c.overlays;
        }
    }
}

// A base whose only clipping layer is empty under the stroke still shows
// the stroke after the rectangle redraw.
TEST_F(ClassicTest, RectangleRedrawShowsABaseWithAnEmptyGroupMember)
{
    Classic(512, 512);
    system.CheckerBG = false;
    CMangaLayer* member = doc.InsertLayer(1, TLayerKind::Bits32);
    // The clipping member has pixels only from (400, 400) on, outside the redrawn 128 x 128, so
    // within the rectangle the group has nothing but the base to show.
    member->prop.clipping = true;
    Paint(1, 400, 400, 10, 10, kBlue);
    doc.SetActiveLayer(0);
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, false, false);
    Paint(0, 64, 64, 20, 20, kRed);
    view.RedrawRect(nullptr, 0, 0, 128, 128);
    EXPECT_EQ(Shown(70, 70), kRed);
}

// Only R changes, and it shows what a whole frame shows there.
TEST_F(ClassicTest, RectangleRedrawTouchesOnlyItsRectangle)
{
    for (double zoom : { 0.25, 0.5, 1.0, 2.0 }) {
        Classic(1024, 1024);
        WhiteFrame(zoom);
        const CImage32 before(view.CanvasBuffer());
        Paint(0, 0, 0, 1024, 1024, kBlue);
        RecordingWindow window(400, 300);
        view.RedrawRect(&window, 128, 128, 256, 128);
        const CImage32& canvas = view.CanvasBuffer();
        // At zoom 0.5 document point (128, 128) falls on (-30 + 64, 7 + 64) = (34, 71) and R is
        // 128 x 64. At zoom 2 R reaches beyond the 400 x 300 view, and the loops compare just the
        // part on the canvas.
        const DPoint m = view.Info().DocToBufferAt(-30, 7, 128, 128);
        const NRECT R(static_cast<int32_t>(std::floor(m.x)), static_cast<int32_t>(std::floor(m.y)),
            static_cast<int32_t>(256 * zoom), static_cast<int32_t>(128 * zoom));
        int outside = 0, inside = 0;
        for (int32_t y = 0; y < canvas.height; ++y)
            for (int32_t x = 0; x < canvas.width; ++x) {
                const bool in = R.Contains(x, y);
                if (!in && canvas.GetPixel(x, y) != before.GetPixel(x, y))
                    ++outside;
                if (in && canvas.GetPixel(x, y) != kBlue)
                    ++inside;
            }
        EXPECT_EQ(outside, 0) << zoom;
        EXPECT_EQ(inside, 0) << zoom;
        ASSERT_EQ(window.blocks.size(), 1u);
        EXPECT_EQ(window.blocks[0].w, R.width);
    }
}

// With the grid shown the rectangle redraw still touches only its
// rectangle, and shows there the lines a whole frame shows: pixel grid
// lines (two columns) included.
TEST_F(ClassicTest, RectangleRedrawDrawsTheGridOnlyInItsRectangle)
{
    CViewOverlayHooks hooks;
    const struct {
        double zoom;
        int32_t x, y, w, h;
    } cases[] = { { 0.5, 128, 128, 256, 128 }, { 2.0, 128, 128, 256, 128 }, { 8.0, 12, 10, 30, 24 } };
    // Only the last case reaches the pixel grid, which starts at zoom 6; its small rectangle, 240
    // x 192 on screen, fits the view.
    for (const auto& c : cases) {
        const double zoom = c.zoom;
        Classic(1024, 1024);
        view.hooks = &hooks;
        system.CheckerBG = false;
        system.grid.GridShow = true;
        system.grid.GridUnit = 0;
        system.grid.GridPixelX = 30;
        system.grid.GridPixelY = 45;
        WhiteFrame(zoom);
        const CImage32 before(view.CanvasBuffer());
        Paint(0, 0, 0, 1024, 1024, kRed);
        view.RedrawRect(nullptr, c.x, c.y, c.w, c.h);
        // This copy has to be taken before the whole redraw, which overwrites the same canvas and
        // then serves as the reference.
        const CImage32 refreshed(view.CanvasBuffer());
        view.Redraw(nullptr, true, false, false);
        const CImage32& whole = view.CanvasBuffer();
        const DPoint m = view.Info().DocToBufferAt(-30, 7, c.x, c.y);
        const NRECT R(static_cast<int32_t>(std::floor(m.x)), static_cast<int32_t>(std::floor(m.y)),
            static_cast<int32_t>(c.w * zoom), static_cast<int32_t>(c.h * zoom));
        int outside = 0, inside = 0, lines = 0;
        for (int32_t y = 0; y < refreshed.height; ++y)
            for (int32_t x = 0; x < refreshed.width; ++x) {
                const bool in = R.Contains(x, y);
                if (!in && refreshed.GetPixel(x, y) != before.GetPixel(x, y))
                    ++outside;
                if (in && refreshed.GetPixel(x, y) != whole.GetPixel(x, y))
                    ++inside;
                if (in && whole.GetPixel(x, y) != kRed)
                    ++lines;
            }
        EXPECT_EQ(outside, 0) << zoom;
        EXPECT_EQ(inside, 0) << zoom;
        // Without a line in R the comparisons above could pass with no grid drawn, so at least one
        // pixel must differ from red.
        EXPECT_GT(lines, 0) << zoom;
        // The hooks object lives in the test's scope while the view belongs to the fixture and
        // outlives it, so the pointer is cleared first.
        view.hooks = nullptr;
    }
}

TEST_F(ClassicTest, RotatedRectangleRedrawPresentsASquare)
{
    Classic(1024, 1024);
    view.Info().SetRotation(std::numbers::pi / 6);
    view.SetViewSize(400, 300);
    view.Info().SetZoom(0.5);
    view.CenterOn(512, 512);
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, false, false);
    RecordingWindow window(400, 300);
    view.RedrawRect(&window, 100, 200, 300, 100);
    ASSERT_EQ(window.blocks.size(), 1u);
    // The square has to hold the rectangle at whatever angle, so its half side is the half
    // diagonal: sqrt(150 * 150 + 50 * 50) = 158.1, at zoom 0.5 cut to 79, giving a side of 158. It
    // is centred on the rectangle's middle, (250, 250).
    const int32_t side = 2 * static_cast<int32_t>(std::sqrt(150.0 * 150 + 50 * 50) * 0.5);
    EXPECT_EQ(window.blocks[0].w, side);
    EXPECT_EQ(window.blocks[0].h, side);
    const DPoint c = view.DocToScreen(250, 250);
    EXPECT_EQ(window.blocks[0].sx, static_cast<int32_t>(c.x - side / 2));
}

TEST_F(ClassicTest, LayerPreviewPicksTheFirstLevelInsideTheWindow)
{
    Classic(4000, 3000, 800, 600);
    Paint(0, 0, 0, 4000, 3000, kBlue);
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, false, false);
    RecordingWindow window(800, 600);
    view.DrawLayerPreview(&window, 0);
    const CImage32& shown = view.CursorBuffer();
    // Halving 4000 x 3000 gives 2000 x 1500, 1000 x 750 and 500 x 375; the third is the first to
    // fit 800 x 600.
    const int32_t lw = doc.GetLayer(0)->mipmap32.Level(3)->Width();
    const int32_t lh = doc.GetLayer(0)->mipmap32.Level(3)->Height();
    EXPECT_EQ(lw, 500);
    EXPECT_EQ(lh, 376); // levels round up to even sides
    const int32_t x = 400 - lw / 2, y = 300 - lh / 2;
    // Frame, two red inner outlines of the active layer, the layer inside
    // (a 32-bit layer in its own colours).
    EXPECT_NE(shown.GetPixel(x, y + 10), shown.GetPixel(x + 1, y + 10));
    EXPECT_EQ(shown.GetPixel(x + 1, y + 10), shown.GetPixel(x + 2, y + 10));
    EXPECT_EQ(shown.GetPixel(x + 10, y + 10), kBlue);
    EXPECT_EQ(shown.GetPixel(x - 2, y + 10), view.WindowBuffer().GetPixel(x - 2, y + 10));
    ASSERT_EQ(window.blocks.size(), 1u);
    window.blocks.clear();
    view.DrawLayerPreview(&window, 5);
    EXPECT_TRUE(window.blocks.empty());
}

// An opened page leaves its layers' half-size level unbuilt; the preview
// measures the levels it passes over without building them, so showing a
// layer that the window takes at a quarter builds nothing it does not draw.
TEST_F(ClassicTest, LayerPreviewBuildsOnlyTheLevelItShows)
{
    Classic(1000, 700, 400, 300);
    Paint(0, 30, 20, 900, 600, kBlue);
    CMangaLayer& layer = *doc.GetLayer(0);
    // The caches are built band by band with the finish call last, which leaves level 1 owed; the
    // assertion below makes sure of that before the preview runs.
    const int32_t bands = layer.StartAllCaches(false);
    for (int32_t b = 0; b < bands; ++b)
        layer.BuildCacheBand(b);
    layer.FinishAllCaches();
    ASSERT_TRUE(layer.mipmap32.IsFirstLevelOwed());
    // At 0.125 the frame does not need the half-size level either, so a level 1 found built at the
    // end would be the preview's doing.
    view.Info().SetZoom(0.125);
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, false, false);
    RecordingWindow window(400, 300);
    view.DrawLayerPreview(&window, 0);
    // Level 1 at 500 x 350 is too large for 400 x 300, so the preview passes over it.
    EXPECT_TRUE(layer.mipmap32.IsFirstLevelOwed());
    // Level 2 (250 x 176) centred, the layer's blue inside its frame.
    EXPECT_EQ(view.CursorBuffer().GetPixel(200, 150), kBlue);
    EXPECT_EQ(window.blocks.size(), 1u);
}

// Draws a filled disc of the radius; counts calls.
class CircleHooks : public CViewHooks {
public:
    void DrawBrushCircle(CMangaView&, CImage32& target, int32_t x, int32_t y, double radius) override
    {
        ++circles;
        // Marks one pixel at the right end of the radius, cut to whole pixels.
        target.SetPixel(x + static_cast<int32_t>(radius), y, kRed);
    }
    int circles = 0;
};

TEST_F(ClassicTest, BrushCursorAndSizePreview)
{
    Classic(512, 512);
    view.UpdateLayout(true, false, -1);
    view.Redraw(nullptr, true, false, false);
    CircleHooks hooks;
    view.hooks = &hooks;
    RecordingWindow window(400, 300);
    // A size of 3 is too small for a circle; at 4 one is drawn.
    view.ShowBrushSizePreview(&window, 3);
    EXPECT_EQ(hooks.circles, 0);
    view.ShowBrushSizePreview(&window, 4);
    EXPECT_EQ(hooks.circles, 1);
    // A 9 x 9 brush image has its middle at (4, 4), so the green pixel lands on the pointer. The
    // blue around it is the key colour and is not copied: (99, 100) still shows the frame.
    view.brushCircle.Resize(9, 9);
    view.brushCircle.Fill(0xff0000ffu);
    view.brushCircle.SetPixel(4, 4, 0xff00ff00u);
    view.brushCursorOn = true;
    view.SetPointerPos(100, 100);
    view.DrawBrushCursor(&window, false, true, 10, 0);
    const CImage32& cursor = view.CursorBuffer();
    EXPECT_EQ(cursor.GetPixel(100, 100), 0xff00ff00u);
    EXPECT_EQ(cursor.GetPixel(99, 100), view.WindowBuffer().GetPixel(99, 100));
    // The second copy, half transparent, 10 document pixels to the right.
    const uint32_t second = cursor.GetPixel(110, 100);
    EXPECT_NE(second, 0xff00ff00u);
    EXPECT_NE(second, view.WindowBuffer().GetPixel(110, 100));
    view.hooks = nullptr;
}

} // namespace
} // namespace kiln
