#include "geometry/CBezierBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kiln {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A straight run from (x0, y) to (x1, y) with the controls spaced evenly, so
// that t maps linearly onto x.
void EvenLine(CBezierPath& path, double x0, double x1, double y = 0.0)
{
    path.SetCurrentPoint(x0, y);
    path.CurveTo(x0 + (x1 - x0) / 3.0, y, x0 + 2.0 * (x1 - x0) / 3.0, y, x1, y);
}

void ExpectOutline(const PointList& got, const PointList& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, tol) << "point " << k;
        EXPECT_NEAR(got[k].y, want[k].y, tol) << "point " << k;
    }
}

TEST(CBezierBrush, OptionsPressureAndWidth)
{
    CBezierBrush brush;
    EXPECT_EQ(brush.GetSegmentCount(), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(brush.GetOption(k), 0);
    }
    brush.SetOptions(1, 2, 3);
    EXPECT_EQ(brush.GetOption(0), 1);
    EXPECT_EQ(brush.GetOption(2), 3);
    EXPECT_EQ(brush.GetOption(3), 0);

    struct Case {
        double t, p0, p1, want;
    };
    const Case cases[] = {
        { 0.25, 0.0, 1.0, 0.25 },
        { 0.0, 1.5, 0.0, 1.0 }, // clamped above
        { 1.0, 0.0, -2.0, 0.0 }, // clamped below
        { 0.5, 1.5, 0.0, 0.75 }, // clamped after interpolating, not before
        { 1.0, kNaN, 0.4, 0.4 }, // a broken neighbour does not spread
        { 0.5, kNaN, kNaN, 0.0 },
        { kNaN, 0.5, 0.5, 0.0 },
        { 0.5, kInf, 0.0, 0.5 },
        { 0.5, -kInf, 1.0, 0.5 },
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CBezierBrush::InterpolatePressure(c.t, c.p0, c.p1), c.want)
            << c.t << " " << c.p0 << " " << c.p1;
    }
    EXPECT_DOUBLE_EQ(CBezierBrush::WidthForPressure(2.0, 0.5, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(CBezierBrush::WidthForPressure(2.0, 0.5, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(CBezierBrush::WidthForPressure(4.0, 0.25, 0.5), 2.5);
}

TEST(CBezierBrush, OffsetPoints)
{
    CBezierPath path;
    EvenLine(path, 0, 10);
    path.CurveTo(10, 10.0 / 3.0, 10, 20.0 / 3.0, 10, 10); // then straight down (+y)

    double x = -1.0;
    double y = -1.0;
    for (int bad : { -1, 2 }) {
        EXPECT_FALSE(path.OffsetPointAt(bad, 0.5, 1.0, &x, &y));
    }
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(y, -1.0);

    // +d lies 90 degrees clockwise on screen from the direction of travel.
    ASSERT_TRUE(path.OffsetPointAt(0, 0.5, 2.0, &x, &y));
    EXPECT_NEAR(x, 5.0, 1e-9);
    EXPECT_NEAR(y, 2.0, 1e-9);
    // The end of the first segment takes the second one's direction.
    ASSERT_TRUE(path.OffsetPointAt(0, 1.0, 2.0, &x, &y));
    EXPECT_NEAR(x, 8.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    ASSERT_TRUE(path.OffsetPointAt(1, 1.0, 2.0, &x, &y));
    EXPECT_NEAR(x, 8.0, 1e-9);
    EXPECT_NEAR(y, 10.0, 1e-9);

    // A zero-length segment has no direction, however the rounding of its
    // cubic falls: the point stays on it.
    CBezierPath dot;
    dot.SetCurrentPoint(3, 4);
    dot.LineTo(3, 4);
    ASSERT_TRUE(dot.OffsetPointAt(0, 0.5, 2.0, &x, &y));
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(y, 4.0);
}

TEST(CBezierBrush, OutlineOfAStraightSegment)
{
    const double a = 10.0 / 3.0;
    const double b = 20.0 / 3.0;
    struct Case {
        const char* what;
        std::vector<double> pressures;
        PointList want;
    };
    const Case cases[] = {
        { "full pressure", { 1, 1 },
            { { 0, -2 }, { a, -2 }, { b, -2 }, { 10, -2 }, { 10, 2 }, { b, 2 }, { a, 2 }, { 0, 2 } } },
        { "no pressure", { 0, 0 },
            { { 0, -1 }, { a, -1 }, { b, -1 }, { 10, -1 }, { 10, 1 }, { b, 1 }, { a, 1 }, { 0, 1 } } },
        { "clamped", { 1.5, 1.5 },
            { { 0, -2 }, { a, -2 }, { b, -2 }, { 10, -2 }, { 10, 2 }, { b, 2 }, { a, 2 }, { 0, 2 } } },
        // Half-width grows linearly from 1 to 2 along the segment.
        { "rising", { 0, 1 },
            { { 0, -1 }, { a, -1 - 1.0 / 3 }, { b, -1 - 2.0 / 3 }, { 10, -2 }, { 10, 2 }, { b, 1 + 2.0 / 3 },
                { a, 1 + 1.0 / 3 }, { 0, 1 } } },
    };
    for (const Case& c : cases) {
        CBezierBrush brush;
        EvenLine(brush, 0, 10);
        PointList out = { { 99, 99 } };
        EXPECT_EQ(brush.BuildOutline(out, 2.0, 0.5, c.pressures), 8) << c.what;
        ExpectOutline(out, c.want, 1e-6);
    }
}

TEST(CBezierBrush, EndOfAStraightLastSegmentIsNotTwisted)
{
    // LineTo leaves the end handle on the end point; the cubic reverses just
    // past its end, and the outline must not follow it.
    CBezierBrush brush;
    brush.SetCurrentPoint(0, 0);
    brush.LineTo(10, 0);
    PointList out;
    ASSERT_EQ(brush.BuildOutline(out, 2.0, 0.5, { 1, 1 }), 8);
    const double a = 10.0 * 7.0 / 27.0; // the line's point at t = 1/3
    ExpectOutline(
        out, { { 0, -2 }, { a, -2 }, { 10 - a, -2 }, { 10, -2 }, { 10, 2 }, { 10 - a, 2 }, { a, 2 }, { 0, 2 } }, 1e-6);

    // The same for a two-point vector line in either direction, and for a
    // line whose last point is a sharp corner (its end handle dropped).
    struct Case {
        PointList pts;
    };
    const Case cases[] = {
        { { { 0, 0 }, { 10, 0 } } },
        { { { 10, 0 }, { 0, 0 } } },
        { { { 0, 0 }, { 0, 10 } } },
        { { { 0, 0 }, { 20, 0 }, { 20, 20 } } },
    };
    for (const Case& c : cases) {
        CBezierBrush line;
        std::vector<bool> corners;
        line.SetSmoothOpenCorners(c.pts, 1.0, corners);
        const std::vector<double> pressures(c.pts.size(), 1.0);
        PointList o;
        const int count = line.BuildOutline(o, 2.0, 0.5, pressures);
        ASSERT_GE(count, 4);
        // Left side ends at the last point minus the normal, right side starts
        // at the last point plus it: they lie on opposite sides of the end.
        const CVector2<double> end = c.pts.back();
        const CVector2<double> prev = c.pts[c.pts.size() - 2];
        const double dx = end.x - prev.x;
        const double dy = end.y - prev.y;
        const CVector2<double>& left = o[count / 2 - 1];
        const CVector2<double>& right = o[count / 2];
        // Signed distance from the line's last direction: -2 then +2.
        const double len = std::hypot(dx, dy);
        EXPECT_NEAR(((left.y - end.y) * dx - (left.x - end.x) * dy) / len, -2.0, 1e-6);
        EXPECT_NEAR(((right.y - end.y) * dx - (right.x - end.x) * dy) / len, 2.0, 1e-6);
    }
}

TEST(CBezierBrush, RefusedInputsLeaveTheOutputAlone)
{
    const PointList sentinel = { { 1, 2 } };
    CBezierBrush empty;
    PointList out = sentinel;
    EXPECT_EQ(empty.BuildOutline(out, 2.0, 0.5, {}), 0);
    EXPECT_EQ(empty.BuildOutline(out, 2.0, 0.5, { 1.0 }), 0);
    EXPECT_EQ(out.size(), 1u);

    CBezierBrush brush;
    std::vector<bool> corners;
    brush.SetSmoothOpenCorners({ { 0, 0 }, { 10, 0 }, { 20, 5 }, { 30, 0 } }, 1.0, corners);
    for (const std::vector<double>& pressures :
        { std::vector<double> {}, std::vector<double>(3, 1.0), std::vector<double>(5, 1.0) }) {
        EXPECT_EQ(brush.BuildOutline(out, 2.0, 0.5, pressures), 0) << pressures.size();
    }
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 1.0);
    EXPECT_GT(brush.BuildOutline(out, 2.0, 0.5, std::vector<double>(4, 1.0)), 0);
}

// Three straight runs along y = 50: x -300..-200 (10 chords when seen), -200..50
// (25 chords) and 50..70 (4 chords).
CBezierBrush ThreeRuns()
{
    CBezierBrush brush;
    EvenLine(brush, -300, -200, 50);
    brush.CurveTo(-200 + 250.0 / 3, 50, -200 + 500.0 / 3, 50, 50, 50);
    brush.CurveTo(50 + 20.0 / 3, 50, 50 + 40.0 / 3, 50, 70, 50);
    return brush;
}

TEST(CBezierBrush, SegmentsOutsideTheCanvasGetOneSample)
{
    const std::vector<double> pressures(4, 1.0);
    PointList out;

    CBezierBrush all = ThreeRuns();
    EXPECT_EQ(all.BuildOutline(out, 2.0, 0.5, pressures), 2 * (10 + 25 + 4 + 1));

    // The first run lies left of the canvas: two samples per side there
    // (it is the first segment). Only the canvas size counts, not its place.
    for (const NRECT& canvas : { NRECT(0, 0, 100, 100), NRECT(500, 500, 100, 100) }) {
        CBezierBrush culled = ThreeRuns();
        culled.SetCanvasRect(canvas);
        EXPECT_EQ(culled.BuildOutline(out, 2.0, 0.5, pressures), (1 + 25 + 5) + (4 + 25 + 2));
        EXPECT_NEAR(out.front().x, -300.0, 1e-9);
        EXPECT_NEAR(out[1].x, -200.0, 1e-9);
        EXPECT_NEAR(out.back().x, -300.0, 1e-9);
        EXPECT_NEAR(out[out.size() - 2].x, -200.0, 1e-9);
    }

    // A run shorter than 4 gets one chord.
    CBezierBrush tiny;
    EvenLine(tiny, 0, 3);
    EXPECT_EQ(tiny.BuildOutline(out, 2.0, 0.5, { 1, 1 }), 4);
}

TEST(CBezierBrush, BrokenInputsFinishWithBoundedOutlines)
{
    // A pressure that is not a number narrows the line to its minimum there.
    CBezierBrush brush;
    EvenLine(brush, 0, 10);
    PointList out;
    ASSERT_EQ(brush.BuildOutline(out, 2.0, 0.5, { kNaN, kNaN }), 8);
    for (const CVector2<double>& p : out) {
        EXPECT_NEAR(std::fabs(p.y), 1.0, 1e-9);
    }

    // Huge, zig-zagging coordinates: every segment would want the full chord
    // count; the outline is sampled more coarsely instead.
    PointList zigzag;
    for (int i = 0; i < 400; ++i) {
        zigzag.emplace_back(i * 1e12, (i % 2) ? 1e12 : -1e12);
    }
    CBezierBrush huge;
    std::vector<bool> corners;
    huge.SetSmoothOpenCorners(zigzag, 1.0, corners);
    const int count = huge.BuildOutline(out, 3.0, 0.2, std::vector<double>(zigzag.size(), 1.0));
    EXPECT_GT(count, 2 * 400 * 100);
    EXPECT_LE(count, 2 * (CBezierBrush::kMaxSidePoints + 400));
    for (const CVector2<double>& p : out) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }

    // Infinite and missing coordinates still end.
    for (double broken : { kInf, kNaN }) {
        CBezierBrush b;
        b.SetCurrentPoint(0, 0);
        b.CurveTo(broken, 0, 5, 5, 10, 0);
        b.LineTo(20, 0);
        EXPECT_GT(b.BuildOutline(out, 2.0, 0.5, { 1, 1, 1 }), 0);
    }
}

} // namespace
} // namespace kiln
