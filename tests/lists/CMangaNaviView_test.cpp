#include "lists/CMangaNaviView.h"

#include "view/CNaviTarget.h"
#include "view/ViewFrameFixture.h"

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

// A document window's input handler as the navigator sees it: the calls it
// got, each carried out on the view the way the handler does.
class FakeTarget : public CNaviTarget {
public:
    explicit FakeTarget(CMangaView* v)
        : view(v)
    {
    }
    CMangaView* NaviView() const override { return view; }
    void NaviScrollTo(double x, double y, bool full) override
    {
        scrolls.push_back({ x, y });
        lastFull = full;
        view->ScrollToPoint(nullptr, x, y, full);
    }
    void NaviZoomAt(double x, double y, int32_t steps) override
    {
        view->Info().SetZoom(view->Info().Zoom() * (1.0 - 0.01 * steps));
        view->ScrollToPoint(nullptr, x, y, true);
    }
    void NaviDragEnd() override { ++ends; }

    CMangaView* view;
    std::vector<DPoint> scrolls;
    bool lastFull = false;
    int ends = 0;
};

// The red extent of a picture: the columns and rows holding pure red.
NRECT RedBounds(const CImage32& image)
{
    NRECT r;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.GetPixel(x, y) == 0xffff0000u)
                r.AddPoint(x, y);
    return r;
}

class CMangaNaviViewTest : public test::ViewFrameTest {
protected:
    CMangaNaviView navi;
    test::RecordingWindow panel { 200, 240 };
};

TEST_F(CMangaNaviViewTest, WithoutADocumentThePanelIsPlainGrey)
{
    navi.SetTopMargin(20);
    navi.Resize(nullptr, 200, 240, false);
    navi.Paint(&panel, nullptr);
    // The top margin only moves a shown document's picture.
    ASSERT_EQ(panel.blocks.size(), 1u);
    EXPECT_EQ(panel.blocks[0].dy, 0);
    EXPECT_EQ(panel.blocks[0].w, 200);
    EXPECT_EQ(panel.blocks[0].h, 240);
    EXPECT_TRUE(navi.Picture().IsUniformValue(0xff808080u));
    EXPECT_EQ(navi.GetThumbnailOrigin(nullptr).x, 0);
    EXPECT_EQ(navi.NaviToDoc(nullptr, 50, 50).x, 0.0);
}

TEST_F(CMangaNaviViewTest, WidePageInATallPanelIsCentredVertically)
{
    MakePage(800, 200, false, 100, 100);
    navi.SetTopMargin(20);
    navi.Resize(&view, 200, 240, false);
    EXPECT_EQ(navi.Picture().height, 220);
    EXPECT_EQ(doc.previewImage.width, 200);
    EXPECT_EQ(doc.previewImage.height, 50);
    EXPECT_EQ(navi.GetThumbnailOrigin(&view).x, 0);
    EXPECT_EQ(navi.GetThumbnailOrigin(&view).y, 110 - 25);
    EXPECT_TRUE(doc.dirtyRect.IsNull());
    // The thumbnail's middle is the page's middle.
    const CVector2<double> p = navi.NaviToDoc(&view, 100, 110);
    EXPECT_DOUBLE_EQ(p.x, 400.0);
    EXPECT_DOUBLE_EQ(p.y, 100.0);

    navi.Paint(&panel, &view);
    ASSERT_EQ(panel.blocks.size(), 1u);
    EXPECT_EQ(panel.blocks[0].dy, 20);
}

TEST_F(CMangaNaviViewTest, LeftClickOnTheThumbnailCentreCentresThePage)
{
    MakePage(800, 200, false, 120, 100);
    navi.SetTopMargin(20);
    navi.Resize(&view, 200, 240, false);
    view.CenterOn(0, 0);
    FakeTarget target(&view);
    // Panel coordinates: the picture begins below the margin.
    navi.MouseDown(&panel, &target, 100, 20 + 110, 0);
    ASSERT_EQ(target.scrolls.size(), 1u);
    EXPECT_EQ(target.scrolls[0].x, 400.0);
    EXPECT_EQ(target.scrolls[0].y, 100.0);
    EXPECT_TRUE(target.lastFull);
    const DPoint c = view.GetCenterDocPoint();
    EXPECT_NEAR(c.x, 400.0, 1.0);
    EXPECT_NEAR(c.y, 100.0, 1.0);
    EXPECT_FALSE(panel.blocks.empty()); // the navigator repainted

    navi.MouseUp(&target);
    EXPECT_EQ(target.ends, 1);
    EXPECT_FALSE(navi.IsDragging());
    // Moves outside a drag are ignored.
    navi.MouseMove(&panel, &target, 0, 0, 0);
    EXPECT_EQ(target.scrolls.size(), 1u);
}

TEST_F(CMangaNaviViewTest, RightDragZoomsByOnePercentPerPixel)
{
    MakePage(800, 600, false, 200, 200);
    navi.Resize(&view, 200, 200, false);
    view.Info().SetZoom(1.0);
    FakeTarget target(&view);
    navi.MouseDown(&panel, &target, 50, 100, 1);
    EXPECT_DOUBLE_EQ(view.Info().Zoom(), 1.0);
    navi.MouseMove(&panel, &target, 50, 90, 1); // 10 pixels up
    EXPECT_NEAR(view.Info().Zoom(), 0.9, 1e-12);
    for (int y = 91; y <= 100; ++y)
        navi.MouseMove(&panel, &target, 50, y, 1); // back down, a pixel at a time
    EXPECT_NEAR(view.Info().Zoom(), 0.9 * std::pow(1.01, 10), 1e-12);
    // The middle button does nothing.
    const double before = view.Info().Zoom();
    navi.MouseMove(&panel, &target, 50, 0, 2);
    EXPECT_EQ(view.Info().Zoom(), before);
    EXPECT_TRUE(target.scrolls.empty());
}

TEST_F(CMangaNaviViewTest, OutlineIsATripleRectangleUnturnedAndAQuadrilateralTurned)
{
    // A 400 x 400 page in a 200 x 100 window at zoom 1, thumbnail at half size.
    MakePage(400, 400, false, 200, 100);
    navi.Resize(&view, 200, 200, false);
    view.Info().SetZoom(1.0);
    view.CenterOn(200, 200);
    navi.Paint(&panel, &view);
    const NRECT straight = RedBounds(navi.Picture());
    EXPECT_EQ(straight.width, 100);
    EXPECT_EQ(straight.height, 50);
    // The inner line is white at opacity 96: not red.
    EXPECT_NE(navi.Picture().GetPixel(straight.x + 2, straight.y + 10), 0xffff0000u);
    EXPECT_EQ(navi.Picture().GetPixel(straight.x + 1, straight.y + 10), 0xffff0000u);

    view.Info().SetRotation(std::numbers::pi / 2);
    navi.Paint(&panel, &view);
    const NRECT turned = RedBounds(navi.Picture());
    EXPECT_NEAR(turned.width, 50, 2);
    EXPECT_NEAR(turned.height, 100, 2);
}

TEST_F(CMangaNaviViewTest, BusyDocumentLeavesThePanelAlone)
{
    MakePage(400, 400, false, 100, 100);
    navi.Resize(&view, 200, 200, false);
    doc.busy = true;
    navi.Paint(&panel, &view);
    EXPECT_TRUE(panel.blocks.empty());
    doc.busy = false;
    navi.Paint(&panel, &view);
    EXPECT_EQ(panel.blocks.size(), 1u);
}

} // namespace
} // namespace kiln
