#pragma once
// The edge table of the polygon fills and the rows it asks to scan, shared
// by the fills of plain and tiled images.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/CVector2.h"

namespace kiln {

class CPolySides;

namespace poly_detail {

using Contour = std::vector<CVector2<double>>;

// Fills table with the edges of the contours that can reach rows
// 0..height - 1 (an edge wholly above or wholly below is left out) and
// sets the rows to scan: one row of margin around the contours' rows, cut
// to the image. A contour of fewer than 3 points refuses the fill, or is
// left out when skipShort is set. False, when nothing can be drawn: no
// contour left, a point that is not a finite number (it would give no
// sensible crossing and could not be converted to a row), or rows wholly
// above or below the image.
bool BuildEdgeTable(CPolySides& table, const Contour* const* contours, size_t count, bool skipShort, int32_t height,
    int32_t& first, int32_t& last);

} // namespace poly_detail

} // namespace kiln
