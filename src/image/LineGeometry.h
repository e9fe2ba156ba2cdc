#pragma once
#include <cstdint>

#include "util/CLine.h"
#include "util/NRECT.h"

namespace kiln {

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
