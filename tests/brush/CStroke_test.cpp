/*
 * Follows a stroke from raw samples to the points read back from it. AddPoint averages a sample
 * with its predecessors, drops repeats, thins what comes too soon and too close, and stores the
 * rest; the other calls read, extend, interpolate or smooth the stored points. Thinning by time
 * depends on a fake clock that the fixture installs and the tests set by hand. Tests of the
 * reading side put their points in directly, so that neither averaging nor thinning changes the
 * numbers they compute from.
 */
#include "brush/CStroke.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiln {
namespace {

// Milliseconds returned by the fake clock; unsigned, so a test may let it wrap past 2^32. SetUp
// puts it back to 1000, which keeps a value set by one test out of the next.
uint32_t g_now = 0;
uint32_t FakeClock()
{
    return g_now;
}

TStrokePoint Sample(double x, double y, double pressure = 1.0, uint32_t time = 0)
{
    TStrokePoint p;
    // Gives the fields that have no argument here a known value before the others are set.
    TStrokePoint::Clear(p);
    p.x = x;
    p.y = y;
    p.pressure = pressure;
    p.time = time;
    return p;
}

// A stroke on a clock the test steps by hand.
class CStrokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 1000;
        SetTickSource(&FakeClock);
    }
    // GoogleTest runs this even when an ASSERT has ended the test early, so the fake clock never
    // outlives its test.
    void TearDown() override { SetTickSource(nullptr); }

    // Appends points directly, bypassing AddPoint.
    void Fill(std::initializer_list<TStrokePoint> pts) { stroke.points.assign(pts); }

    CStroke stroke;
};

TEST_F(CStrokeTest, Defaults)
{
    EXPECT_EQ(stroke.window, 0);
    EXPECT_EQ(stroke.minInterval, 50u);
    EXPECT_EQ(stroke.minDistance, 5.0);
    EXPECT_FALSE(stroke.keepRepeats);
    EXPECT_TRUE(stroke.curve);
    EXPECT_TRUE(stroke.smoothTail);
    EXPECT_TRUE(stroke.drawnArea.IsNull());
}

