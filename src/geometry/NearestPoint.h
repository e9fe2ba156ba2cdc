#pragma once
#include "geometry/PointList.h"

namespace kiln {

class CBezierPath;

// Brute-force searches for what lies nearest to the pointer, for editors
// that pick curves, control points and edges. Each sets its index output
// (and t) to 0, or edge to -1, before it starts, so callers always read
// defined values. Sample counts along a segment follow its length (about two
// per unit) up to kMaxNearestSamples.

constexpr int kMaxNearestSamples = 1 << 20;

// Distance from (x, y) to the nearest sample of the path; seg and t receive
// where that sample lies. 0 for a path without segments.
double CurveNearestPoint(const CBezierPath& path, double x, double y, int* seg, double* t);

// The parameter at which the path's x comes nearest to x, searched on the
// last segment whose x range [start, end) holds x (segment 0 when none
// does); returns |x - sample x| there. y is not used.
double CurveNearestByX(const CBezierPath& path, double x, double y, int* seg, double* t);

// Distance to the nearest point of pts (the later one on a tie); 0 and index
// 0 for an empty list.
double NearestPointIndex(const PointList& pts, double x, double y, int* index);

// Distance from (x, y) to the nearest edge onto which it projects (edge i
// runs from point i to point i + 1; a closed polygon adds the edge from the
// last point back to point 0), with that edge and the foot of the
// perpendicular on it. Edge -1, distance 0 and the foot untouched when no
// edge qualifies. An edge of two equal points is measured to its point.
double PolylineNearestEdge(
    const PointList& pts, bool closed, double x, double y, int* edge, double* footX, double* footY);

} // namespace kiln
