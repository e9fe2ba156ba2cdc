#include "input/StrokeGuides.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "input/CMangaEvent.h"
#include "toolstate/CMangaControl.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

using Point = CVector2<double>;
constexpr double kPi = std::numbers::pi;

void ExpectPoint(Point p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

TEST(StrokeGuides, DirectionChoiceOfTheParallelAndAxisGuides)
{
    struct Case {
        const char* what;
        uint8_t mode;
        Point end; // the stroke runs from (100, 100) to here
        int32_t across, axis;
    };
    const Case cases[] = {
        { "right and a little down: horizontal", 2, { 130, 110 }, 0, 0 },
        { "exactly 45 degrees: vertical", 2, { 110, 110 }, 0, 1 },
        { "no movement: vertical", 2, { 100, 100 }, 0, 1 },
        { "right follows the 45-degree guide", 1, { 130, 100 }, 0, 0 },
        { "toward (-1, 1) runs across it", 1, { 90, 110 }, 1, 0 },
        { "no movement runs across", 1, { 100, 100 }, 1, 0 },
    };
    for (const Case& c : cases) {
        CMangaAlign guide;
        guide.snapMode = c.mode;
        const Point dir = StrokeDirection({ 100, 100 }, c.end);
        if (c.mode == 1)
            ChooseParallelDirection(guide, dir);
        else
            ChooseAxisDirection(guide, dir);
        EXPECT_EQ(guide.across, c.across) << c.what;
        EXPECT_EQ(guide.axis, c.axis) << c.what;
    }
}

TEST(StrokeGuides, SamplesMoveOntoTheirGuide)
{
    CMangaAlign guide;
    const Point anchor { 100, 100 };
    guide.axis = 0;
    ExpectPoint(GuideXYPoint(guide, anchor, { 130, 110 }), 130, 100, "horizontal keeps y of the press");
    guide.axis = 1;
    ExpectPoint(GuideXYPoint(guide, anchor, { 110, 110 }), 100, 110, "vertical keeps x of the press");
    guide.axis = 7;
    ExpectPoint(GuideXYPoint(guide, anchor, { 110, 120 }), 110, 120, "an unknown axis leaves the sample");

    // Parallel at pi/4: distance 50 from the press, on the sample's side.
    guide.parallelAngle = kPi / 4;
    guide.across = 0;
    const double h = 50 / std::sqrt(2.0);
    ExpectPoint(GuideParallelPoint(guide, anchor, { 150, 100 }), 100 + h, 100 + h, "along, forward");
    ExpectPoint(GuideParallelPoint(guide, anchor, { 50, 100 }), 100 - h, 100 - h, "along, backward");
    guide.across = 1; // pi/4 - pi/2 + 2pi: 315 degrees
    ExpectPoint(GuideParallelPoint(guide, anchor, { 100, 150 }), 100 - h, 100 + h, "across, toward (-1, 1)");
    ExpectPoint(GuideParallelPoint(guide, anchor, { 100, 100 }), 100, 100, "the press point stays");

    guide.centerX = 0;
    guide.centerY = 0;
    ExpectPoint(GuideRadialPoint(guide, { 100, 0 }, { 0, 50 }), 50, 0, "radial keeps the distance from the centre");
    guide.radius = 100;
    ExpectPoint(GuideCirclePoint(guide, { 0, 30 }), 0, 100, "circle keeps the angle");
    ExpectPoint(GuideCirclePoint(guide, { 0, 0 }), 100, 0, "the centre itself goes to angle 0");

    ExpectPoint(
        GuideCurvePoint({ { 0, 10 }, { 10, 0 }, { 50, 50 } }, { 0, 0 }), 0, 10, "the first of equally near wins");
    ExpectPoint(GuideCurvePoint({}, { 3, 4 }), 3, 4, "no curve leaves the sample");
}

TEST(StrokeGuides, FlipAngleTowardPointsFromTheAnchorToTheSample)
{
    double angle = 0.0;
    FlipAngleToward(1.0, 0.0, angle);
    EXPECT_DOUBLE_EQ(angle, kPi);
    angle = 0.0;
    FlipAngleToward(-3.0, 0.0, angle);
    EXPECT_DOUBLE_EQ(angle, 0.0);
    angle = 0.0;
    FlipAngleToward(0.0, 0.0, angle); // a zero vector never flips
    EXPECT_DOUBLE_EQ(angle, 0.0);
}

TEST(StrokeGuides, ThreeDChoiceTakesTheLastBoxHoldingTheCentreAndTheBestLine)
{
    TGuide3DObject first;
    first.layer = 0;
    first.object = 0;
    first.box = { 0, 0, 200, 200 };
    first.directions = { 0.0 };
    TGuide3DObject second = first;
    second.layer = 1;
    second.object = 2;
    second.vanishingPoints = { { 1000, 100 } };
    second.directions = { kPi / 2 };
    TGuide3DObject far = first;
    far.layer = 2;
    far.box = { 5000, 5000, 10, 10 };

    CMangaAlign guide;
    // A stroke toward the vanishing point, seen from (100, 100).
    Choose3DDirection(guide, { 1, 0 }, { 100, 100 }, { 50, 50 }, { first, second, far });
    EXPECT_EQ(guide.choice3D.layer, 1);
    EXPECT_EQ(guide.choice3D.object, 2);
    EXPECT_EQ(guide.choice3D.found, 0);
    EXPECT_EQ(guide.choice3D.vanishing, 0);
    EXPECT_EQ(guide.choice3D.direction, -1);
    EXPECT_EQ(guide.choice3D.line, -1);
    // On the ray from the vanishing point through the press point.
    // at the sample's distance from the vanishing point
    ExpectPoint(
        Guide3DPoint(guide, { 100, 100 }, { 500, 130 }), 1000 - std::hypot(500.0, 30.0), 100, "vanishing point");

    // Upward: the direction fits strictly better and replaces the point.
    Choose3DDirection(guide, { 0, 1 }, { 100, 100 }, { 50, 50 }, { first, second });
    EXPECT_EQ(guide.choice3D.direction, 0);
    EXPECT_EQ(guide.choice3D.vanishing, -1);
    ExpectPoint(Guide3DPoint(guide, { 100, 100 }, { 120, 140 }), 100, 100 + std::hypot(20.0, 40.0), "direction");
    EXPECT_DOUBLE_EQ(second.directions[0], kPi / 2); // the object's own angle is never turned

    // None holds the centre: the nearest box centre; no movement fits nothing.
    Choose3DDirection(guide, { 0, 0 }, { 100, 100 }, { 4000, 4000 }, { first, far });
    EXPECT_EQ(guide.choice3D.layer, 2);
    EXPECT_EQ(guide.choice3D.found, -1);
    ExpectPoint(Guide3DPoint(guide, { 0, 0 }, { 7, 8 }), 7, 8, "unset choice leaves samples");

    // The nearest centre is the middle of the box: a long box nearer by
    // its middle wins over a short one nearer by its left part.
    TGuide3DObject wide = first;
    wide.layer = 3;
    wide.box = { 0, 0, 90, 10 };
    TGuide3DObject narrow = first;
    narrow.layer = 4;
    narrow.box = { 100, 0, 10, 10 };
    Choose3DDirection(guide, { 0, 0 }, { 100, 100 }, { 72, 50 }, { wide, narrow });
    EXPECT_EQ(guide.choice3D.layer, 3);

    Choose3DDirection(guide, { 1, 0 }, { 100, 100 }, { 50, 50 }, {});
    EXPECT_EQ(guide.choice3D.object, -1);
}

class GuidedStrokeTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CMangaControl control;
    CMangaEvent handler;

    void SetUp() override
    {
        doc.NewCanvas(400, 400, TLayerKind::Bits32);
        doc.GetActiveLayer()->prop.ofsx = 20;
        doc.GetActiveLayer()->prop.ofsy = 30;
        view.SetDocument(&page);
        view.SetViewSize(200, 200);
        handler.Attach(&view, nullptr, nullptr, &control, nullptr, nullptr);
        handler.pressDoc = { 100, 100 };
    }
    // A stroke in layer coordinates from document points.
    void Stroke(std::initializer_list<Point> docPoints)
    {
        control.stroke.Clear();
        for (Point p : docPoints) {
            TStrokePoint s;
            s.x = p.x - 20;
            s.y = p.y - 30;
            s.pressure = 0.5;
            control.stroke.points.push_back(s);
        }
    }
};

