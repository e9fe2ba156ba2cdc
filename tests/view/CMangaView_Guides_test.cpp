#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "platform/KeyState.h"
#include "util/SafeTrunc.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

// Snap guides from the document's snapping state, and what drawing them
// writes back into it.

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;

bool Red(uint32_t v)
{
    return (v & 0x00ffffffu) == 0x00ff0000u && (v >> 24) != 0;
}

class GuideTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaAlign align;
    CMangaEngine doc { &align, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CImage32 target;

    void Open(int32_t w, int32_t h, double zoom)
    {
        doc.NewCanvas(w, h, TLayerKind::Bits32);
        view.SetDocument(&page);
        view.Info().SetZoom(zoom);
        view.Info().SetOffset(0, 0);
    }
    void TearDown() override { ClearKeyState(); }
    void Draw(int32_t w, int32_t h)
    {
        target.Resize(w, h);
        target.Fill(0);
        view.DrawSnapGuides(target, NRECT(0, 0, w, h), false);
    }
};

TEST_F(GuideTest, LatticeIsFixedToTheSurface)
{
    align.snapMode = 2;
    for (double zoom : { 1.0, 0.25 }) {
        Open(800, 600, zoom);
        Draw(300, 200);
        EXPECT_TRUE(Red(target.GetPixel(100, 50))) << zoom;
        EXPECT_TRUE(Red(target.GetPixel(50, 100))) << zoom;
        EXPECT_EQ(target.GetPixel(50, 50), 0u) << zoom;
    }
    target.Fill(0);
    view.DrawSnapGuides(target, NRECT(0, 0, 300, 200), true);
    EXPECT_EQ(target.GetPixel(100, 50), 0u) << "nothing during a view drag";
}

TEST_F(GuideTest, ParallelLinesFollowTheAngle)
{
    Open(400, 300, 1.0);
    view.SetViewSize(400, 300);
    view.WindowBuffer().Resize(400, 300);
    view.CenterOn(200, 150);
    align.snapMode = 1;
    align.parallelAngle = 0;
    Draw(400, 300);
    // Horizontal lines 50 pixels apart through the centre.
    EXPECT_TRUE(Red(target.GetPixel(20, 150)));
    EXPECT_TRUE(Red(target.GetPixel(20, 100)));
    EXPECT_EQ(target.GetPixel(20, 125), 0u);
    align.parallelAngle = std::numbers::pi / 2;
    Draw(400, 300);
    EXPECT_TRUE(Red(target.GetPixel(200, 20)));
    EXPECT_TRUE(Red(target.GetPixel(250, 20)));
    EXPECT_EQ(target.GetPixel(225, 20), 0u);
}

TEST_F(GuideTest, RingSpacingFollowsThePageSize)
{
    align.snapMode = 5;
    // 600 + 300 < 1000: every 30 pixels, 60 rings (the last at 1770).
    Open(600, 300, 1.0);
    align.centerX = 0;
    align.centerY = 100;
    Draw(1900, 200);
    EXPECT_TRUE(Red(target.GetPixel(1770, 100)));
    EXPECT_EQ(target.GetPixel(1800, 100), 0u);
    EXPECT_TRUE(Red(target.GetPixel(30, 100)));
    // 2000 x 3000: every 150, 66 rings (the last at 9750, 975 at zoom 0.1).
    Open(2000, 3000, 0.1);
    align.centerY = 1000;
    Draw(1100, 200);
    EXPECT_TRUE(Red(target.GetPixel(975, 100)));
    EXPECT_EQ(target.GetPixel(990, 100), 0u);
}

TEST_F(GuideTest, RadialConstructionFindsTheCentreOrResets)
{
    Open(400, 300, 1.0);
    align.snapMode = 4;
    align.constructMode = 1;
    align.constructCount = 4;
    align.constructPoints
        = { CVector2<double>(0, 0), CVector2<double>(10, 10), CVector2<double>(100, 0), CVector2<double>(90, 10) };
    Draw(400, 300);
    EXPECT_EQ(align.centerX, 50);
    EXPECT_EQ(align.centerY, 50);
    // Nearly parallel: the centre lies far away and is pinned, not cast.
    align.constructPoints = { CVector2<double>(0, 0), CVector2<double>(100, 0), CVector2<double>(0, 1),
        CVector2<double>(100, 1 - 1e-13) };
    Draw(400, 300);
    EXPECT_EQ(align.centerX, kMaxPixelCoord);
    align.constructPoints
        = { CVector2<double>(0, 0), CVector2<double>(10, 0), CVector2<double>(0, 5), CVector2<double>(10, 5) };
    Draw(400, 300);
    EXPECT_EQ(align.constructCount, 0);
    EXPECT_EQ(align.constructMode, 0);
}