// A window of n averages the newest sample with up to n before it. For n = 2 and x = 0, 3, 6, 9
// the results are 0, 3/2 = 1.5, 9/3 = 3 and 18/3 = 6. The mean is taken over raw samples, not over
// points already averaged.
TEST_F(CStrokeTest, WindowAveragesTheLastSamples)
{
    stroke.window = 2;
    const double xs[] = { 0, 3, 6, 9 };
    const double expected[] = { 0, 1.5, 3, 6 };
    for (int i = 0; i < 4; ++i) {
        TStrokePoint s = Sample(xs[i], 0.0, 0.25 * i, 100 + i);
        EXPECT_TRUE(stroke.AddPoint(s, 1.0, false, false));
        EXPECT_DOUBLE_EQ(s.x, expected[i]); // the caller sees the average
        EXPECT_EQ(s.time, 100u + i); // other fields are the newest sample's
    }
    ASSERT_EQ(stroke.points.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(stroke.points[i].x, expected[i]);
    // Pressure is averaged like the position: (0.25 + 0.5 + 0.75) / 3.
    EXPECT_DOUBLE_EQ(stroke.points[3].pressure, 0.5);
    EXPECT_EQ(stroke.samples.size(), 3u);

    // A narrower window takes effect with the next sample.
    stroke.window = 1;
    TStrokePoint s = Sample(13, 0.0);
    EXPECT_TRUE(stroke.AddPoint(s, 1.0, false, false));
    // Three samples were held and a fourth came in, so more than one old sample has to go at once.
    // The remaining 9 and 13 average to 11.
    EXPECT_EQ(stroke.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(s.x, 11.0);
}

TEST_F(CStrokeTest, RepeatsAreDroppedUnlessKept)
{
    TStrokePoint a = Sample(5, 5);
    // Same place but another pressure: a repeat is judged by position, so this still counts as
    // one.
    TStrokePoint b = Sample(5, 5, 0.5);
    EXPECT_TRUE(stroke.AddPoint(a, 1.0, true, false));
    EXPECT_FALSE(stroke.AddPoint(b, 1.0, true, false)); // even when forced
    EXPECT_EQ(stroke.points.size(), 1u);

    // With repeats kept, the sample that was just refused is stored, here even without force.
    stroke.keepRepeats = true;
    EXPECT_TRUE(stroke.AddPoint(b, 1.0, false, false));
    EXPECT_EQ(stroke.points.size(), 2u);
}

// The samples lie 0.01 apart and the clock stands still, so they fail both the time and the
// distance test; they get in by the count of stored points alone.
TEST_F(CStrokeTest, FirstEightPointsAreNeverThinned)
{
    for (int i = 0; i < 8; ++i) {
        TStrokePoint s = Sample(i * 0.01, 0.0, 1.0, g_now);
        EXPECT_TRUE(stroke.AddPoint(s, 1.0, false, false)) << i;
    }
    EXPECT_EQ(stroke.points.size(), 8u);
}

// From the ninth on, a sample is stored once minInterval has passed or it has moved minDistance on
// screen, both limits included. Distance is multiplied by the scale, so 2.5 at scale 2 counts as
// 5. A NaN scale must not let a sample through, since it can't show that the distance was reached.
TEST_F(CStrokeTest, NinthSampleNeedsTimeOrDistance)
{
    struct Case {
        uint32_t elapsed;
        double dx;
        double scale;
        bool force;
        bool stored;
    };
    const Case cases[] = {
        { 49, 4.9, 1.0, false, false }, // too soon and too close
        { 50, 0.1, 1.0, false, true }, // waited long enough
        { 10, 5.0, 1.0, false, true }, // moved far enough
        { 10, 2.5, 2.0, false, true }, // far enough on screen at zoom 2
        { 10, 4.0, 1.0, true, true }, // forced
        { 10, 4.0, std::numeric_limits<double>::quiet_NaN(), false, false },
    };
    for (const Case& k : cases) {
        // Also brings the count back to zero, so that the eight points below are taken whatever
        // the clock says.
        stroke.Clear();
        for (int i = 0; i < 8; ++i) {
            TStrokePoint s = Sample(i, 0.0, 1.0, 0xFFFFFFF0u); // clock wraps below
            stroke.AddPoint(s, 1.0, false, false);
        }
        // For an elapsed time of 50 the clock wraps to 34, and the unsigned difference from the
        // last point's time is still 50. The new sample's own time stays 0, which would give 16,
        // so the case passes just when the clock is what is read.
        g_now = 0xFFFFFFF0u + k.elapsed;
        TStrokePoint s = Sample(7 + k.dx, 0.0);
        EXPECT_EQ(stroke.AddPoint(s, k.scale, k.force, false), k.stored) << k.elapsed << " " << k.dx;
        EXPECT_EQ(stroke.points.size(), k.stored ? 9u : 8u);
    }
}

// Seeding stores the first point seven times in all, giving a stroke of one sample some neighbours
// to work with. On a stroke that already has points the flag adds nothing.
TEST_F(CStrokeTest, SeedRepeatsOnlyTheFirstPoint)
{
    TStrokePoint a = Sample(1, 2);
    EXPECT_TRUE(stroke.AddPoint(a, 1.0, false, true));
    ASSERT_EQ(stroke.points.size(), 7u);
    for (const TStrokePoint& p : stroke.points)
        EXPECT_EQ(p.x, 1.0);
    TStrokePoint b = Sample(10, 2);
    EXPECT_TRUE(stroke.AddPoint(b, 1.0, false, true));
    EXPECT_EQ(stroke.points.size(), 8u);
}

TEST_F(CStrokeTest, ClampedAccess)
{
    Fill({ Sample(0, 0), Sample(1, 0), Sample(2, 0) });
    EXPECT_EQ(stroke.GetPoint(-5).x, 0.0);
    EXPECT_EQ(stroke.GetPoint(1).x, 1.0);
    EXPECT_EQ(stroke.GetPoint(std::numeric_limits<int>::max()).x, 2.0);
    // PointAt clamps as GetPoint does but returns a reference, so this write lands in the last
    // stored point.
    stroke.PointAt(99).y = 7.0;
    EXPECT_EQ(stroke.points[2].y, 7.0);
}

TEST_F(CStrokeTest, EmptyStrokeIsNeverReadPastItsEnd)
{
    EXPECT_EQ(stroke.GetPoint(0).x, 0.0);
    EXPECT_EQ(stroke.GetPoint(3).pressure, 0.0);
    EXPECT_EQ(stroke.GetPointExtrapolated(0).x, 0.0);
    EXPECT_EQ(stroke.GetPointExtrapolated(-1).x, 0.0);
    EXPECT_EQ(stroke.AveragedPoint(0).x, 0.0);
    EXPECT_EQ(stroke.NeighbourMeanPoint(2).y, 0.0);
    // The outputs start at 1 so that the zeros below prove the calls wrote them.
    double x = 1, y = 1, p = 1, len = 1;
    EXPECT_TRUE(stroke.InterpolateLinear(0, 0.5, x, y, p, len));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(len, 0.0);
    EXPECT_TRUE(stroke.InterpolateCurve(4, 0.5, x, y, p, len));
    EXPECT_EQ(y, 0.0);

    // A write through PointAt does not show up in the next read.
    stroke.PointAt(0).x = 5.0;
    EXPECT_EQ(stroke.PointAt(0).x, 0.0);
    EXPECT_TRUE(stroke.points.empty());

    // Smoothing clamps its indices to stored points, so an empty stroke must be left as it is, not
    // given a point.
    stroke.SmoothPointInPlace(0);
    stroke.SmoothAll();
    stroke.SmoothAllNeighbours();
    EXPECT_TRUE(stroke.points.empty());
}

// Outside the stroke a step advances the position by 0.4 of the point spacing, here 4 of 10, but
// pressure and time by their full change, 0.2 and 10. Three steps before the start give x = -12,
// time 100 - 30 = 70 and pressure 0.5 - 0.6, which is clamped to 0.
TEST_F(CStrokeTest, ExtrapolatesAStraightStrokeAlongItsLine)
{
    TStrokePoint a = Sample(0, 0, 0.5, 100);
    TStrokePoint b = Sample(10, 0, 0.7, 110);
    TStrokePoint c = Sample(20, 0, 0.9, 120);
    Fill({ a, b, c });

    TStrokePoint after = stroke.GetPointExtrapolated(3);
    EXPECT_DOUBLE_EQ(after.x, 24.0);
    EXPECT_NEAR(after.y, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(after.pressure, 1.0); // 1.1 clamped
    EXPECT_EQ(after.time, 130u);

    TStrokePoint before = stroke.GetPointExtrapolated(-1);
    EXPECT_DOUBLE_EQ(before.x, -4.0);
    EXPECT_NEAR(before.y, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(before.pressure, 0.3);
    EXPECT_EQ(before.time, 90u);

    before = stroke.GetPointExtrapolated(-3);
    EXPECT_DOUBLE_EQ(before.x, -12.0);
    EXPECT_DOUBLE_EQ(before.pressure, 0.0); // -0.1 clamped
    EXPECT_EQ(before.time, 70u);

    EXPECT_EQ(stroke.GetPointExtrapolated(1).x, 10.0);

    // Two points give no turn to continue, so the index is clamped to the nearest end instead.
    stroke.points.pop_back();
    EXPECT_EQ(stroke.GetPointExtrapolated(2).x, 10.0);
    EXPECT_EQ(stroke.GetPointExtrapolated(-1).x, 0.0);
}

TEST_F(CStrokeTest, ExtrapolationKeepsTurning)
{
    Fill({ Sample(0, 0), Sample(10, 0), Sample(10, 10) });
    // Turned a quarter at the corner: every further step turns another quarter.
    TStrokePoint p = stroke.GetPointExtrapolated(3);
    // The last segment heads along +y. A quarter turn makes the next step (-4, 0), from (10, 10)
    // to (6, 10), and another makes it (0, -4), ending at (6, 6).
    EXPECT_NEAR(p.x, 6.0, 1e-12);
    EXPECT_NEAR(p.y, 10.0, 1e-12);
    p = stroke.GetPointExtrapolated(4);
    EXPECT_NEAR(p.x, 6.0, 1e-12);
    EXPECT_NEAR(p.y, 6.0, 1e-12);
}

TEST_F(CStrokeTest, FarExtrapolationStaysBounded)
{
    Fill({ Sample(0, 0), Sample(1, 0), Sample(2, 0) });
    const TStrokePoint far = stroke.GetPointExtrapolated(std::numeric_limits<int>::max());
    const TStrokePoint back = stroke.GetPointExtrapolated(std::numeric_limits<int>::min());
    EXPECT_NEAR(far.x, 2.0 + 0.4 * CStroke::kMaxExtrapolationSteps, 1e-6);
    EXPECT_NEAR(back.x, -0.4 * CStroke::kMaxExtrapolationSteps, 1e-6);
}

TEST_F(CStrokeTest, Interpolation)
{
    Fill({ Sample(0, 0, 0.0), Sample(10, 0, 1.0), Sample(10, 10, 1.0) });
    double x, y, p, len;
    EXPECT_TRUE(stroke.InterpolateLinear(0, 0.25, x, y, p, len));
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_DOUBLE_EQ(p, 0.25);
    // The length reported is that of the whole segment, whatever the fraction asked for.
    EXPECT_DOUBLE_EQ(len, 10.0);

    // The curve passes through the points and bulges past the corner.
    EXPECT_TRUE(stroke.InterpolateCurve(0, 0.0, x, y, p, len));
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_TRUE(stroke.InterpolateCurve(0, 1.0, x, y, p, len));
    EXPECT_DOUBLE_EQ(x, 10.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    // A control lies 0.2 of the chord between a point's two neighbours away from that point. At
    // the start the missing neighbour is the point itself, giving (2, 0); at the corner the chord
    // is (10, 10), giving (10, 0) - (2, 2) = (8, -2).
    EXPECT_TRUE(stroke.InterpolateCurve(0, 0.5, x, y, p, len));
    // Controls (2, 0) and (8, -2): y = 3/8 * (0 + -2) = -0.75.
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, -0.75);
    EXPECT_DOUBLE_EQ(p, 0.5);
    // The straight distance between the two points, not the length of the bulging curve.
    EXPECT_DOUBLE_EQ(len, 10.0);

    // Past the last point every neighbour is the last point; the first
    // control still leans along the last segment: (10, 12).
    EXPECT_TRUE(stroke.InterpolateCurve(2, 0.5, x, y, p, len));
    EXPECT_DOUBLE_EQ(x, 10.0);
    // The one control off the point lifts y by 3/8 of its distance of 2, which is 0.75.
    EXPECT_DOUBLE_EQ(y, 10.75);
    EXPECT_EQ(len, 0.0);
}

// AveragedPoint takes the point and both neighbours, NeighbourMeanPoint the neighbours alone. At
// an end the missing neighbour is the end point itself: (0 + 0 + 3) / 3 = 1 for the first, (0 + 3)
// / 2 = 1.5 for the second.
TEST_F(CStrokeTest, LocalMeans)
{
    Fill({ Sample(0, 0, 0.0), Sample(3, 0, 0.3), Sample(6, 6, 0.9) });
    const TStrokePoint first = stroke.AveragedPoint(0);
    EXPECT_DOUBLE_EQ(first.x, 1.0);
    EXPECT_DOUBLE_EQ(first.pressure, 0.1);
    const TStrokePoint firstPair = stroke.NeighbourMeanPoint(0);
    EXPECT_DOUBLE_EQ(firstPair.x, 1.5);
    const TStrokePoint middle = stroke.NeighbourMeanPoint(1);
    EXPECT_DOUBLE_EQ(middle.x, 3.0);
    EXPECT_DOUBLE_EQ(middle.y, 3.0);
    EXPECT_DOUBLE_EQ(middle.pressure, 0.45);

    // Beyond the end the index and both neighbours clamp to the last point.
    stroke.SmoothPointInPlace(7);
    EXPECT_DOUBLE_EQ(stroke.points[2].x, 6.0);
    EXPECT_DOUBLE_EQ(stroke.points[2].y, 6.0);
    // The last point counts twice: x = (3 + 6 + 6) / 3 = 5 and y = (0 + 6 + 6) / 3 = 4.
    stroke.SmoothPointInPlace(2);
    EXPECT_DOUBLE_EQ(stroke.points[2].x, 5.0);
    EXPECT_DOUBLE_EQ(stroke.points[2].y, 4.0);
    EXPECT_DOUBLE_EQ(stroke.points[1].x, 3.0);
}

// A pass must not feed its own results into the next point. If it did, the middle x would become
// (1 + 3 + 6) / 3 = 3.33 in the first pass, not 3, and (1.5 + 6) / 2 = 3.75 in the second.
TEST_F(CStrokeTest, SmoothingPassesReadTheValuesBeforeThePass)
{
    Fill({ Sample(0, 0), Sample(3, 0), Sample(6, 6) });
    stroke.SmoothAll();
    const double all[3][2] = { { 1, 0 }, { 3, 2 }, { 5, 4 } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(stroke.points[i].x, all[i][0]) << i;
        EXPECT_DOUBLE_EQ(stroke.points[i].y, all[i][1]) << i;
    }

    // Filled again, because the first pass has changed the points.
    Fill({ Sample(0, 0), Sample(3, 0), Sample(6, 6) });
    stroke.SmoothAllNeighbours();
    const double neighbours[3][2] = { { 1.5, 0 }, { 3, 3 }, { 4.5, 3 } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(stroke.points[i].x, neighbours[i][0]) << i;
        EXPECT_DOUBLE_EQ(stroke.points[i].y, neighbours[i][1]) << i;
    }
}

TEST_F(CStrokeTest, CopyFromAndClear)
{
    CStroke source;
    // The settings all differ from the defaults, so finding them in the copy proves they were
    // carried over.
    source.window = 3;
    source.minInterval = 25;
    source.minDistance = 1.0;
    source.keepRepeats = true;
    source.curve = false;
    source.smoothTail = false;
    source.points = { Sample(1, 1), Sample(2, 2) };
    source.samples = { Sample(9, 9) };

    // The drawn area belongs to the receiving stroke and must survive the copy, while its three
    // points must be replaced, not added to.
    stroke.drawnArea.Set(1, 2, 3, 4);
    stroke.points = { Sample(5, 5), Sample(6, 6), Sample(7, 7) };
    stroke.CopyFrom(source);
    EXPECT_EQ(stroke.points.size(), 2u);
    EXPECT_EQ(stroke.points[1].x, 2.0);
    EXPECT_EQ(stroke.window, 3);
    EXPECT_EQ(stroke.minInterval, 25u);
    EXPECT_EQ(stroke.minDistance, 1.0);
    EXPECT_TRUE(stroke.keepRepeats);
    EXPECT_FALSE(stroke.curve);
    EXPECT_FALSE(stroke.smoothTail);
    EXPECT_TRUE(stroke.samples.empty()); // averaging starts afresh
    EXPECT_EQ(stroke.drawnArea, NRECT(1, 2, 3, 4));

    // The copy left this list empty, so it gets an entry for Clear to remove.
    stroke.samples = { Sample(1, 1) };
    stroke.Clear();
    EXPECT_TRUE(stroke.points.empty());
    EXPECT_TRUE(stroke.samples.empty());
    EXPECT_TRUE(stroke.drawnArea.IsNull());
    EXPECT_EQ(stroke.window, 3); // settings stay
}

TEST(TStrokePoint, ClearAndClamp)
{
    TStrokePoint p;
    p.x = 3.0;
    p.time = 9;
    TStrokePoint::Clear(p);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.time, 0u);

    struct Case {
        double in, pressure, azimuth, altitude, twist;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Altitude runs from -1 to 1 and the other three from 0 to 1, which the input -0.5 tells
    // apart. NaN ends at the lower bound of its field, so no NaN remains in them.
    const Case cases[] = {
        { 0.5, 0.5, 0.5, 0.5, 0.5 },
        { -0.5, 0.0, 0.0, -0.5, 0.0 },
        { -2.0, 0.0, 0.0, -1.0, 0.0 },
        { 1.5, 1.0, 1.0, 1.0, 1.0 },
        { inf, 1.0, 1.0, 1.0, 1.0 },
        { nan, 0.0, 0.0, -1.0, 0.0 },
    };
    for (const Case& k : cases) {
        p.pressure = p.azimuth = p.altitude = p.twist = k.in;
        // Position and time have no range: values far outside 0 to 1 must come through unchanged.
        p.x = -99.0;
        p.time = 0xFFFFFFFFu;
        TStrokePoint::Clamp(p);
        EXPECT_EQ(p.pressure, k.pressure) << k.in;
        EXPECT_EQ(p.azimuth, k.azimuth) << k.in;
        EXPECT_EQ(p.altitude, k.altitude) << k.in;
        EXPECT_EQ(p.twist, k.twist) << k.in;
        EXPECT_EQ(p.x, -99.0);
        EXPECT_EQ(p.time, 0xFFFFFFFFu);
    }
}

} // namespace
} // namespace kiln