TEST_F(GuidedStrokeTest, DirectionChoiceMovesTheWholeStrokeInLayerCoordinates)
{
    handler.Guide().snapMode = 2;
    Stroke({ { 100, 100 }, { 115, 105 }, { 130, 110 } });
    handler.ChooseGuideDirection(control.stroke);
    EXPECT_EQ(handler.Guide().axis, 0);
    for (const TStrokePoint& p : control.stroke.points) {
        EXPECT_DOUBLE_EQ(p.y + 30, 100.0);
        EXPECT_DOUBLE_EQ(p.pressure, 0.5);
    }
    EXPECT_DOUBLE_EQ(control.stroke.points[2].x + 20, 130.0);
    EXPECT_NEAR(handler.screenVelocity.x, 3 / std::sqrt(10.0), 1e-12);

    system.quickMask = true; // the mask has no offset
    handler.Guide().axis = 1;
    Stroke({ { 100, 100 }, { 130, 160 } });
    handler.ConstrainStrokeXY(control.stroke);
    EXPECT_DOUBLE_EQ(control.stroke.points[1].x, 100.0);
}

// The live stroke on the axis guide draws its samples where they come
// until it has gone far enough to choose the direction; then it is redrawn
// onto the guide and later samples follow. The circles need no direction.
TEST_F(GuidedStrokeTest, SamplesWaitForTheDirectionOnlyOnDirectionalGuides)
{
    const auto sample = [&](double x, double y) {
        TStrokePoint s;
        s.x = x;
        s.y = y;
        s.pressure = 0.5;
        handler.ContinueStroke(s, true);
        return control.stroke.points.back();
    };
    handler.Guide().snapMode = 2;
    handler.Guide().axis = 1;
    sample(100, 100);
    sample(103, 101);
    TStrokePoint p = sample(106, 102);
    EXPECT_DOUBLE_EQ(p.y + 30, 102.0); // not yet redrawn: drawn where it is
    p = sample(140, 108); // 40 pixels on, mostly to the right
    EXPECT_EQ(handler.Guide().axis, 0);
    EXPECT_DOUBLE_EQ(p.y + 30, 100.0);
    EXPECT_DOUBLE_EQ(control.stroke.points[2].y + 30, 100.0) << "the stroke so far moved onto it";
    p = sample(150, 140);
    EXPECT_DOUBLE_EQ(p.x + 20, 150.0);
    EXPECT_DOUBLE_EQ(p.y + 30, 100.0);
    handler.AbandonStroke();

    // Exactly 20 screen pixels from the first sample is far enough.
    sample(100, 100);
    sample(103, 101);
    sample(106, 102);
    p = sample(112, 116);
    EXPECT_DOUBLE_EQ(p.y + 30, 100.0) << "redrawn onto the guide";
    handler.AbandonStroke();

    handler.Guide().snapMode = 5;
    handler.Guide().centerX = 0;
    handler.Guide().centerY = 0;
    handler.Guide().radius = 100;
    p = sample(0, 30);
    EXPECT_NEAR(p.x + 20, 0.0, 1e-9);
    EXPECT_NEAR(p.y + 30, 100.0, 1e-9);
}

} // namespace
} // namespace kiln
