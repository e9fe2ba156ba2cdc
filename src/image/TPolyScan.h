#pragma once
#include <cstdint>
#include <vector>

#include "image/CActiveEdgeList.h"
#include "image/CImage8.h"
#include "image/ColumnRuns.h"

namespace kiln {

// The working storage of one polygon fill call: the active edges, a
// crossing list per sub-row, the 4-row coverage image and the runs of
// columns each sub-row covers fully. The lists keep their room from row to
// row, so rows allocate nothing once the busiest row has been seen, and a
// row may have any number of crossings.
struct TPolyScan {
    CActiveEdgeList edges;
    std::vector<TCrossing> crossings[4];
    CImage8 coverage;
    // Fully covered runs of each sub-row, their intersection over the row,
    // and scratch for building it.
    std::vector<TColumnRun> full[4];
    std::vector<TColumnRun> fullRow;
    std::vector<TColumnRun> scratch;

    // Crossings of scan line scanY into list s, sorted by x. False, drawing
    // nothing, when there are none or an odd number.
    bool Collect(int32_t s, double scanY) { return edges.Collect(scanY, crossings[s]); }
};

} // namespace kiln
