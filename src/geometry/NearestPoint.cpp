#include "geometry/NearestPoint.h"

#include "geometry/CBezierPath.h"
#include "util/CLine.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

#include <cmath>

namespace kiln {

namespace {

// About two samples per unit of the segment's length (measured with 16
// chords); a huge or broken (NaN) length must not turn into an endless or
// undefined count.
int FineSampleCount(const CBezierPath& path, int seg)
{
    return ClampedTrunc(path.GetSegmentLength(seg, 16) * 2.0, 0, kMaxNearestSamples);
}

double SquaredDistance(double x, double y, double px, double py)
{
    return (x - px) * (x - px) + (y - py) * (y - py);
}

// The fine pass on one segment: the parameter j / m whose point scores
// lowest (the later one on a tie), starting afresh at j = 0. Returns the
// score, 0 with t untouched when the segment is too short for any sample.
template <typename Score> double FineSearch(const CBezierPath& path, int seg, double* t, Score score)
{
    double best = 0.0;
    const int m = FineSampleCount(path, seg);
    for (int j = 0; j < m; ++j) {
        const double u = static_cast<double>(j) / m;
        double px = 0.0;
        double py = 0.0;
        path.PointAt(seg, u, &px, &py);
        const double d = score(px, py);
        if (j == 0 || d <= best) {
            best = d;
            *t = u;
        }
    }
    return best;
}

} // namespace

double CurveNearestPoint(const CBezierPath& path, double x, double y, int* seg, double* t)
{
    *seg = 0;
    *t = 0.0;
    double best = 0.0;
    const int count = path.GetSegmentCount();
    if (count == 0) {
        return 0.0;
    }

    // Coarse: six samples per segment, never u = 1 (the next segment's u = 0
    // is the same point).
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double u = j / 6.0;
            double px = 0.0;
            double py = 0.0;
            path.PointAt(i, u, &px, &py);
            const double d = SquaredDistance(x, y, px, py);
            if ((i == 0 && j == 0) || d <= best) {
                best = d;
                *seg = i;
                *t = u;
            }
        }
    }

    // Fine, on the chosen segment only; it starts afresh, so its own nearest
    // sample wins even where a coarse one was nearer. A segment too short for
    // fine samples keeps the coarse result.
    if (FineSampleCount(path, *seg) > 0) {
        best = FineSearch(path, *seg, t, [x, y](double px, double py) { return SquaredDistance(x, y, px, py); });
    }
    return SafeSqrt(best);
}

double CurveNearestByX(const CBezierPath& path, double x, double /*y*/, int* seg, double* t)
{
    *seg = 0;
    *t = 0.0;
    const int count = path.GetSegmentCount();
    for (int i = 0; i < count; ++i) {
        const CBezier* bx = path.GetSegmentX(i);
        if (bx->p0 <= x && x < bx->p3) {
            *seg = i;
        }
    }
    return FineSearch(path, *seg, t, [x](double px, double /*py*/) { return std::fabs(x - px); });
}

double NearestPointIndex(const PointList& pts, double x, double y, int* index)
{
    *index = 0;
    double best = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const double d = SquaredDistance(x, y, pts[i].x, pts[i].y);
        if (i == 0 || d <= best) {
            best = d;
            *index = static_cast<int>(i);
        }
    }
    return SafeSqrt(best);
}

double PolylineNearestEdge(
    const PointList& pts, bool closed, double x, double y, int* edge, double* footX, double* footY)
{
    *edge = -1;
    double best = 0.0;
    const size_t n = pts.size();
    const size_t edges = closed ? n : (n > 0 ? n - 1 : 0);
    const CVector2<double> p(x, y);
    for (size_t i = 0; i < edges; ++i) {
        const CVector2<double>& a = pts[i];
        const CVector2<double>& b = pts[i + 1 == n ? 0 : i + 1];
        const CLine line(a.x, a.y, b.x, b.y);
        if (!line.ProjectsOntoSegment(p)) {
            continue;
        }
        double d = 0.0;
        double fx = a.x;
        double fy = a.y;
        if (a.x == b.x && a.y == b.y) {
            // The line through a single point is no line at all: measure to
            // the point, or such an edge would be distance 0 from anywhere
            // and win every search.
            d = VectorLength(x - a.x, y - a.y);
        } else {
            line.ClosestPoint(p, d, fx, fy);
        }
        if (*edge == -1 || d < best) {
            best = d;
            *edge = static_cast<int>(i);
            *footX = fx;
            *footY = fy;
        }
    }
    return best;
}

} // namespace kiln
