#pragma once
#include "geometry/PointList.h"

namespace kiln {

// The winding of a closed polygon on screen (y growing downward), from the
// sign of its enclosed area: -1 clockwise, 1 counter-clockwise, 0 for no area
// (fewer than three points, all on one line, or coordinates that are not
// numbers). The area decides rather than a vote of the vertices' turns, which
// a crescent with many vertices along its hollow side gets backwards.
int PolygonOrientation(const PointList& polygon);

} // namespace kiln
