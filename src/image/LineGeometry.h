#pragma once
#include <cstdint>

#include "util/CVector2.h"
#include "util/NRECT.h"

namespace kiln {

// A line through two points, for snapping, overlays and line drawing. Each
// operation says whether it treats the line as infinite or as the segment
// p0..p1. "Horizontal" and "vertical" compare the coordinates exactly, so a
// line whose two points coincide counts as both.
class CLine {
public:
    CVector2<double> p0;
    CVector2<double> p1;

    CLine() = default;
    CLine(double x0, double y0, double x1, double y1)
        : p0(x0, y0)
        , p1(x1, y1)
    {
    }

    void Set(double x0, double y0, double x1, double y1);
    void Set(const CVector2<double>& a, const CVector2<double>& b);

    // The point at height y (or at x) on the line through a and b. The line
    // must not be horizontal (or vertical): its slope is divided by.
    static CVector2<double> XAtY(const CVector2<double>& a, const CVector2<double>& b, double y);
    static CVector2<double> YAtX(const CVector2<double>& a, const CVector2<double>& b, double x);

    // Where the two infinite lines cross; false for parallel lines, which
    // have no single crossing.
    bool Intersect(const CLine& other, CVector2<double>& out) const;

    // Foot of the perpendicular from point onto the infinite line and the
    // distance to it. A line of two equal points has its foot at p0, distance 0.
    void ClosestPoint(const CVector2<double>& point, double& distance, double& footX, double& footY) const;

    // True when the foot of point lies on the segment p0..p1, ends included.
    bool ProjectsOntoSegment(const CVector2<double>& point) const;

private:
    bool IsHorizontal() const { return p0.y == p1.y; }
    bool IsVertical() const { return p0.x == p1.x; }
};

// Clips a segment along its major axis to r before it is rasterised into an
// image of r's size, and orders the ends so the major coordinate increases
// (swapped tells whether they were exchanged). The minor coordinate may still
// lie outside r, so the rasteriser tests each pixel. False when the segment
// clearly misses r, or when an end is not a finite number.
bool ClipSegmentToRect(double& x0, double& y0, double& x1, double& y1, const NRECT& r, bool& swapped);

// The 128 x 128 tiles to visit for the pixel rectangle r: one tile of margin
// beyond the rounded-up size, for rectangles not starting on a tile edge.
// Callers skip tiles outside their image.
void TileRangeOfRect(const NRECT& r, int32_t& firstColumn, int32_t& firstRow, int32_t& columnCount, int32_t& rowCount);

} // namespace kiln
