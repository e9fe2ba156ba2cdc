/*
 * Checks the view's geometry in the direct and the classic display, and the selection outline
 * painted on the window. The navigation tests build a page with MakePage, change size, zoom, angle
 * or mirror, and compare buffer sizes or the document point under the window's centre. The ants
 * tests start from a finished frame and read what a RecordingWindow received, as single pixels or
 * as whole blocks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/CMangaSelect.h"
#include "view/ViewFrameFixture.h"

// View size and buffers, zoom about the centre, rotation and mirror, the
// memory count and the marching ants on the window.

namespace kiln {
namespace {

using test::RecordingWindow;

constexpr double kPi = std::numbers::pi;

class NavigateTest : public test::ViewFrameTest { };

TEST_F(NavigateTest, DirectBuffersAndTileCache)
{
    // The odd view width 801 becomes 802, and the margin buffer adds 512 to both side lengths: 802
    // + 512 = 1314 and 600 + 512 = 1112.
    MakePage(2000, 2000, true, 801, 600);
    EXPECT_EQ(view.GetWidth(), 802);
    EXPECT_EQ(view.WindowBuffer().width, 802);
    EXPECT_EQ(view.WindowBuffer().height, 600);
    EXPECT_EQ(view.MarginBuffer().width, 1314);
    EXPECT_EQ(view.MarginBuffer().height, 1112);
    EXPECT_EQ(view.TileCacheSize(), 252);
    EXPECT_EQ(view.HorizontalRuler().width, 802);
    EXPECT_EQ(view.VerticalRuler().height, 600);
    // The angle goes straight into the view info, so SetViewSize runs again with the same size to
    // recount the tiles; the turned view holds twice 252.
    view.Info().SetRotation(0.2);
    view.SetViewSize(801, 600);
    EXPECT_EQ(view.TileCacheSize(), 504);
}

TEST_F(NavigateTest, ClassicRotationResizesOnlyWhenEnteringOrLeaving)
{
    MakePage(2000, 2000, false, 800, 600);
    EXPECT_EQ(view.WindowBuffer().width, 800);
    EXPECT_EQ(view.RotationBuffer().width, 1);
    RecordingWindow window(800, 600);
    view.SetRotation(&window, 15 * kPi / 180, false, false);
    // The diagonal of 800 x 600 is 1000, so a square of 1008 covers the window at whatever angle
    // it is turned.
    EXPECT_EQ(view.WindowBuffer().width, 1008);
    EXPECT_EQ(view.WindowBuffer().height, 1008);
    EXPECT_EQ(view.RotationBuffer().width, 800);
    EXPECT_EQ(view.RotationBuffer().height, 600);
    // 15 to 30 degrees: the composed canvas is only turned again.
    const CImage32 canvas(view.WindowBuffer());
    // The layer turns red in its pixels and its mipmap without a redraw. Composing the canvas
    // again would bring red to its centre, (504, 504), so an unchanged pixel there shows that the
    // old canvas was reused.
    doc.GetLayer(0)->prop.visible = false;
    TFillInfo32 fill;
    fill.color = 0xffff0000u;
    doc.GetLayer(0)->pixels32.FillRect(fill, 0, 0, 2000, 2000);
    doc.GetLayer(0)->UpdateMipmapRect(0, 0, 2000, 2000);
    doc.GetLayer(0)->prop.visible = true;
    view.SetRotation(&window, 30 * kPi / 180, false, false);
    EXPECT_EQ(view.WindowBuffer().GetPixel(504, 504), canvas.GetPixel(504, 504));
    view.SetRotation(&window, 0, false, false);
    EXPECT_EQ(view.WindowBuffer().width, 800);
    EXPECT_EQ(view.RotationBuffer().width, 1);
    // Angles are kept from 0 up to, but not including, a full turn: -90 degrees is stored as 270,
    // and 360 as exactly 0.
    view.SetRotation(&window, -kPi / 2, false, false);
    EXPECT_DOUBLE_EQ(view.Info().Rotation(), 3 * kPi / 2);
    view.SetRotation(&window, 2 * kPi, false, false);
    EXPECT_EQ(view.Info().Rotation(), 0.0);
}

// A grown window (maximised) shows a page that fits it centred on each side
// it fits, in both displays; a side the page overflows keeps its place.
TEST_F(NavigateTest, AGrownWindowCentresThePageOnEachSideItFits)
{
    const struct {
        int32_t pageW, pageH;
        double zoom;
        // The document point under the window's centre after growing;
        // below zero: the side keeps its place.
        double centreX, centreY;
    } cases[] = {
        { 300, 200, 1, 150, 100 },
        { 640, 420, 0.5, 320, 210 },
        { 300, 2000, 1, 150, -1 },
        { 2400, 200, 1, -1, 100 },
    };
    for (bool direct : { false, true }) {
        for (const auto& c : cases) {
            MakePage(c.pageW, c.pageH, direct, 500, 400);
            view.Info().SetZoom(c.zoom);
            // Scrolled off the centre in the small window.
            view.CenterOn(c.pageW / 2.0 + 40, c.pageH / 2.0 - 30);
            const DPoint before = view.GetCenterDocPoint();
            view.SetViewSize(1300, 900);
            const DPoint after = view.GetCenterDocPoint();
            const std::string where = std::to_string(c.pageW) + " direct " + std::to_string(direct);
            if (direct) {
                // The direct offset is the centre's: it stays where it was.
                EXPECT_NEAR(after.x, before.x, 1) << where;
                EXPECT_NEAR(after.y, before.y, 1) << where;
                continue;
            }
            // A side that overflows keeps its offset from the window's top left, so the centre
            // point moves by half the growth: (1300 - 500) / 2 = 400 document pixels at zoom 1.
            if (c.centreX >= 0)
                EXPECT_NEAR(after.x, c.centreX, 1) << where;
            else
                EXPECT_NEAR(after.x, before.x + (1300 - 500) / 2.0 / c.zoom, 1) << where;
            if (c.centreY >= 0)
                EXPECT_NEAR(after.y, c.centreY, 1) << where;
            else
                EXPECT_NEAR(after.y, before.y + (900 - 400) / 2.0 / c.zoom, 1) << where;
        }
    }
}

TEST_F(NavigateTest, ZoomKeepsTheCentreAndPullsItOntoThePage)
{
    for (bool direct : { false, true }) {
        MakePage(2000, 1000, direct, 800, 600);
        view.Info().SetZoom(1);
        view.CenterOn(700, 300);
        view.ZoomIn(nullptr);
        EXPECT_GT(view.Info().Zoom(), 1.0);
        DPoint c = view.GetCenterDocPoint();
        EXPECT_NEAR(c.x, 700, 1e-6) << direct;
        EXPECT_NEAR(c.y, 300, 1e-6) << direct;
        // A centre left of the page is pulled to its edge by the zoom, so x goes from -400 to 0.
        view.CenterOn(-400, 300);
        view.ZoomOut(nullptr);
        c = view.GetCenterDocPoint();
        EXPECT_NEAR(c.x, 0, 1e-6) << direct;
        view.SetZoom(nullptr, 0.5);
        EXPECT_DOUBLE_EQ(view.Info().Zoom(), 0.5);
    }
}

TEST_F(NavigateTest, ResetAndFlipKeepTheCentrePoint)
{
    for (bool direct : { false, true }) {
        MakePage(2000, 1000, direct, 800, 600);
        view.Info().SetZoom(0.5);
        view.SetRotation(nullptr, 0.7, false, true);
        view.FlipHorizontal(nullptr);
        EXPECT_TRUE(view.Info().IsMirrored());
        // The centre is set after turning and mirroring, so the reset has to work out a new offset
        // for the unturned view to hold (900, 400) in place.
        view.CenterOn(900, 400);
        view.ResetRotation(nullptr);
        EXPECT_EQ(view.Info().Rotation(), 0.0);
        EXPECT_FALSE(view.Info().IsMirrored());
        const DPoint c = view.GetCenterDocPoint();
        EXPECT_NEAR(c.x, 900, 1e-6) << direct;
        EXPECT_NEAR(c.y, 400, 1e-6) << direct;
        if (!direct) {
            EXPECT_EQ(view.WindowBuffer().width, 800);
        }
    }
}

TEST_F(NavigateTest, MemoryUsageCountsTheFrameImagesIn64Bits)
{
    MakePage(1000, 1000, false, 800, 600);
    view.UpdateLayout(true, false, -1);
    const int64_t before = view.GetMemoryUsage();
    // 30000 x 30000 pixels of 4 bytes are 3,600,000,000, above the signed 32-bit limit of
    // 2,147,483,647. The 4 subtracted bytes are the single pixel the image held before.
    view.DirectComposite().Resize(30000, 30000);
    EXPECT_EQ(view.GetMemoryUsage() - before, int64_t(30000) * 30000 * 4 - 4);
}

// Starts each test with a composed frame and a 20 x 20 outline at (10, 10). The selection belongs
// to the document, so the pointer is fetched after MakePage has built the page.
class AntsTest : public test::ViewFrameTest {
protected:
    void SetUp() override
    {
        MakePage(400, 300, false, 400, 300);
        view.UpdateLayout(true, false, -1);
        view.Redraw(nullptr, true, false, false);
        selection = doc.GetActiveSelection();
        BuildRectOutline(selection->ants, 10, 10, 20, 20);
    }
    CMangaSelect* selection = nullptr;
};

TEST_F(AntsTest, DrawnOnlyWhenTheModeShowsThemOrForced)
{
    RecordingWindow window(400, 300);
    view.DrawAnts(&window, 0, 0, 0, false, false);
    EXPECT_FALSE(window.pixels.empty());
    window.pixels.clear();
    // Mode 2 hides the ants unless the fifth argument forces them; antsEnabled, switched off
    // below, wins even over that.
    system.selectIndicator = 2;
    view.DrawAnts(&window, 0, 0, 0, false, false);
    EXPECT_TRUE(window.pixels.empty());
    view.DrawAnts(&window, 0, 0, 0, true, false);
    EXPECT_FALSE(window.pixels.empty());
    window.pixels.clear();
    system.antsEnabled = false;
    view.DrawAnts(&window, 0, 0, 0, true, false);
    EXPECT_TRUE(window.pixels.empty());
}

TEST_F(AntsTest, ManyEdgesGoThroughOneBlit)
{
    RecordingWindow window(400, 300);
    // resize pads the edges with copies of one edge, up to one below the limit, where the ants
    // still go out pixel by pixel. At the limit they are drawn into the cursor buffer and sent as
    // one block.
    selection->ants.edges.resize(CMangaView::kBufferedAntsEdges - 1, TAntsData { 50, 50, true });
    view.DrawAnts(&window, 0, 0, 0, false, false);
    EXPECT_TRUE(window.blocks.empty());
    EXPECT_FALSE(window.pixels.empty());
    window.pixels.clear();
    selection->ants.edges.resize(CMangaView::kBufferedAntsEdges, TAntsData { 50, 50, true });
    view.DrawAnts(&window, 0, 0, 0, false, false);
    EXPECT_TRUE(window.pixels.empty());
    ASSERT_EQ(window.blocks.size(), 1u);
    const uint32_t ant = view.CursorBuffer().GetPixel(50, 50);
    EXPECT_TRUE(ant == 0xffffffffu || ant == 0xff000000u);
}

} // namespace
} // namespace kiln
