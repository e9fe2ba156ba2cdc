/*
 * Checks the searches for the nearest place on a Bezier path, in a point list and on a polyline.
 * The path searches work by sampling, so their answers lie on a grid of t values and the expected
 * distances are computed from the sampled position. Results come back as a returned distance plus
 * output parameters, which many tests preset to odd values so that an output left unwritten shows
 * up.
 */
#include "geometry/NearestPoint.h"

#include "geometry/CBezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace kiln {
namespace {

using P = CVector2<double>;

CBezierPath Polyline(std::initializer_list<P> pts)
{
    // The list needs at least one point, since the first is read unconditionally. It only sets the
    // start; n points make n - 1 segments.
    CBezierPath path;
    auto it = pts.begin();
    path.SetCurrentPoint(it->x, it->y);
    for (++it; it != pts.end(); ++it)
        path.LineTo(it->x, it->y);
    return path;
}

// Expected positions are read from the path itself, so the tests need not assume that t is
// proportional to the distance along a segment.
P At(const CBezierPath& path, int seg, double t)
{
    P p;
    path.PointAt(seg, t, &p.x, &p.y);
    return p;
}

// True when t is j / m for a whole j.
bool OnGrid(double t, int m)
{
    // The tolerance absorbs rounding in t * m: 0.35 on a grid of 20 gives 7 and passes, while 0.34
    // gives 6.8 and fails.
    return std::fabs(t * m - std::round(t * m)) < 1e-9;
}

TEST(CurveNearestPoint, EmptyPathGivesDefinedOutputs)
{
    int seg = 7;
    double t = 0.5;
    EXPECT_EQ(CurveNearestPoint(CBezierPath(), 3, 4, &seg, &t), 0.0);
    EXPECT_EQ(seg, 0);
    EXPECT_EQ(t, 0.0);
}

TEST(CurveNearestPoint, ShortSegmentKeepsTheCoarseSample)
{
    // 0.4 long: no fine samples, the nearest of u = 0, 1/6 .. 5/6 stands.
    const CBezierPath path = Polyline({ { 0, 0 }, { 0.4, 0 } });
    int seg = -1;
    double t = -1;
    // At two samples per unit, a length of 0.4 yields 0.8, less than one whole sample. The end u =
    // 1 is not a coarse sample either, so a query close to the end still reports 5/6.
    const double d = CurveNearestPoint(path, 0.38, 0, &seg, &t);
    EXPECT_EQ(seg, 0);
    EXPECT_DOUBLE_EQ(t, 5.0 / 6.0);
    EXPECT_DOUBLE_EQ(d, std::fabs(0.38 - At(path, 0, 5.0 / 6.0).x));
}

TEST(CurveNearestPoint, FinePassOnTheNearestSegment)
{
    // 10 long: 20 fine samples on the chosen segment.
    const CBezierPath path = Polyline({ { 0, 0 }, { 0, 10 }, { 10, 10 } });
    int seg = -1;
    double t = -1;
    const double d = CurveNearestPoint(path, 6.5, 13, &seg, &t);
    EXPECT_EQ(seg, 1);
    EXPECT_TRUE(OnGrid(t, 20)) << t;
    // The exact distance to the line y = 10 is 3, and a sample cannot get below it. The upper
    // limit lets the sample miss the foot by about 0.35 along the segment.
    EXPECT_GE(d, 3.0);
    EXPECT_LT(d, 3.02);
    const P q = At(path, 1, t);
    EXPECT_DOUBLE_EQ(d, std::hypot(6.5 - q.x, 13 - q.y));

    // The fine pass starts afresh: on a coarse sample that the fine grid
    // misses, the result is the nearest fine sample, not distance 0.
    const P coarse = At(path, 1, 1.0 / 6.0);
    const double d2 = CurveNearestPoint(path, coarse.x, coarse.y, &seg, &t);
    EXPECT_EQ(seg, 1);
    EXPECT_TRUE(OnGrid(t, 20)) << t;
    // t = 1/6 would be step 3.33 of 20, so no fine sample lands on the query.
    EXPECT_GT(d2, 0.0);
}

TEST(CurveNearestByX, SearchesTheBracketingSegment)
{
    const CBezierPath path = Polyline({ { 0, 0 }, { 10, 5 }, { 20, 0 } });
    int seg = -1;
    double t = -1;
    // The y of 123 has no influence: the segment is chosen by its x range and the returned error
    // is the difference in x alone.
    double e = CurveNearestByX(path, 15, 123, &seg, &t);
    EXPECT_EQ(seg, 1);
    // The segment is about 11.18 long, and 22.36 is cut to 22 samples.
    EXPECT_TRUE(OnGrid(t, static_cast<int>(path.GetSegmentLength(1, 16) * 2))) << t;
    EXPECT_DOUBLE_EQ(e, std::fabs(15 - At(path, 1, t).x));
    EXPECT_LT(e, 0.5);

    // A segment's start belongs to it, its end does not.
    EXPECT_EQ(CurveNearestByX(path, 10, 0, &seg, &t), 0.0);
    EXPECT_EQ(seg, 1);
    EXPECT_EQ(t, 0.0);
    e = CurveNearestByX(path, 20, 0, &seg, &t);
    EXPECT_EQ(seg, 0) << "the end of the last segment is bracketed by none";
    // With no bracketing segment the search falls back to segment 0, which ends at x = 10, about
    // 10 short of the query.
    EXPECT_GT(e, 9.0);

    // Decreasing x is bracketed nowhere.
    const CBezierPath back = Polyline({ { 20, 0 }, { 10, 0 }, { 0, 0 } });
    CurveNearestByX(back, 15, 0, &seg, &t);
    EXPECT_EQ(seg, 0);

    // A segment too short for any sample leaves t = 0 and returns 0.
    t = 0.5;
    EXPECT_EQ(CurveNearestByX(Polyline({ { 0, 0 }, { 0.3, 0 } }), 0.2, 0, &seg, &t), 0.0);
    EXPECT_EQ(t, 0.0);
}

TEST(NearestPointIndex, LaterPointWinsATie)
{
    const PointList pts = { { 0, 0 }, { 10, 0 }, { 4, 3 }, { 6, 3 } };
    int index = -1;
    // Points 2 and 3 both lie 1 away from (5, 3), and the higher index is reported.
    EXPECT_DOUBLE_EQ(NearestPointIndex(pts, 5, 3, &index), 1.0);
    EXPECT_EQ(index, 3);
    EXPECT_DOUBLE_EQ(NearestPointIndex(pts, 9, 1, &index), std::sqrt(2.0));
    EXPECT_EQ(index, 1);
    index = 9;
    EXPECT_EQ(NearestPointIndex({}, 5, 3, &index), 0.0);
    EXPECT_EQ(index, 0);
}

// An edge of -1 goes with distance 0 and means that the query projects onto no edge.
struct EdgeCase {
    const char* name;
    PointList pts;
    bool closed;
    P query;
    int edge;
    double distance;
    P foot;
};

TEST(PolylineNearestEdge, Table)
{
    const PointList open = { { 0, 0 }, { 10, 0 }, { 10, 10 } };
    const PointList square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    // A closed polygon with a zero-length edge (edge 1) at (10, 0).
    const PointList doubled = { { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    // Expected as the foot when no edge is found, which proves that the foot outputs are then left
    // as the caller set them.
    const P untouched(-99, -99);
    // Edge i starts at point i, and the closing edge has the last index. An edge counts when the
    // query projects within its ends, so (20, 20) gets -1 and not the distance to the corner. The
    // centre of the square is 5 from four edges and the first wins, unlike the tie in
    // NearestPointIndex. A single closed point forms a zero-length edge 0: from (1, 0) to (4, 4)
    // is 5.
    const EdgeCase cases[] = {
        { "first edge", open, false, { 5, 3 }, 0, 3, { 5, 0 } },
        { "second edge", open, false, { 12, 5 }, 1, 2, { 10, 5 } },
        { "beyond the open end", open, false, { 20, 20 }, -1, 0, untouched },
        { "closing edge", square, true, { 3, 5 }, 3, 3, { 0, 5 } },
        { "open: no closing edge", square, false, { 3, 5 }, 0, 5, { 3, 0 } },
        { "first of equals", square, true, { 5, 5 }, 0, 5, { 5, 0 } },
        { "zero-length edge measured to its point", doubled, true, { 5, 1 }, 0, 1, { 5, 0 } },
        { "zero-length edge where nothing else projects", doubled, true, { 11, -1 }, 1, std::sqrt(2.0), { 10, 0 } },
        { "one point, open", { { 4, 4 } }, false, { 0, 0 }, -1, 0, untouched },
        { "one point, closed", { { 4, 4 } }, true, { 1, 0 }, 0, 5, { 4, 4 } },
        { "no points", {}, true, { 1, 0 }, -1, 0, untouched },
    };
    for (const EdgeCase& c : cases) {
        // Unlike the foot, the edge index must be written in every case, including as -1.
        int edge = 42;
        P foot = untouched;
        const double d = PolylineNearestEdge(c.pts, c.closed, c.query.x, c.query.y, &edge, &foot.x, &foot.y);
        EXPECT_EQ(edge, c.edge) << c.name;
        EXPECT_NEAR(d, c.distance, 1e-12) << c.name;
        EXPECT_NEAR(foot.x, c.foot.x, 1e-12) << c.name;
        EXPECT_NEAR(foot.y, c.foot.y, 1e-12) << c.name;
    }
}

} // namespace
} // namespace kiln
