#pragma once
#include <cstdint>
#include <vector>

#include "util/CVector2.h"

namespace kiln {

// Even-odd hit test of pixel (x, y) against a closed contour, on the same
// crossings as the polygon fills but at scan line y itself: true inside or
// exactly on a crossing of the row. False for fewer than 3 points.
bool PointInPolygon(const std::vector<CVector2<double>>& contour, int32_t x, int32_t y);

} // namespace kiln
