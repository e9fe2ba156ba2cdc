#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "image/COverlayImage.h"
#include "view/CViewOverlayHooks.h"
#include "view/TViewPreviewState.h"
#include "view/ViewFrameFixture.h"

// What a user sees of a page, checked pixel by pixel in the classic and the
// direct display alike: layer compositing against the engine's own picker,
// the centimetre grid, side pages and the move and transform previews.
// Offsets differ in x and y and opacities are partial, so a swapped axis or
// a dropped opacity shows.

namespace kiln {
namespace {

constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;

int Channel(uint32_t v, int shift)
{
    return static_cast<int>((v >> shift) & 0xff);
}

// Colour channels within two steps of each other.
::testing::AssertionResult Near(uint32_t got, uint32_t want)
{
    for (int shift : { 16, 8, 0 })
        if (std::abs(Channel(got, shift) - Channel(want, shift)) > 2)
            return ::testing::AssertionFailure() << std::hex << "got " << got << ", want about " << want;
    return ::testing::AssertionSuccess();
}

class BothDisplaysTest : public test::ViewFrameTest, public ::testing::WithParamInterface<bool> {
protected:
    CViewOverlayHooks hooks;

    bool Direct() const { return GetParam(); }
    // A white page of w x h in the display under test, with one empty
    // 32-bit layer and the view's own overlays.
    void Page(int32_t w, int32_t h, int32_t viewW = 400, int32_t viewH = 300)
    {
        MakePage(w, h, Direct(), viewW, viewH);
        system.CheckerBG = false;
        system.marginBuffer = false;
        system.grid.GridShow = false;
        view.hooks = &hooks;
    }
    // A frame at the zoom with the document origin at window (ox, oy).
    void Frame(double ox, double oy, double zoom = 1)
    {
        view.Info().SetZoom(zoom);
        if (Direct())
            view.Info().SetOffset(ox - view.GetWidth() / 2.0 + view.DocWidth() / 2.0 * zoom,
                oy - view.GetHeight() / 2.0 + view.DocHeight() / 2.0 * zoom);
        else
            view.Info().SetOffset(ox, oy);
        const DPoint origin = view.DocToScreen(0, 0);
        ASSERT_DOUBLE_EQ(origin.x, ox);
        ASSERT_DOUBLE_EQ(origin.y, oy);
        view.UpdateLayout(true, false, -1);
        if (Direct())
            view.RenderDirectFull(nullptr, false, true, false);
        else
            view.Redraw(nullptr, true, false, true);
    }
    // The window pixel showing document pixel (x, y).
    uint32_t Shown(int32_t x, int32_t y)
    {
        const DPoint p = view.DocToScreen(x + 0.5, y + 0.5);
        return view.WindowBuffer().GetPixel(
            static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)));
    }
    // A 32-bit layer above the others.
    CMangaLayer& AddLayer() { return *doc.InsertLayer(doc.GetLayerCount(), TLayerKind::Bits32); }
};

// A lower layer over the left 60 columns, an upper one over the right 70;
// each case gives the colour where both lie, where only the lower lies and
// where only the upper lies. The engine's picker and the screen agree on
// the same table.
TEST_P(BothDisplaysTest, CompositePixelsByTable)
{
    struct Case {
        const char* name;
        uint32_t lower; // 0: the lower layer stays empty
        uint8_t lowerAlpha;
        uint32_t upper;
        TLayerBlendMode mode;
        uint8_t upperAlpha;
        bool clipping;
        uint32_t both, lowerOnly, upperOnly;
    };
    const Case cases[] = {
        { "normal at 128 over white", 0, 255, kRed, TLayerBlendMode::Normal, 128, false, 0xffff7f7fu, kWhite,
            0xffff7f7fu },
        { "normal at 128 over a colour", 0xff2060a0u, 255, kRed, TLayerBlendMode::Normal, 128, false, 0xff8f3050u,
            0xff2060a0u, 0xffff7f7fu },
        { "multiply at 160", 0xff4080c0u, 255, 0xff80ff40u, TLayerBlendMode::Multiply, 160, false, 0xff2c8066u,
            0xff4080c0u, 0xffafff87u },
        { "add at 100", 0xff402010u, 255, 0xff606060u, TLayerBlendMode::Add, 100, false, 0xff664636u, 0xff402010u,
            kWhite },
        { "group whose base is at 128", kBlue, 128, kRed, TLayerBlendMode::Normal, 255, true, 0xffff7f7fu, 0xff7f7fffu,
            kWhite },
        { "clipping layer at 64 over an opaque base", kBlue, 255, kRed, TLayerBlendMode::Normal, 64, true, 0xff4000bfu,
            kBlue, kWhite },
    };
    for (const Case& c : cases) {
        Page(100, 70);
        if (c.lower)
            Paint(0, 0, 0, 60, 70, c.lower);
        doc.GetLayer(0)->prop.alpha = c.lowerAlpha;
        CMangaLayer& upper = AddLayer();
        Paint(1, 30, 0, 70, 70, c.upper);
        upper.prop.mode = c.mode;
        upper.prop.alpha = c.upperAlpha;
        upper.prop.clipping = c.clipping;
        EXPECT_TRUE(Near(doc.PickCompositeColor(45, 50, false, false), c.both)) << c.name;
        EXPECT_TRUE(Near(doc.PickCompositeColor(15, 50, false, false), c.lowerOnly)) << c.name;
        EXPECT_TRUE(Near(doc.PickCompositeColor(80, 50, false, false), c.upperOnly)) << c.name;
        Frame(23, 41);
        EXPECT_TRUE(Near(Shown(45, 50), c.both)) << c.name;
        EXPECT_TRUE(Near(Shown(15, 50), c.lowerOnly)) << c.name;
        EXPECT_TRUE(Near(Shown(80, 50), c.upperOnly)) << c.name;
    }
}

