#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "image/CImage8.h"
#include "image/CPolySides.h"

namespace kiln {

// One crossing of a scan line: where, and +1 for a downward edge, -1 for an
// upward one (the non-zero rule's winding step).
struct TCrossing {
    double x;
    int32_t winding;
};

// The working storage of one polygon fill call: the band table, a crossing
// list per sub-row and the 4-row coverage image. The lists keep their room
// from row to row, so rows allocate nothing once the busiest row has been
// seen, and a row may have any number of crossings.
struct TPolyScan {
    CPolySides band;
    std::vector<TCrossing> crossings[4];
    CImage8 coverage;
    // Crossings are clamped into this range (NaN to its low end) before any
    // conversion to int; a fill sets it to one pixel beyond the image on
    // either side, which changes no pixel and keeps every loop bounded.
    double minX = -std::numeric_limits<double>::infinity();
    double maxX = std::numeric_limits<double>::infinity();

    // Crossings of every edge of `edges` with scan line scanY into list s,
    // sorted by x. False, drawing nothing, when there are none or an odd
    // number (a vertex exactly on the nudged line).
    bool Collect(int32_t s, const CPolySides& edges, double scanY);
};

} // namespace kiln
