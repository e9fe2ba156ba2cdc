#pragma once
#include <cstdint>

#include "geometry/PointList.h"
#include "image/CImageTileFwd.h"

namespace kiln {

// The outline of a filled region of a 1-bit mask, walked along the pixel
// corners: vertex (x, y) is the top-left corner of pixel (x, y), with the
// pixels f (x - 1, y - 1), g (x, y - 1), l (x - 1, y) and m (x, y) around
// it. Reads outside the mask give 0.

// Which region pixels meet only at the vertex: 1 when f and m equal c and
// g and l do not, 2 when g and l do and f and m do not, 0 otherwise.
int32_t MaskDiagonalKind(const CImageTile1& mask, int32_t x, int32_t y, int32_t c);
// The region's boundary edges at the vertex, where the two pixels an edge
// separates differ in equalling c: 1 up (f, g), 2 right (g, m), 4 down
// (l, m), 8 left (f, l).
int32_t MaskVertexEdges(const CImageTile1& mask, int32_t x, int32_t y, int32_t c);

// Appends to points (empty on entry) the outline through the first
// horizontal boundary met going down the seed's column from the top of the
// seed pixel: normally the region's outer edge, the edge of a hole when one
// lies right below the seed. Corner contacts are joined first by setting
// pixels of the mask, so the caller passes a mask it no longer needs; then
// the staircase is thinned and, with smoothCorners, its non-corner points
// eased. False, nothing appended, when the seed's bit is 0.
bool TraceMaskContour(CImageTile1& mask, int32_t seedX, int32_t seedY, PointList& points, bool smoothCorners);

} // namespace kiln
