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
};

} // namespace kiln
