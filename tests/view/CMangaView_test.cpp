/*
 * Checks the view's placement arithmetic against worked numbers, with a fake page standing in for
 * a real document. Each test attaches the page, sizes the buffers, sets zoom and offset, and only
 * then asks for a mapping or a layout, since the results are computed from that state. Classic
 * mode measures offsets from the window's corner, direct mode from the centred page. The fake
 * records the layers prepared and rendered and the last cache job, which is how the vector cache's
 * placement becomes visible here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FakeViewDocument.h"
#include "view/CMangaView.h"

// The document view's transforms in both display modes, the classic canvas
// layout and the vector caches' placement.

namespace kiln {
namespace {

constexpr double kPi = 3.141592653589793;

// Window size is fixed at 800 x 600. Classic is point times zoom plus offset: 10 * 2 + 100 = 120.
// Direct measures from the page centre to the window centre: (0 - 500) * 0.5 + 400 = 150, and an
// offset of -20 moves that to 130.
struct MapCase {
    const char* name;
    bool direct;
    int pageW, pageH;
    double zoom, ox, oy;
    double x, y;
    double sx, sy;
};

TEST(CMangaView, MapsDocumentPointsToTheWindow)
{
    const MapCase cases[] = {
        { "classic", false, 1000, 1000, 2.0, 100, 50, 10, 10, 120, 70 },
        { "direct centre", true, 1000, 1000, 0.5, 0, 0, 500, 500, 400, 300 },
        { "direct origin", true, 1000, 1000, 0.5, 0, 0, 0, 0, 150, 50 },
        { "direct offset", true, 1000, 1000, 0.5, -20, 10, 0, 0, 130, 60 },
    };
    for (const MapCase& c : cases) {
        test::FakeViewDocument page(c.pageW, c.pageH, c.direct);
        CMangaView view;
        view.SetDocument(&page);
        view.SetViewSize(800, 600);
        view.WindowBuffer().Resize(800, 600);
        view.Info().SetZoom(c.zoom);
        view.Info().SetOffset(c.ox, c.oy);
        const DPoint s = view.DocToScreen(c.x, c.y);
        EXPECT_DOUBLE_EQ(s.x, c.sx) << c.name;
        EXPECT_DOUBLE_EQ(s.y, c.sy) << c.name;
        // The inverse is checked against the table too, so two mappings that are wrong in the same
        // way cannot cancel out.
        const DPoint d = view.ScreenToDoc(c.sx, c.sy);
        EXPECT_DOUBLE_EQ(d.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(d.y, c.y) << c.name;
    }
}

// Every rotation and mirror in both modes maps back to the same point.
TEST(CMangaView, TransformedRoundTripsInBothModes)
{
    for (bool direct : { false, true }) {
        test::FakeViewDocument page(1200, 900, direct);
        CMangaView view;
        view.SetDocument(&page);
        // The diagonal of 640 x 480 is 800, so the classic frame's 808 square covers the view at
        // any angle.
        view.SetViewSize(640, 480);
        // Classic: the unrotated frame is a square around the view, the
        // turned copy has the view's size.
        view.WindowBuffer().Resize(direct ? 640 : 808, direct ? 480 : 808);
        view.RotationBuffer().Resize(640, 480);
        view.Info().SetZoom(0.665);
        view.Info().SetOffset(-37.5, 12.25);
        for (double angle : { 0.0, 0.7, kPi / 2, 3.0, 5.9 })
            for (double mirror : { 1.0, -1.0 }) {
                view.Info().SetRotation(angle);
                view.Info().SetMirror(mirror, 1.0);
                // The last point lies outside the 1200 x 900 page: the mapping must not clamp to
                // the page, or it could not be undone.
                for (const DPoint p : { DPoint(0, 0), DPoint(600, 450), DPoint(1199.5, 3.25), DPoint(-50, 2000) }) {
                    const DPoint s = view.DocToScreen(p.x, p.y);
                    const DPoint back = view.ScreenToDoc(s.x, s.y);
                    EXPECT_NEAR(back.x, p.x, 1e-9) << direct << " " << angle << " " << mirror;
                    EXPECT_NEAR(back.y, p.y, 1e-9) << direct << " " << angle << " " << mirror;
                }
            }
    }
}

// Document to window turns by minus the rotation: a quarter turn brings
// the page's right edge to the top of the window.
TEST(CMangaView, RotationTurnsTheFrameAboutTheWindowCentre)
{
    test::FakeViewDocument page(1000, 1000, true);
    CMangaView view;
    view.SetDocument(&page);
    view.SetViewSize(800, 600);
    view.WindowBuffer().Resize(800, 600);
    view.Info().SetZoom(0.5);
    view.Info().SetRotation(kPi / 2);
    // The point is 500 right of the page centre, 250 at this zoom. The quarter turn carries that
    // to 250 above the window centre (400, 300), giving y = 50.
    const DPoint s = view.DocToScreen(1000, 500);
    EXPECT_NEAR(s.x, 400, 1e-9);
    EXPECT_NEAR(s.y, 50, 1e-9);
}

TEST(CMangaView, CenterOnPutsThePointAtTheViewCentre)
{
    for (bool direct : { false, true }) {
        test::FakeViewDocument page(3000, 2000, direct);
        CMangaView view;
        view.SetDocument(&page);
        view.SetViewSize(800, 600);
        view.WindowBuffer().Resize(800, 600);
        view.Info().SetZoom(0.25);
        view.CenterOn(700, 300);
        const DPoint c = view.GetCenterDocPoint();
        EXPECT_NEAR(c.x, 700, 1e-9) << direct;
        EXPECT_NEAR(c.y, 300, 1e-9) << direct;
        view.CenterOnCanvas();
        // Zero offset centres the page only in direct mode; in classic mode it puts the page's
        // corner at the window's corner, so zeros are not expected there.
        if (direct) {
            EXPECT_EQ(view.Info().OffsetX(), 0.0);
            EXPECT_EQ(view.Info().OffsetY(), 0.0);
        }
    }
}

// Invalid is a far-off origin rather than a separate flag, and invalidating must reset both
// coordinates after a real origin was set.
TEST(CMangaView, MarginBufferStartsInvalidAndCanBeInvalidatedAgain)
{
    CMangaView view;
    EXPECT_EQ(view.MarginOriginX(), -10000000);
    view.SetMarginOrigin(12, -4);
    view.InvalidateMarginBuffer();
    EXPECT_EQ(view.MarginOriginX(), -10000000);
    EXPECT_EQ(view.MarginOriginY(), -10000000);
}

class ClassicLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.SetDocument(&page);
        page.shownVector = { true, false };
    }
    // Declared before the view, which goes on using the page after SetDocument, so the page is
    // destroyed last.
    test::FakeViewDocument page { 1000, 800, false };
    CMangaView view;
};

// At zoom 0.5 the page is 500 x 400 and spans x -100 to 400 and y 20 to 420. Clipped to the 600 x
// 400 window buffer, that leaves 400 x 380 starting at (0, 20).
TEST_F(ClassicLayout, CanvasCoversTheVisiblePartOfTheZoomedPage)
{
    EXPECT_FALSE(view.LayoutValid());
    view.WindowBuffer().Resize(600, 400);
    view.Info().SetZoom(0.5);
    view.Info().SetOffset(-100, 20);
    view.UpdateLayout(true, false, -1);
    EXPECT_TRUE(view.LayoutValid());
    EXPECT_EQ(view.CanvasX(), 0);
    EXPECT_EQ(view.CanvasY(), 20);
    EXPECT_EQ(view.CanvasBuffer().width, 400);
    EXPECT_EQ(view.CanvasBuffer().height, 380);
    EXPECT_EQ(view.ClipBuffer().width, 400);
    EXPECT_EQ(view.ClipBuffer().height, 380);
    // The vector cache lines up with the canvas buffer: it starts 100
    // zoomed pixels into the page.
    ASSERT_EQ(page.rendered, std::vector<int32_t>({ 0 }));
    EXPECT_EQ(page.lastJob.cacheWidth, 400);
    EXPECT_EQ(page.lastJob.cacheHeight, 380);
    EXPECT_EQ(page.lastJob.offsetX, -100);
    EXPECT_EQ(page.lastJob.offsetY, 0);
    EXPECT_EQ(page.lastJob.scale, 0.5);
    EXPECT_FALSE(page.lastJob.fastAntialias);
}

// 1001 * 0.665 is 665.67, cut to the even 664; 999 * 0.665 is 664.3, also 664. The 1200 buffer is
// larger than both, so no clipping hides the rounding.
TEST_F(ClassicLayout, BelowZoomOneTheZoomedSizeIsEven)
{
    page.width = 1001;
    page.height = 999;
    view.WindowBuffer().Resize(1200, 1200);
    view.Info().SetZoom(0.665);
    view.UpdateLayout(false, false, -1);
    EXPECT_EQ(view.CanvasBuffer().width, 664);
    EXPECT_EQ(view.CanvasBuffer().height, 664);
    page.width = 501;
    view.Info().SetZoom(2);
    view.UpdateLayout(false, false, -1);
    EXPECT_EQ(view.CanvasBuffer().width, 1002);
}

// Offset 700 lies beyond the 600 wide buffer, so nothing is visible. The position still updates,
// but the 500 x 400 buffers from the first layout stay, and no layer is prepared even though
// caches were requested.
TEST_F(ClassicLayout, PageOffTheBufferKeepsTheBuffersAndTheCaches)
{
    view.WindowBuffer().Resize(600, 400);
    view.Info().SetZoom(0.5);
    view.UpdateLayout(false, false, -1);
    view.Info().SetOffset(700, 0);
    view.UpdateLayout(true, false, -1);
    EXPECT_TRUE(view.LayoutValid());
    EXPECT_EQ(view.CanvasX(), 700);
    EXPECT_EQ(view.CanvasBuffer().width, 500);
    EXPECT_EQ(view.CanvasBuffer().height, 400);
    EXPECT_TRUE(page.prepared.empty());
}

// The margin buffer is the window plus 256 on each side: 600 + 512 = 1112. Offset -300 becomes
// -44, so the 1000 wide page ends at 956; offset -10 becomes 246, leaving 912 - 246 = 666 rows.
TEST_F(ClassicLayout, MarginFrameShiftsBy256AndRendersFast)
{
    view.WindowBuffer().Resize(600, 400);
    view.MarginBuffer().Resize(1112, 912);
    view.Info().SetZoom(1);
    view.Info().SetOffset(-300, -10);
    view.UpdateLayout(true, true, 0);
    EXPECT_EQ(view.CanvasX(), 0);
    EXPECT_EQ(view.CanvasY(), 246);
    EXPECT_EQ(view.CanvasBuffer().width, 956);
    EXPECT_EQ(view.CanvasBuffer().height, 666);
    EXPECT_EQ(page.lastJob.offsetX, -44);
    EXPECT_EQ(page.lastJob.offsetY, 0);
    EXPECT_TRUE(page.lastJob.fastAntialias);
}

// Every layer is prepared, and the answer decides whether it is rendered. A last argument of -1
// takes all layers, an index just that one.
TEST(VectorCaches, OnlyShownVectorLayersAreRendered)
{
    test::FakeViewDocument page(500, 500, true);
    page.shownVector = { true, false, true };
    CMangaView view;
    view.SetDocument(&page);
    view.UpdateLayout(true, false, -1);
    EXPECT_EQ(page.prepared, std::vector<int32_t>({ 0, 1, 2 }));
    EXPECT_EQ(page.rendered, std::vector<int32_t>({ 0, 2 }));
    page.prepared.clear();
    view.UpdateLayout(true, false, 1);
    EXPECT_EQ(page.prepared, std::vector<int32_t>({ 1 }));
}

class DirectCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.SetDocument(&page);
        view.DirectComposite().Resize(800, 600);
    }
    test::FakeViewDocument page { 10000, 10000, true };
    CMangaView view;
};

// The enlargement is split in two: renderScale 4 times residual 0.75 gives back zoom 3, while the
// cache keeps one pixel per document pixel.
TEST_F(DirectCache, AboveZoomOneTheCacheStaysAtDocumentResolution)
{
    view.Info().SetZoom(3);
    const TVectorCacheJob job = view.VectorCacheJob(false);
    EXPECT_EQ(job.renderScale, 4);
    EXPECT_EQ(job.residual, 0.75);
    EXPECT_EQ(job.scale, 1);
    EXPECT_EQ(job.cacheWidth, job.rectWidth);
}

// Zoom 0.3 splits into level scale 0.5 and residual 0.6. Origin and size are even, so they halve
// exactly: 4188 to 2094, 1604 to 802, 1202 to 601.
TEST_F(DirectCache, BelowZoomOneTheRectangleLiesOnTheMipGrid)
{
    view.Info().SetZoom(0.3);
    view.Info().SetOffset(3.3, 1.1);
    // The fake indexes this list by layer without a check, so layer 0 needs an entry, and a true
    // one to count as shown.
    page.shownVector = { true };
    view.UpdateVectorCache(0, false);
    const TVectorCacheJob& job = page.lastJob;
    EXPECT_EQ(job.scale, 0.5);
    EXPECT_NEAR(job.residual, 0.6, 1e-12);
    EXPECT_EQ(job.originX, 4188);
    EXPECT_EQ(job.originY, 4396);
    EXPECT_EQ(job.rectWidth, 1604);
    EXPECT_EQ(job.rectHeight, 1202);
    EXPECT_EQ(job.cacheWidth, 802);
    EXPECT_EQ(job.cacheHeight, 601);
    EXPECT_EQ(job.offsetX, -2094);
    EXPECT_EQ(view.VectorCacheOriginX(), 4188);
    EXPECT_EQ(view.VectorCacheOriginY(), 4396);
}

// Both directions are tried because the page can leave past either edge; the size must stop at
// zero, not turn negative.
TEST_F(DirectCache, ScrolledOffThePageGivesAnEmptyRectangle)
{
    page.width = page.height = 1000;
    view.Info().SetZoom(0.5);
    for (double ox : { 1.0e6, -1.0e6 }) {
        view.Info().SetOffset(ox, -ox);
        const TVectorCacheJob job = view.VectorCacheJob(false);
        EXPECT_EQ(job.rectWidth, 0) << ox;
        EXPECT_EQ(job.rectHeight, 0) << ox;
        EXPECT_EQ(job.cacheWidth, 0) << ox;
        EXPECT_EQ(job.cacheHeight, 0) << ox;
    }
}

} // namespace
} // namespace kiln