// The centimetre grid at 600 dpi with the page origin left of and above the
// window: centimetre lines every 236.22 pixels from the origin of their own
// axis, millimetre lines in between.
TEST_P(BothDisplaysTest, CentimetreGridStartsFromEachAxisOrigin)
{
    Page(2400, 1800, 500, 450);
    doc.dpi = 600;
    system.grid.GridShow = true;
    system.grid.GridUnit = 1;
    Frame(-30, -70);
    enum Kind { None, Mm, Cm };
    struct Line {
        bool vertical;
        int32_t at;
        Kind kind;
    };
    // Vertical lines are probed on row 100 and horizontal ones on column
    // 100, where no line of the other axis runs.
    const Line lines[] = {
        { true, 206, Cm },
        { true, 442, Cm },
        { true, 182, Mm },
        { true, 205, None },
        { true, 207, None },
        { false, 166, Cm },
        { false, 402, Cm },
        { false, 189, Mm },
        { false, 165, None },
        { false, 167, None },
    };
    const CImage32& shown = view.WindowBuffer();
    for (const Line& l : lines) {
        const uint32_t p = l.vertical ? shown.GetPixel(l.at, 100) : shown.GetPixel(100, l.at);
        // Blue over white: the red channel falls with the line's opacity.
        const int red = Channel(p, 16);
        if (l.kind == Cm)
            EXPECT_LT(red, 200) << l.vertical << " " << l.at;
        else if (l.kind == Mm)
            EXPECT_TRUE(red > 210 && red < 250) << l.vertical << " " << l.at << " " << red;
        else
            EXPECT_EQ(red, 255) << l.vertical << " " << l.at;
    }
}

TEST_P(BothDisplaysTest, SidePageStartsAtItsOwnOffset)
{
    Page(400, 300);
    CImage32 side(40, 100);
    side.Fill(kBlue);
    doc.AddSidePageImage(side)->SetOffset(250, 40);
    Frame(17, 9);
    EXPECT_EQ(Shown(260, 40), kBlue);
    EXPECT_EQ(Shown(289, 139), kBlue);
    EXPECT_EQ(Shown(260, 39), kWhite);
    EXPECT_EQ(Shown(260, 140), kWhite);
    EXPECT_EQ(Shown(249, 60), kWhite);
}

// A block lifted at (40, 10) and not moved yet shows where it was lifted.
TEST_P(BothDisplaysTest, MovePreviewShowsTheBlockWhereItWasLifted)
{
    Page(200, 120);
    Paint(0, 40, 10, 12, 6, kRed);
    doc.SetActiveLayer(0);
    view.BeginMovePreview(true);
    Frame(11, 5);
    EXPECT_EQ(Shown(40, 10), kRed);
    EXPECT_EQ(Shown(51, 15), kRed);
    EXPECT_EQ(Shown(45, 9), kWhite);
    EXPECT_EQ(Shown(45, 16), kWhite);
    EXPECT_EQ(Shown(45, 40), kWhite);
    view.AddMoveOffset(7, 21);
    Frame(11, 5);
    EXPECT_EQ(Shown(47, 31), kRed);
    EXPECT_EQ(Shown(45, 12), kWhite);
    view.RestoreLiftedPixels();
    view.CommitMove();
}

// The floating image of a layer at half opacity shows at half strength.
TEST_P(BothDisplaysTest, TransformPreviewKeepsTheLayerOpacity)
{
    Page(200, 120);
    Paint(0, 60, 20, 16, 10, kRed);
    doc.GetLayer(0)->prop.alpha = 128;
    doc.SetActiveLayer(0);
    view.BeginTransformPreview();
    view.Preview().transformX = 30;
    Frame(11, 5);
    EXPECT_TRUE(Near(Shown(98, 25), 0xffff7f7fu));
    EXPECT_EQ(Shown(66, 25), kWhite) << "lifted out of the layer";
    view.EndTransformPreview();
}

