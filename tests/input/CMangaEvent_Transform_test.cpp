/*
 * Exercises the transform box through hit tests, hover cursors and whole mouse drags. Each test
 * sets the offset, angle and scale in the view's preview state, sends window points to the
 * handler, and reads the same state back. That state outlives a drag, so later drags in a test
 * start from the box the earlier ones left, unless the test resets it.
 */
#include "PressFixture.h"
#include "view/CViewOverlayHooks.h"
#include "view/TViewPreviewState.h"

#include <numbers>

namespace kiln {
namespace {

struct QPointI {
    int32_t x, y;
};

constexpr double kPi = std::numbers::pi;

// A transform box over the lifted rectangle (40, 60) 100 x 40, centre
// (90, 80), on the page shown at 100 % so window and document pixels
// coincide.
class TransformBoxTest : public PressTest {
protected:
    void SetUp() override
    {
        PressTest::SetUp();
        view.hooks = &hooks;
        TViewPreviewState& p = view.Preview();
        p.transformPreview = true;
        p.sourceRect = NRECT(40, 60, 100, 40);
    }
    TViewPreviewState& Box() { return view.Preview(); }
    // A press at window point a, moves through the points b, the release
    // at the last one.
    void Drag(QPointI a, std::initializer_list<QPointI> b)
    {
        // The press point is also stored in document coordinates before MouseDown, which itself
        // receives only the window point.
        handler.cursorDoc = view.ScreenToDoc(a.x, a.y);
        handler.MouseDown(0, a.x, a.y);
        QPointI last = a;
        for (const QPointI& p : b) {
            handler.MouseMove(0, p.x, p.y);
            last = p;
        }
        handler.MouseUp(0, last.x, last.y);
    }
    // Takes a document point and returns the part under it: 0 for a handle, 1 for inside, 2 for
    // outside. Handles run clockwise from 0 at the top left, so even numbers are corners and odd
    // ones edges; off the handles the number is -1.
    int32_t Hit(double x, double y, int32_t* handle = nullptr)
    {
        const DPoint s = Screen(x, y);
        TTransformHit hit;
        const int32_t part = handler.HitTestTransformHandles(int32_t(s.x), int32_t(s.y), hit);
        EXPECT_EQ(hit.part, part);
        if (handle)
            *handle = hit.handle;
        return part;
    }
    CViewOverlayHooks hooks;
};

TEST_F(TransformBoxTest, NearestHandleInsideOrOutsideAsTheBoxIsMovedScaledAndTurned)
{
    // The cases rely on this scale: their distances to handles are given in document pixels but
    // judged in window pixels.
    ASSERT_EQ(Screen(90, 80).x, 90.0) << "the page shows 1:1";
    struct Case {
        const char* name;
        double offsetX, offsetY, angle, scaleX, scaleY;
        double x, y;
        int32_t part, handle;
    } cases[] = {
        { "near corner 2", 0, 0, 0, 1, 1, 143, 57, 0, 2 },
        { "7 pixels away is off it", 0, 0, 0, 1, 1, 147, 60, 2, -1 },
        { "edge 7", 0, 0, 0, 1, 1, 38, 81, 0, 7 },
        { "inside", 0, 0, 0, 1, 1, 120, 95, 1, -1 },
        { "right of the box", 0, 0, 0, 1, 1, 148, 80, 2, -1 },
        { "moved box: its corner 6", 30, -20, 0, 1, 1, 70, 80, 0, 6 },
        { "moved box: the old corner is outside", 30, -20, 0, 1, 1, 40, 100, 2, -1 },
        { "scaled x 0.5: edge 3 moved in", 0, 0, 0, 0.5, 1, 116, 80, 0, 3 },
        { "scaled x 0.5: beyond is outside", 0, 0, 0, 0.5, 1, 125, 80, 2, -1 },
        // Turned a quarter: 100 wide along y, 40 along x.
        { "turned: inside along its long side", 0, 0, kPi / 2, 1, 1, 90, 120, 1, -1 },
        { "turned: outside across", 0, 0, kPi / 2, 1, 1, 118, 80, 2, -1 },
        { "turned: edge 3 below the centre", 0, 0, kPi / 2, 1, 1, 90, 131, 0, 3 },
    };
    // Every row sets all five values, so no row inherits the box of the one before. For example,
    // scale x 0.5 halves the half-width 50 to 25, which puts edge 3 at 90 + 25 = 115, one pixel
    // from the tested 116.
    for (const Case& c : cases) {
        TViewPreviewState& p = Box();
        p.transformX = c.offsetX;
        p.transformY = c.offsetY;
        p.transformAngle = c.angle;
        p.transformScaleX = c.scaleX;
        p.transformScaleY = c.scaleY;
        int32_t handle = -2;
        EXPECT_EQ(Hit(c.x, c.y, &handle), c.part) << c.name;
        EXPECT_EQ(handle, c.handle) << c.name;
    }
}

// The cursor over the box says what a press there does: a corner moves
// freely, a side handle scales along its axis, inside moves, outside turns.
TEST_F(TransformBoxTest, CursorByWhatThePointerIsOver)
{
    struct Case {
        const char* name;
        int32_t x, y;
        uint8_t id;
    } cases[] = {
        { "corner 2", 143, 57, 47 },
        { "top handle 1", 91, 62, 56 },
        { "bottom handle 5", 88, 98, 56 },
        { "right handle 3", 138, 81, 55 },
        { "left handle 7", 38, 81, 55 },
        { "inside", 120, 95, 2 },
        { "outside", 148, 80, 4 },
    };
    for (const Case& c : cases) {
        // No press comes first, so the cursor must follow from hovering alone.
        handler.MouseMove(0, c.x, c.y);
        EXPECT_EQ(handler.GetCursorId(), c.id) << c.name;
    }
}

TEST_F(TransformBoxTest, HandlesEquallyNearGoToTheLowerNumber)
{
    Box().sourceRect = NRECT(50, 50, 12, 8); // handles 0 (50, 50) and 1 (56, 50)
    int32_t handle = -1;
    EXPECT_EQ(Hit(53, 50, &handle), 0);
    EXPECT_EQ(handle, 0);
    // Handle 0 is 4 pixels away and handle 1 only 2, so the nearer one wins over the lower number;
    // at 53 both were 3 away.
    EXPECT_EQ(Hit(54, 50, &handle), 0);
    EXPECT_EQ(handle, 1);

    double distance = 0;
    // The distance is written even when the answer is false, here about 7.6 pixels.
    EXPECT_FALSE(handler.IsNearScreenPoint(57, 53, 50, 50, distance));
    EXPECT_DOUBLE_EQ(distance, std::hypot(7, 3));
    EXPECT_TRUE(handler.IsNearScreenPoint(53, 48, 50, 50, distance));
}

TEST_F(TransformBoxTest, InsideMovesOutsideTurnsAndTheReleaseEndsTheDrag)
{
    // The offset is the last point minus the press point, 97 - 90 and 76 - 80. Adding each move's
    // full distance from the press would give 12 and -2 instead.
    Drag({ 90, 80 }, { { 95, 82 }, { 97, 76 } });
    EXPECT_DOUBLE_EQ(Box().transformX, 7);
    EXPECT_DOUBLE_EQ(Box().transformY, -4);
    EXPECT_EQ(Box().transformAngle, 0.0);
    EXPECT_FALSE(handler.transformHit.dragMove);

    // Outside, to the right of the moved centre (97, 76); a quarter turn
    // down.
    Drag({ 170, 76 }, { { 97, 150 } });
    EXPECT_NEAR(Box().transformAngle, kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(Box().transformX, 7) << "a turn does not move";
    EXPECT_EQ(Box().transformScaleX, 1.0);
}

TEST_F(TransformBoxTest, TurnsStayWithinOneRevolutionAndAMirroredViewTurnsBack)
{
    Box().transformAngle = 350 * kPi / 180;
    // From straight right of the centre to atan(24 / 66) = 19.98 degrees
    // below it.
    Drag({ 160, 80 }, { { 156, 104 } });
    // 350 + 19.98 passes a full turn and wraps to 9.98 degrees, hence the tolerance.
    EXPECT_NEAR(Box().transformAngle * 180 / kPi, 10, 0.05);

    Box().transformAngle = 0;
    view.Info().SetMirror(-1, 1);
    view.CenterOn(90, 80);
    // On screen the pointer turns a quarter clockwise about the centre; the
    // mirrored page turns the other way.
    const DPoint c = Screen(90, 80);
    // Mouse points are whole pixels, so the centre is rounded; over a 70 pixel arm that shifts the
    // angle slightly, which the 0.02 tolerance below allows for.
    const int32_t cx = int32_t(std::lround(c.x)), cy = int32_t(std::lround(c.y));
    Drag({ cx + 70, cy }, { { cx, cy + 70 } });
    // A quarter turn backwards from 0 is stored as three quarters forwards, not as a negative
    // angle.
    EXPECT_NEAR(Box().transformAngle, 3 * kPi / 2, 0.02);
}

// Scale is the pointer's distance from the centre over the half size, 50 across and 20 down.
// Distances count without sign: corner 0 dragged to (120, 90) gives 30 / 50 = 0.6 and 10 / 20 =
// 0.5, mean 0.55, so crossing the centre does not flip the box. An edge ignores movement along the
// other axis.
TEST_F(TransformBoxTest, CornersScaleBothAxesByTheMeanAndEdgesOneAxis)
{
    struct Case {
        const char* name;
        QPointI from, to;
        double scaleX, scaleY;
    } cases[] = {
        // v = (75, 25): 75 / 50 = 1.5 across, 25 / 20 = 1.25 along.
        { "corner 4", { 140, 100 }, { 165, 105 }, 1.375, 1.375 },
        { "corner 0, past the centre", { 40, 60 }, { 120, 90 }, 0.55, 0.55 },
        { "edge 3", { 140, 80 }, { 115, 90 }, 0.5, 1 },
        { "edge 7", { 40, 80 }, { 20, 70 }, 1.4, 1 },
        { "edge 5", { 90, 100 }, { 100, 110 }, 1, 1.5 },
        { "edge 1", { 90, 60 }, { 70, 70 }, 1, 0.5 },
    };
    for (const Case& c : cases) {
        // Each press point lies on a handle of the unscaled box, so the scale left by the previous
        // row must go first.
        Box().transformScaleX = Box().transformScaleY = 1;
        Drag(c.from, { c.to });
        EXPECT_DOUBLE_EQ(Box().transformScaleX, c.scaleX) << c.name;
        EXPECT_DOUBLE_EQ(Box().transformScaleY, c.scaleY) << c.name;
        // Scaling works about the centre, so the offset stays 0 and the opposite side moves as
        // well.
        EXPECT_EQ(Box().transformX, 0.0) << c.name;
    }
}

TEST_F(TransformBoxTest, SpaceHeldLeavesTheBoxAlone)
{
    // Held before the press, so the whole drag runs with space down; the same press at the centre
    // otherwise moves the box.
    SetKeyDown(VK_SPACE, true);
    Drag({ 90, 80 }, { { 99, 84 } });
    EXPECT_EQ(Box().transformX, 0.0);
    EXPECT_FALSE(handler.transformHit.dragMove);
}

} // namespace
} // namespace kiln
