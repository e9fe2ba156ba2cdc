/*
 * Checks the zoom, offset, rotation and mirror state that a view keeps in its info object, driven
 * directly through setters and read back without drawing a frame. Zoom is held between 1/64 and
 * 64, and stepping moves through a fixed ascending table from whatever zoom is current, on a step
 * or not. The later tests cover how offsets are snapped, scrolled and applied to points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FakeViewDocument.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

// Zoom steps, offset and rotation state of a view.

namespace kiln {
namespace {

constexpr double kPi = 3.141592653589793;

class ViewInfo : public ::testing::Test {
protected:
    void SetUp() override { view.SetDocument(&page); }
    test::FakeViewDocument page { 4000, 3000, false };
    CMangaView view;
    // Refers into view, so it has to be declared after it.
    CMangaViewInfo& info = view.Info();
};

TEST_F(ViewInfo, TwentyFiveStepsFromOneOver64To64)
{
    ASSERT_EQ(info.ZoomStepCount(), 25);
    EXPECT_EQ(info.GetZoomStep(0), 1.0 / 64);
    // Even indices are powers of two; the odd one between is 1.33 times the lower below zoom 1,
    // and 1.5 times from there up, as in 32 * 1.5 = 48 at index 23.
    EXPECT_EQ(info.GetZoomStep(1), 1.0 / 64 * 1.33);
    EXPECT_EQ(info.GetZoomStep(11), 0.5 * 1.33);
    EXPECT_EQ(info.GetZoomStep(12), 1.0);
    EXPECT_EQ(info.GetZoomStep(13), 1.5);
    EXPECT_EQ(info.GetZoomStep(23), 48.0);
    EXPECT_EQ(info.GetZoomStep(-3), 1.0 / 64);
    EXPECT_EQ(info.GetZoomStep(99), 64.0);
    for (int i = 1; i < 25; ++i)
        EXPECT_LT(info.GetZoomStep(i - 1), info.GetZoomStep(i));
}

struct StepCase {
    double from;
    double up;
    double down;
};

TEST_F(ViewInfo, StepsUpAndDownFromAndBetweenSteps)
{
    // From 0.9, between steps, both directions land on the nearest neighbour, 1.0 or 0.665; at
    // either end of the table the zoom stays put.
    const StepCase cases[] = {
        { 1.0, 1.5, 0.665 },
        { 0.9, 1.0, 0.665 },
        { 64.0, 64.0, 48.0 },
        { 1.0 / 64, 1.0 / 64 * 1.33, 1.0 / 64 },
    };
    for (const StepCase& c : cases) {
        info.SetZoom(c.from);
        info.ZoomStepUp();
        EXPECT_DOUBLE_EQ(info.Zoom(), c.up) << c.from;
        info.SetZoom(c.from);
        info.ZoomStepDown();
        EXPECT_DOUBLE_EQ(info.Zoom(), c.down) << c.from;
    }
    int index;
    bool exact;
    info.SetZoom(1.0);
    EXPECT_EQ(info.FindZoomStep(info.Zoom(), index, exact), 1.0);
    EXPECT_TRUE(exact);
    EXPECT_EQ(index, 12);
    EXPECT_EQ(info.FindZoomStep(0.001, index, exact), 1.0 / 64);
    EXPECT_FALSE(exact);
    EXPECT_EQ(index, 0);
}

TEST_F(ViewInfo, SetZoomClampsAndIgnoresNaN)
{
    EXPECT_EQ(info.Zoom(), 1.0);
    info.SetZoom(100);
    EXPECT_EQ(info.Zoom(), 64.0);
    info.SetZoom(0.001);
    EXPECT_EQ(info.Zoom(), 1.0 / 64);
    info.SetZoom(2.5);
    // NaN compares false with both limits, so a plain clamp would not stop it; the previous zoom
    // has to survive.
    info.SetZoom(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(info.Zoom(), 2.5);
    info.SetZoom(std::numeric_limits<double>::infinity());
    EXPECT_EQ(info.Zoom(), 64.0);
}

// The shell's fit: below 1, the step at or under the page's fit.
TEST_F(ViewInfo, FittingAPageSnapsToTheStepBelow)
{
    view.SetViewSize(800, 700);
    // The width decides: 0.2 against 0.233. The steps around 0.2 are 0.16625 (0.125 * 1.33) and
    // 0.25.
    const double r = std::min(800.0 / 4000, 700.0 / 3000);
    ASSERT_LT(r, 1);
    info.SetZoom(r);
    info.ZoomStepDown();
    EXPECT_DOUBLE_EQ(info.Zoom(), 0.16625);
}

TEST_F(ViewInfo, RotationStaysWithinOneTurn)
{
    info.SetRotation(-kPi / 2);
    EXPECT_DOUBLE_EQ(info.Rotation(), 3 * kPi / 2);
    info.SetRotation(2 * kPi);
    EXPECT_EQ(info.Rotation(), 0.0);
    EXPECT_FALSE(info.IsTransformed());
    info.SetRotation(0.5);
    EXPECT_TRUE(info.IsTransformed());
    EXPECT_FALSE(info.IsMirrored());
    info.SetRotation(0);
    // A flip of the second axis alone counts as a transform but not as mirrored.
    info.SetMirror(1, -1);
    EXPECT_TRUE(info.IsTransformed());
    EXPECT_FALSE(info.IsMirrored());
}

TEST_F(ViewInfo, SnapOffsetTruncatesBelowZoomOneOnly)
{
    info.SetZoom(0.5);
    info.SetOffset(10.7, -3.2);
    info.SnapOffset();
    EXPECT_EQ(info.OffsetX(), 10.0);
    // Truncation goes towards zero; rounding down would give -4.
    EXPECT_EQ(info.OffsetY(), -3.0);
    info.SetZoom(1.0);
    info.SetOffset(10.7, -3.2);
    info.SnapOffset();
    EXPECT_EQ(info.OffsetX(), 10.7);
    EXPECT_EQ(info.OffsetY(), -3.2);
}

// A drag on a view turned a quarter and mirrored moves the offset along the
// turned axes.
TEST_F(ViewInfo, ScreenDeltaFollowsRotationAndMirror)
{
    info.SetRotation(kPi / 2);
    info.SetMirror(-1, 1);
    info.ScrollByScreenDelta(10, 0);
    // The cosine of a quarter turn is not exactly 0 in doubles, hence the tolerance.
    EXPECT_NEAR(info.OffsetX(), 0, 1e-12);
    EXPECT_NEAR(info.OffsetY(), -10, 1e-12);
    // Scroll adds to the offset without turning it: -10 + 5.
    info.Scroll(5, 5);
    EXPECT_NEAR(info.OffsetY(), -5, 1e-12);
}

TEST_F(ViewInfo, CanvasBufferTransforms)
{
    info.SetZoom(2);
    info.SetOffset(-30, 40);
    const DPoint b = info.DocToBuffer(10, 10);
    EXPECT_EQ(b.x, -10); // 20 - 30: the buffer starts 30 zoomed pixels in
    // The positive offset of 40 is left out: 10 * 2 = 20.
    EXPECT_EQ(b.y, 20);
    const DPoint z = info.ZoomedToScreen(1, 2);
    EXPECT_EQ(z.x, -29);
    EXPECT_EQ(z.y, 42);
    // The second pair is scaled by the zoom and added to the first: 7 + 1 * 2 = 9, with no offset
    // applied.
    const DPoint a = info.DocToScreenAt(7, 8, 1, 1);
    EXPECT_EQ(a.x, 9);
    EXPECT_EQ(a.y, 10);
}

} // namespace
} // namespace kiln