// A half-size frame after merging down an 8-bit layer moved right only
// shows the ink at its new place, read from the lower layer's reduced copy.
TEST_P(BothDisplaysTest, HalfSizeFrameAfterMergingDownAMovedLayer)
{
    Page(400, 300);
    CMangaLayer& lower = *doc.InsertLayer(1, TLayerKind::Bits8);
    CMangaLayer& upper = *doc.InsertLayer(2, TLayerKind::Bits8);
    lower.prop.color = kBlue;
    for (int32_t y = 10; y < 16; ++y)
        for (int32_t x = 10; x < 18; ++x)
            upper.pixels8.SetPixel(x, y, 255);
    upper.prop.ofsx = 128;
    lower.UpdateAllCaches();
    upper.UpdateAllCaches();
    Frame(13, 7, 0.5);
    doc.MergeDown(2);
    view.ClearTileCache();
    Frame(13, 7, 0.5);
    EXPECT_EQ(Shown(140, 12), kBlue);
    EXPECT_EQ(Shown(140, 20), kWhite);
    EXPECT_EQ(Shown(12, 12), kWhite);
}

// A refresh of part of the page, enlarged into the window, leaves the very
// pixels a whole frame of the changed page shows: at 200 % and 400 %, the
// document origin at an odd window point, a translucent layer below the
// changed one, the checkerboard and a grid of unequal steps over it, as a
// stroke refreshes (through its cache) and as an undo does.
TEST_P(BothDisplaysTest, EnlargedRefreshOfARectangleMatchesAWholeFrame)
{
    struct Case {
        double zoom;
        bool stroke;
        int32_t x, y, w, h;
        int32_t originY = 23;
    };
    const Case cases[] = {
        { 2.0, true, 21, 13, 37, 23 },
        { 2.0, false, 9, 31, 45, 17 },
        { 4.0, true, 27, 5, 19, 29 },
        // Reaching past the window's right edge.
        { 2.0, true, 141, 40, 60, 21 },
        // Past the page's bottom edge, above the window's.
        { 2.0, true, 33, 151, 41, 27, -251 },
    };
    for (const Case& c : cases) {
        Page(230, 170, 400, 300);
        system.CheckerBG = true;
        system.grid.GridShow = true;
        system.grid.GridUnit = 0;
        system.grid.GridPixelX = 7;
        system.grid.GridPixelY = 11;
        Paint(0, 3, 2, 200, 150, 0x8040a0c0u);
        CMangaLayer& upper = AddLayer();
        upper.prop.alpha = 200;
        doc.SetActiveLayer(1);
        Frame(-37, c.originY, c.zoom);
        const CImage32 before = view.WindowBuffer();
        Paint(1, c.x, c.y, c.w, c.h, 0xb0e03010u);
        if (c.stroke)
            view.RedrawStrokeRect(nullptr, c.x, c.y, c.w, c.h);
        else
            view.RedrawRect(nullptr, c.x, c.y, c.w, c.h);
        const CImage32 refreshed = view.WindowBuffer();
        Frame(-37, c.originY, c.zoom);
        const CImage32& whole = view.WindowBuffer();
        ASSERT_EQ(refreshed.width, whole.width);
        int differing = 0, changed = 0;
        for (int32_t y = 0; y < whole.height; ++y)
            for (int32_t x = 0; x < whole.width; ++x) {
                differing += refreshed.GetPixel(x, y) != whole.GetPixel(x, y);
                changed += refreshed.GetPixel(x, y) != before.GetPixel(x, y);
            }
        EXPECT_EQ(differing, 0) << "zoom " << c.zoom << " at " << c.x << ", " << c.y;
        EXPECT_GT(changed, c.w * c.h) << "zoom " << c.zoom << " at " << c.x << ", " << c.y;
    }
}

// An opened page's layers leave their half-size display level to be built
// when a view first needs it: a frame at 100 % builds none, and a frame
// between 25 % and 50 % builds it for the layers it draws, never for a
// hidden one.
TEST_P(BothDisplaysTest, HalfSizeLevelIsBuiltOnlyForTheLayersAFrameDraws)
{
    Page(300, 220);
    Paint(0, 5, 3, 120, 90, 0x9020c040u);
    for (int32_t k = 1; k < 5; ++k) {
        AddLayer();
        Paint(k, 11 * k, 7 * k, 150, 100, 0xa0000000u | (0x301020u * static_cast<uint32_t>(k)));
    }
    doc.GetLayer(1)->prop.visible = false;
    doc.GetLayer(3)->prop.visible = false;
    for (int32_t k = 0; k < 5; ++k) {
        CMangaLayer& layer = *doc.GetLayer(k);
        const int32_t bands = layer.StartAllCaches(false);
        for (int32_t b = 0; b < bands; ++b)
            layer.BuildCacheBand(b);
        layer.FinishAllCaches();
    }
    auto built = [&] {
        std::string which;
        for (int32_t k = 0; k < 5; ++k)
            if (!doc.GetLayer(k)->mipmap32.IsFirstLevelOwed())
                which += std::to_string(k);
        return which;
    };
    ASSERT_EQ(built(), "");
    Frame(13, 7, 1.0);
    EXPECT_EQ(built(), "");
    Frame(13, 7, 0.4);
    EXPECT_EQ(built(), "024");
}

INSTANTIATE_TEST_SUITE_P(Displays, BothDisplaysTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Direct" : "Classic"; });

} // namespace
} // namespace kiln
