/*
 * Draws the view's overlays into small images and checks single pixels against worked-out
 * positions. OverlayTest opens a page, attaches the hooks to the view and clears a target to
 * transparent, so a grid line's alpha can be read straight from it. RulerTest builds on it with a
 * figure writer that records labels in place of drawing them. The preview tests start a move,
 * filter or transform on the view, then call the hooks directly, as these read the preview state
 * the view keeps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/TBltInfo32.h"
#include "image/TFillInfo32.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CViewOverlayHooks.h"
#include "view/RulerFigures.h"
#include "view/TViewPreviewState.h"

// The overlays a frame asks for: grid, rulers, handle markers, the brush
// circle, and the previews drawn through the view's hooks.

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;

uint32_t Alpha(uint32_t v)
{
    return v >> 24;
}

class SnapHooks : public CViewOverlayHooks {
public:
    int SnapMode(CMangaView&) override { return mode; }
    int mode = 0;
};

// The declaration order matters: doc takes the address of system and page is built on doc, so each
// must exist before the next.
class OverlayTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    SnapHooks hooks;
    CImage32 target;

    // Sets no view size, so tests that need the window buffer or the rulers resize them by hand.
    // With offset (0, 0) document point (0, 0) falls on the image's first pixel. A later call
    // replaces the page.
    void Open(int32_t w, int32_t h, int32_t dpi)
    {
        doc.NewCanvas(w, h, TLayerKind::Bits32);
        doc.dpi = dpi;
        view.SetDocument(&page);
        view.hooks = &hooks;
        view.Info().SetOffset(0, 0);
    }
    TMangaGrid& Grid() { return system.grid; }
    // The settings in Grid() persist from one call to the next within a test, while the target is
    // wiped. A null clip stands for the whole target.
    void DrawGrid(double zoom, int32_t w, int32_t h, NRECT clip = NRECT())
    {
        view.Info().SetZoom(zoom);
        target.Resize(w, h);
        target.Fill(0);
        view.DrawGrid(target, clip.IsNull() ? NRECT(0, 0, w, h) : clip, false);
    }
};

TEST_F(OverlayTest, PixelGridFromSixHundredPercentWithEmphasis)
{
    Open(200, 100, 350);
    Grid().GridShow = false;
    Grid().GridUnit = 0;
    DrawGrid(5.99, 1300, 700);
    EXPECT_EQ(Alpha(target.GetPixel(384, 3)), 0u);
    DrawGrid(6.0, 1300, 700);
    struct Line {
        int32_t x;
        uint32_t alpha;
    };
    // Line i at 6 i: 32, +32 every 8th, +48 more every 64th.
    for (const Line& l : { Line { 6, 32 }, Line { 48, 64 }, Line { 384, 112 } }) {
        EXPECT_EQ(target.GetPixel(l.x, 3), l.alpha << 24) << l.x;
        EXPECT_EQ(target.GetPixel(l.x + 1, 3), l.alpha << 24 | 0xffffffu) << "white twin at " << l.x;
    }
    // A zero emphasis period counts as 1.
    Grid().GridZoom = 0;
    DrawGrid(6.0, 1300, 700);
    EXPECT_EQ(Alpha(target.GetPixel(6, 3)), 112u);
}

TEST_F(OverlayTest, CentimetreGridHasMillimetresOnlyForWholeCentimetres)
{
    Open(2400, 1200, 600);
    Grid().GridUnit = 1;
    Grid().GridZoomEnabled = false;
    // At 600 dpi a millimetre is 23.6 pixels, so the first line falls in column 23 and the fifth,
    // stronger at 48, in column 118.
    DrawGrid(1.0, 2400, 1200);
    // One centimetre is 236.2 pixels.
    EXPECT_EQ(Alpha(target.GetPixel(23, 5)), 32u);
    EXPECT_EQ(Alpha(target.GetPixel(118, 5)), 48u);
    // The centimetre line at 64 over the millimetre line at 32 under it.
    EXPECT_GT(Alpha(target.GetPixel(236, 5)), 64u);
    // A step of 0.5 is no whole centimetre: the millimetre lines go, and column 118 now holds a
    // main line at 64, not the fifth millimetre at 48.
    Grid().GridCmX = 0.5;
    DrawGrid(1.0, 2400, 1200);
    EXPECT_EQ(Alpha(target.GetPixel(23, 5)), 0u);
    EXPECT_EQ(Alpha(target.GetPixel(118, 5)), 64u) << "half-centimetre lines";
}

TEST_F(OverlayTest, PixelUnitGridStartsOneStepInAndKeepsToTheClip)
{
    Open(1000, 500, 350);
    Grid().GridUnit = 0;
    Grid().GridPixelX = 100;
    Grid().GridZoomEnabled = false;
    // The target is one column wider than the page so that x 1000 exists: it is the tenth step and
    // the page's far edge, and reads 64 where the others read 32.
    DrawGrid(1.0, 1001, 501);
    EXPECT_EQ(Alpha(target.GetPixel(0, 50)), 0u);
    for (int32_t x = 100; x <= 1000; x += 100)
        EXPECT_EQ(Alpha(target.GetPixel(x, 50)), x == 1000 ? 64u : 32u) << x;
    DrawGrid(1.0, 1001, 501, NRECT(0, 0, 1000, 501));
    EXPECT_EQ(Alpha(target.GetPixel(1000, 50)), 0u);
    EXPECT_EQ(Alpha(target.GetPixel(900, 50)), 32u);

    // SkipGrid hides the grid while the hooks report snap mode 1; with mode 0 the grid is drawn
    // under the same setting.
    system.SkipGrid = true;
    hooks.mode = 1;
    DrawGrid(1.0, 1001, 501);
    EXPECT_EQ(Alpha(target.GetPixel(100, 50)), 0u);
    hooks.mode = 0;
    DrawGrid(1.0, 1001, 501);
    EXPECT_EQ(Alpha(target.GetPixel(100, 50)), 32u);
}

struct Figure {
    int32_t x, y, value;
    bool bold;
};
// The figures the rulers write, in order.
class FigureLog final : public IRulerFigures {
public:
    // Leaves the image untouched, so the ruler pixels the tests read hold ticks, border and ground
    // but no digits.
    void Draw(CImage32&, int32_t x, int32_t y, int32_t value, bool bold, uint32_t) override
    {
        figures.push_back({ x, y, value, bold });
    }
    std::vector<Figure> figures;
};

class RulerTest : public OverlayTest {
protected:
    void SetUp() override
    {
        // 21 cm at 127 dpi; zoom 0.1 gives 5 pixels a centimetre.
        Open(1050, 500, 127);
        view.HorizontalRuler().Resize(400, 20);
        view.VerticalRuler().Resize(20, 300);
        view.Info().SetZoom(0.1);
        view.rulerFigures = &figureLog;
    }

    FigureLog figureLog;
};

TEST_F(RulerTest, CrowdedLabelsAndTicksThinOut)
{
    view.Info().SetOffset(10, 0);
    view.DrawRulers();
    // The first pass, rightwards from the origin.
    std::vector<int32_t> right;
    for (size_t i = 0; i < figureLog.figures.size() && i < 5; ++i)
        right.push_back(figureLog.figures[i].value);
    EXPECT_EQ(right, (std::vector<int32_t> { 0, 5, 10, 15, 20 }));
    // Label 5 stands 5 cm * 5 pixels = 25 right of the origin at x 10, and 4 more pixels clear of
    // its tick.
    EXPECT_EQ(figureLog.figures[1].x, 10 + 25 + 4);
    EXPECT_TRUE(figureLog.figures.front().bold);
    const CImage32& ruler = view.HorizontalRuler();
    EXPECT_EQ(ruler.GetPixel(15, 5), 0xff000000u) << "15-pixel centimetre tick";
    EXPECT_EQ(ruler.GetPixel(12, 16), 0xffffffffu) << "no 5-pixel millimetre tick";
    EXPECT_EQ(ruler.GetPixel(200, 19), 0xff000000u) << "border";
}

TEST_F(RulerTest, MirroredViewInvertsTheHorizontalRulerAndCountsLeftwards)
{
    view.Info().SetMirror(-1, 1);
    view.Info().SetOffset(0, 0);
    view.DrawRulers();
    const CImage32& ruler = view.HorizontalRuler();
    EXPECT_EQ(ruler.GetPixel(5, 2), 0xff000000u) << "black ground";
    EXPECT_EQ(view.VerticalRuler().GetPixel(2, 100), 0xffffffffu);
    // The first pass runs leftwards from the origin.
    ASSERT_GE(figureLog.figures.size(), 2u);
    EXPECT_EQ(figureLog.figures[0].value, 0);
    EXPECT_EQ(figureLog.figures[1].value, 5);
    EXPECT_LT(figureLog.figures[1].x, figureLog.figures[0].x);
}

// The vertical ruler counts from the page's top edge and marks the
// pointer's row; the horizontal one its column.
TEST_F(RulerTest, VerticalRulerFollowsTheRowsAndThePointer)
{
    // 8 cm tall: the upward pass from y 60 ends at y 20.
    Open(1050, 400, 127);
    view.Info().SetOffset(10, 60);
    view.SetPointerPos(50, 120);
    view.DrawRulers();
    const CImage32& down = view.VerticalRuler();
    struct Row {
        int32_t y;
        bool tick;
    };
    // Column 5 lies inside the 15-pixel ticks only.
    for (const Row& r : { Row { 60, true }, Row { 65, true }, Row { 20, true }, Row { 63, false }, Row { 10, false },
             Row { 15, false } })
        EXPECT_EQ(down.GetPixel(5, r.y) == 0xff000000u, r.tick) << r.y;
    // Column 1 and row 1 lie outside every tick.
    EXPECT_NE(down.GetPixel(1, 120), 0xffffffffu);
    EXPECT_EQ(down.GetPixel(1, 50), 0xffffffffu);
    const CImage32& across = view.HorizontalRuler();
    EXPECT_NE(across.GetPixel(50, 1), 0xffffffffu);
    EXPECT_EQ(across.GetPixel(120, 1), 0xffffffffu);
}

TEST_F(OverlayTest, MarkersSwapColoursWhenInverted)
{
    Open(100, 100, 350);
    view.Info().SetZoom(1.0);
    view.WindowBuffer().Resize(40, 40);
    view.WindowBuffer().Fill(0);
    // The pixel two left of and two above the centre is black and the middle white; the inverted
    // marker trades them. (14, 14), four away from the centre, stays clear.
    view.DrawHandleMarker(10, 10, false);
    view.DrawHandleMarker(30, 10, true);
    EXPECT_EQ(view.WindowBuffer().GetPixel(8, 8), 0xff000000u);
    EXPECT_EQ(view.WindowBuffer().GetPixel(10, 10), 0xffffffffu);
    EXPECT_EQ(view.WindowBuffer().GetPixel(28, 8), 0xffffffffu);
    EXPECT_EQ(view.WindowBuffer().GetPixel(30, 10), 0xff000000u);
    EXPECT_EQ(view.WindowBuffer().GetPixel(14, 14), 0u);
}

TEST_F(OverlayTest, BrushCursorRange)
{
    Open(100, 100, 350);
    struct Case {
        int32_t diameter;
        bool on;
    };
    // Diameters 2 and 511 are the ends of the range and give a circle image of that width; 1 and
    // 512 turn the cursor off and shrink the image to one pixel.
    for (const Case& c : { Case { 1, false }, Case { 512, false }, Case { 511, true }, Case { 2, true } }) {
        EXPECT_EQ(view.SetBrushCursorSize(c.diameter), c.on) << c.diameter;
        EXPECT_EQ(view.brushCursorOn, c.on) << c.diameter;
        EXPECT_EQ(view.brushCircle.width, c.on ? c.diameter : 1) << c.diameter;
    }
    view.SetBrushCursorSize(40);
    // A white ring inside a black one on the key colour.
    int white = 0, black = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            white += view.brushCircle.GetPixel(x, y) == 0xffffffffu;
            black += view.brushCircle.GetPixel(x, y) == 0xff000000u;
        }
    EXPECT_GT(white, 60);
    EXPECT_GT(black, 60);
    EXPECT_EQ(view.brushCircle.GetPixel(20, 20), 0xff0000ffu);
    // The value 7 is planted so that a rebuilt circle would wipe it out.
    view.brushCircle.SetPixel(20, 20, 7);
    EXPECT_TRUE(view.SetBrushCursorSize(40));
    EXPECT_EQ(view.brushCircle.GetPixel(20, 20), 7u) << "same diameter: left alone";
}

TEST_F(OverlayTest, HooksDrawTheMovedAndFilteredPixels)
{
    Open(64, 48, 350);
    CMangaLayer& layer = *doc.GetActiveLayer();
    TFillInfo32 fill;
    fill.color = kRed;
    layer.pixels32.FillRect(fill, 4, 4, 8, 8);
    layer.UpdateAllCaches();
    const TViewLayerPlace place;
    TBltInfo32 record;
    record.op = BltOp::NormalAlpha;
    target.Resize(64, 48);

    view.BeginMovePreview(true);
    view.AddMoveOffset(20.4, 10);
    EXPECT_TRUE(hooks.MovePreviewOn(view));
    EXPECT_DOUBLE_EQ(hooks.MoveOffsetX(view), 20.4); // the move read-out's offset
    EXPECT_DOUBLE_EQ(hooks.MoveOffsetY(view), 10.0);
    target.Fill(0);
    hooks.DrawLayerPreviews(view, target, record, place);
    // The square at 4 to 11 moves by (20.4, 10) and is drawn at whole pixels, columns 24 to 31 and
    // rows 14 to 21; (32, 22) is the first pixel past its corner. The hooks still report 20.4.
    EXPECT_EQ(target.GetPixel(25, 15), kRed);
    EXPECT_EQ(target.GetPixel(23, 15), 0u);
    EXPECT_EQ(target.GetPixel(32, 22), 0u);
    view.RestoreLiftedPixels();
    view.CommitMove();

    view.Info().SetZoom(1.0);
    view.WindowBuffer().Resize(64, 48);
    EXPECT_FALSE(hooks.DrawFilterPreview(view, target, record, place)) << "no preview yet";
    view.BeginPreview();
    view.Preview().preview32.SetPixel(40, 40, kRed);
    target.Fill(0);
    EXPECT_TRUE(hooks.DrawFilterPreview(view, target, record, place));
    EXPECT_EQ(target.GetPixel(40, 40), kRed);
    TViewLayerPlace half = place;
    // The copy was taken at zoom 1 from the full-size level, so a place with factor 0.5 has no
    // preview to show.
    half.factor = 0.5;
    EXPECT_FALSE(hooks.DrawFilterPreview(view, target, record, half)) << "another level";
}

TEST_F(OverlayTest, TransformPreviewDrawsTheFloatingImageAroundItsCentre)
{
    Open(64, 48, 350);
    CMangaLayer& layer = *doc.GetActiveLayer();
    TFillInfo32 fill;
    fill.color = kRed;
    layer.pixels32.FillRect(fill, 10, 10, 10, 10);
    layer.UpdateAllCaches();
    view.BeginTransformPreview();
    // Snapped to (8, 8, 14, 14): centre (15, 15); moved by (20, 0).
    view.Preview().transformX = 20;
    EXPECT_EQ(hooks.TransformOffsetX(view), 20.0); // the move read-out's offset
    EXPECT_EQ(hooks.TransformOffsetY(view), 0.0);
    target.Resize(64, 48);
    target.Fill(0);
    hooks.DrawLayerPreviews(view, target, TBltInfo32(), TViewLayerPlace());
    EXPECT_EQ(target.GetPixel(35, 15), kRed);
    EXPECT_EQ(target.GetPixel(15, 15), 0u);
    EXPECT_EQ(layer.pixels32.GetPixel(15, 15) >> 24, 0u) << "lifted out of the layer";

    view.Info().SetZoom(1.0);
    view.WindowBuffer().Resize(64, 48);
    view.WindowBuffer().Fill(0);
    view.DrawTransformBox(view.WindowBuffer());
    // Markers at the corners of (8 + 20, 8, 14, 14).
    EXPECT_EQ(view.WindowBuffer().GetPixel(28, 8), 0xffffffffu);
    // 28 + 14 = 42 and 8 + 14 = 22: the far corner's marker is centred just past the box's last
    // pixel, and its middle is white as for a marker that is not inverted.
    EXPECT_EQ(view.WindowBuffer().GetPixel(42, 22), 0xffffffffu);
}

} // namespace
} // namespace kiln
