#pragma once
#include "geometry/PointList.h"

#include <vector>

namespace kiln {

// Several closed contours at once (a frame ring, a path with sub-paths), each
// with the conventions of CShape::points. A plain value.
class CShape2 {
public:
    std::vector<PointList> contours;

    CShape2() { InitContours(); }

    // Leaves no contours at all (not one empty contour); also what an enclosing
    // record uses to reset an embedded CShape2.
    void InitContours() { std::vector<PointList>().swap(contours); }

    // The frame ring along the closed outline `polyline`: exactly two
    // contours afterwards, 0 the outline moved by `width` toward its inside
    // (toward its outside when inside is false), 1 the outline itself with
    // each point recomputed from its two edges. Both keep the input's order;
    // joins are mitred without a limit and nothing clips a width that turns
    // the inner contour inside out.
    void SetFrameOutline(const PointList& polyline, double width, bool inside);
};

} // namespace kiln
