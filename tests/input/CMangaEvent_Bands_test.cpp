#include "PressFixture.h"

#include "image/CImage32.h"
#include "input/RubberBandGeometry.h"
#include "view/CViewWindow.h"

namespace kiln {
namespace {

// The window as the bands draw on it: every blit and band as a log line.
class BandWindow : public CViewWindow {
public:
    void Blit(const CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { ++blits; }
    void SetPixel(int32_t, int32_t, uint32_t) override {}
    void RubberLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        log.push_back("line " + P(x0, y0) + " " + P(x1, y1));
    }
    void RubberRect(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        log.push_back("rect " + P(x, y) + " " + P(w, h));
    }
    void RubberEllipse(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        log.push_back("ellipse " + P(x0, y0) + " " + P(x1, y1));
    }
    void RubberPolyline(const std::vector<CVector2<double>>& points) override
    {
        log.push_back("polyline " + std::to_string(points.size()));
    }
    static std::string P(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }
    std::vector<std::string> log;
    int blits = 0;
};

class BandTest : public PressTest {
protected:
    BandWindow window;
    void SetUp() override
    {
        PressTest::SetUp();
        handler.window = &window;
        view.Redraw(&window, true, false, false);
        window.blits = 0;
    }
    // A drag between two window points (the document snaps nowhere).
    void DragWindow(double x0, double y0, double x1, double y1)
    {
        handler.pressSnapDoc = handler.pressDoc = view.ScreenToDoc(x0, y0);
        handler.cursorSnapDoc = handler.cursorDoc = view.ScreenToDoc(x1, y1);
        handler.pressSnapScreen = {x0, y0};
        handler.cursorSnapScreen = {x1, y1};
    }
    using Log = std::vector<std::string>;
};

TEST_F(BandTest, BoxBandKeepsAspectAndSpreadsFromTheCentre)
{
    tool.kind = TMangaToolMode::kSelect;
    DragWindow(10, 10, 40, 20);
    handler.DrawBoxBand();
    control.selectAspect = true;
    handler.DrawBoxBand();
    control.selectCenter = true;
    handler.DrawBoxBand();
    EXPECT_EQ(window.log, (Log {"rect 10,10 30,10", "rect 10,10 30,30", "rect -20,-20 60,60"}));
    EXPECT_EQ(window.blits, 3);
    // The ellipse takes the same box.
    window.log.clear();
    tool.selectMode = 1;
    handler.DrawEllipseBand();
    EXPECT_EQ(window.log, (Log {"ellipse -20,-20 40,40"}));
}

TEST_F(BandTest, RoundCornersDrawTheRoundedOutline)
{
    tool.kind = TMangaToolMode::kFill;
    control.fillRound = true;
    control.fillRoundRate = 0.3;
    DragWindow(10, 10, 60, 40);
    handler.DrawBoxBand();
    ASSERT_EQ(window.log.size(), 1u);
    EXPECT_TRUE(window.log[0].starts_with("polyline ")) << window.log[0];
}

TEST_F(BandTest, NoBoxOnAVectorLayerInATurnedViewAndNoneDuringAnOutlineDrag)
{
    tool.kind = TMangaToolMode::kFill;
    ASSERT_NE(doc.InsertLayer(1, TLayerKind::Vector), nullptr);
    doc.SetActiveLayer(1);
    view.Info().SetRotation(0.4);
    DragWindow(10, 10, 40, 20);
    handler.DrawBoxBand();
    handler.DrawEllipseBand();
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(window.blits, 0);

    // The outline drag wipes the old band and draws none.
    view.Info().SetRotation(0.0);
    doc.SetActiveLayer(0);
    tool.kind = TMangaToolMode::kSelect;
    handler.selectionMoveDrag = true;
    handler.DrawBoxBand();
    handler.DrawEllipseBand();
    handler.clickPoints = {{1, 1}};
    handler.DrawClickShapeBand();
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(window.blits, 3);
}

TEST_F(BandTest, ClickShapeBandJoinsThePointsAndThePointer)
{
    const DPoint a = view.ScreenToDoc(10, 10), b = view.ScreenToDoc(50, 10), c = view.ScreenToDoc(50, 40);
    handler.clickPoints = {a, b, c};
    handler.cursorSnapScreen = {20, 60};
    handler.DrawClickShapeBand();
    EXPECT_EQ(window.log, (Log {"line 10,10 50,10", "line 50,10 50,40", "line 50,40 20,60"}));
    window.log.clear();
    handler.clickPoints.clear();
    handler.DrawClickShapeBand();
    EXPECT_TRUE(window.log.empty());
}

TEST_F(BandTest, LineBandsFromThePressAndFromTheLastStroke)
{
    DragWindow(5, 6, 70, 80);
    handler.DrawLineBand();
    handler.lastStrokeEnd = view.ScreenToDoc(30, 30);
    handler.DrawStraightLineBand();
    handler.guide.editing = true;
    handler.DrawStraightLineBand();
    EXPECT_EQ(window.log, (Log {"line 5,6 70,80", "line 30,30 70,80"}));
    EXPECT_EQ(window.blits, 3);
}

TEST_F(BandTest, ShadowedLineBesideByDirection)
{
    CImage32 image(8, 8);
    image.Fill(0);
    DrawShadowedLine(image, 1, 2, 6, 3, 0xffff0000u, 0xffffffffu, 255);
    EXPECT_EQ(image.GetPixel(1, 2), 0xffff0000u);
    EXPECT_EQ(image.GetPixel(1, 3), 0xffffffffu); // below a flat line
    image.Fill(0);
    DrawShadowedLine(image, 2, 1, 4, 3, 0xffff0000u, 0xffffffffu, 255); // 45 degrees counts as steep
    EXPECT_EQ(image.GetPixel(2, 1), 0xffff0000u);
    EXPECT_EQ(image.GetPixel(3, 1), 0xffffffffu); // right of it
}

} // namespace
} // namespace kiln