// The strongest alpha drawn within a pixel of the point at distance d from
// (cx, cy) in direction degrees (y down, as on the screen).
uint32_t AlphaNear(const CImage32& image, double cx, double cy, double degrees, double d)
{
    const double t = degrees * std::numbers::pi / 180;
    const int32_t x = static_cast<int32_t>(std::lround(cx + d * std::cos(t)));
    const int32_t y = static_cast<int32_t>(std::lround(cy + d * std::sin(t)));
    uint32_t alpha = 0;
    for (int32_t j = y - 1; j <= y + 1; ++j)
        for (int32_t i = x - 1; i <= x + 1; ++i)
            if (i >= 0 && j >= 0 && i < image.width && j < image.height)
                alpha = std::max(alpha, image.GetPixel(i, j) >> 24);
    return alpha;
}

// The plain radial guide: 32 lines through the centre, one every 180 / 32
// degrees, both ways; nothing half-way between two. The centre is off the
// middle of the page and of the picture, so a line drawn from the wrong
// point or at the wrong step misses.
TEST_F(GuideTest, RadialLinesRunEveryThirtySecondOfAHalfTurnThroughTheCentre)
{
    Open(400, 300, 1.0);
    align.snapMode = 4;
    align.centerX = 130;
    align.centerY = 170;
    Draw(400, 300);
    const double step = 180.0 / 32;
    for (const int i : { 0, 1, 5, 16, 27, 31 })
        for (const double turn : { 0.0, 180.0 }) {
            EXPECT_NE(AlphaNear(target, 130, 170, i * step + turn, 110), 0u) << i << " " << turn;
            EXPECT_EQ(AlphaNear(target, 130, 170, (i + 0.5) * step + turn, 110), 0u) << i << " " << turn;
        }
}

// The construction's fan: nine rays from where the two drawn lines meet,
// the two that lie along the drawn lines stronger than the rest, spread a
// line's angle past each of them and not beyond. The lines lie at 10 and 75
// degrees, so the fan is lopsided about every axis.
TEST_F(GuideTest, RadialConstructionFanRunsAlongBothDrawnLinesAndSpreadsPastThem)
{
    Open(600, 500, 1.0);
    align.snapMode = 4;
    align.constructMode = 1;
    align.constructCount = 4;
    const double cx = 150, cy = 120;
    const auto along = [&](double degrees, double d) {
        const double t = degrees * std::numbers::pi / 180;
        return CVector2<double>(cx + d * std::cos(t), cy + d * std::sin(t));
    };
    align.constructPoints = { along(10, 40), along(10, 60), along(75, 40), along(75, 60) };
    Draw(600, 500);
    EXPECT_NEAR(align.centerX, 150, 1); // truncated from a point that rounding may put a hair short
    EXPECT_NEAR(align.centerY, 120, 1);
    // The bisector lies at 42.5 degrees, each line 32.5 degrees off it; the
    // rays step by half of that, four each way.
    const double spread = 32.5 / 2;
    const uint32_t lineAlpha = AlphaNear(target, cx, cy, 10, 150);
    EXPECT_GT(lineAlpha, AlphaNear(target, cx, cy, 42.5, 150));
    EXPECT_EQ(AlphaNear(target, cx, cy, 75, 150), lineAlpha);
    for (int k = 0; k <= 8; ++k)
        EXPECT_NE(AlphaNear(target, cx, cy, 42.5 + (k - 4) * spread, 150), 0u) << k;
    for (const double outside : { 42.5 - 5 * spread, 42.5 + 5 * spread, 42.5 + 3.5 * spread, 222.5, 190.0 })
        EXPECT_EQ(AlphaNear(target, cx, cy, outside, 150), 0u) << outside;
}

TEST_F(GuideTest, CurveRulerStripAndCursorPoint)
{
    Open(400, 300, 1.0);
    align.snapMode = 6;
    align.curvePoints = { CVector2<double>(100, 100), CVector2<double>(139, 100) };
    target.Resize(400, 300);
    target.Fill(0);
    view.DrawCurveRuler(target, NRECT(0, 0, 400, 300), false);
    // 40 wide, 70 with the margin, widened to 150.
    EXPECT_EQ(align.stripRect, NRECT(100 - 15 - 40, 100 - 15 - 24, 150, 24));
    EXPECT_EQ(align.iconRects[1], NRECT(47, 63, 20, 20));
    EXPECT_FALSE(align.drawnCurve.empty());

    align.placing = true;
    align.cursorPoint = CVector2<double>(300, 200);
    target.Fill(0);
    view.DrawCurveRuler(target, NRECT(0, 0, 400, 300), false);
    EXPECT_NE(target.GetPixel(300, 200), 0u) << "the cursor point's marker";
    SetKeyDown(VK_CONTROL, true);
    target.Fill(0);
    view.DrawCurveRuler(target, NRECT(0, 0, 400, 300), false);
    EXPECT_EQ(target.GetPixel(300, 200), 0u);
}

} // namespace
} // namespace kiln
