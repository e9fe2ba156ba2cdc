#pragma once
#include "geometry/PointList.h"
#include "util/NRECT.h"

namespace kiln {

// One closed contour of double-precision points, the polygon that the shape,
// selection and effect tools hand to the rasterisers. The contour is
// implicitly closed: no builder repeats its first point. Every builder first
// empties the points, so a shape can be rebuilt any number of times; the
// transforms work in place and never round. `bounds` is zeroed on
// construction and left to the callers.
class CShape {
public:
    PointList points;
    NRECT bounds;

    CShape() = default;

    // Every point becomes (x * sx + dx, y * sy + dy).
    void ScaleOffset(double dx, double dy, double sx, double sy);
    // About the origin; a positive angle turns +x toward +y.
    void Rotate(double angle);
    // Three whole passes (translate, rotate, translate back), so that results
    // match that order to the last bit, even for angle 0.
    void RotateAbout(double cx, double cy, double angle);

    // Outline builders; (cx, cy) is the centre, w and h full sizes, angle in
    // radians about the centre.
    void SetRect(double cx, double cy, double w, double h, double angle);
    // The eight transform handles: corners at even, edge midpoints at odd indices.
    void SetHandleRect(double cx, double cy, double w, double h, double angle);
    // Corner radius rate * min(w, h) / 2; 4 * (n + 1) points, n in 16..256.
    void BuildRoundRect(double cx, double cy, double w, double h, double rate);
    void SetRoundRect(double cx, double cy, double w, double h, double angle, double rate);
    // n points, n in 32..512, starting at parameter 0.
    void SetEllipse(double cx, double cy, double w, double h, double angle);
    // Star of `count` outer and `count` inner vertices, starting straight above
    // the centre; empty for count <= 0, at most kMaxPolygonVertices outer ones.
    void SetRegularPolygon(double cx, double cy, double radius, double ratio, int count);

    // Line-like figures around the segment (x0, y0)-(x1, y1); half-widths
    // are measured from the axis. The normal points to the right of the
    // direction of travel on screen; a zero-length segment has none, so
    // every point falls on the segment's end points.
    // Band whose half-width runs from halfWidth0 at the start to halfWidth1.
    void SetTaperedLine(double x0, double y0, double halfWidth0, double x1, double y1, double halfWidth1);
    // Triangle with its base across the start and its apex at the end.
    void SetWedge(double x0, double y0, double x1, double y1, double halfWidth);
    // Four-point spindle, widest at the fraction t of the way.
    void SetKite(double x0, double y0, double x1, double y1, double halfWidth, double t);
    // The polyline stroked with the full width: square ends, mitred joins
    // without a limit; right-hand offsets in order, then the left-hand ones
    // back. Fewer than two points leave the shape as it was.
    void SetPolylineOutline(const PointList& polyline, double width);

    static constexpr int kMaxPolygonVertices = 10000;

private:
    void ResetPoints();
};

} // namespace kiln
