#pragma once
#include <cstdint>
#include <vector>

#include "util/CVector2.h"

namespace kiln {

// The edge table every scan converter of the program shares: edges between
// points of the caller's contours, with their slopes, the edges reaching a
// band of rows, and where an edge crosses a scan line. An edge points into
// the caller's point list, which must outlive the table and must not be
// reallocated while edges refer to it; the table never owns the points.
class CPolySides {
public:
    struct TPolySide {
        const CVector2<double>* p0 = nullptr;
        const CVector2<double>* p1 = nullptr;
        // dx / dy, 0 for a horizontal edge; valid after Prepare.
        double slope = 0.0;
        // p1 lies below p0; valid after Prepare.
        bool down = false;
    };

    std::vector<TPolySide> sides;

    void Clear() { sides.clear(); }
    // Appends the edge (p0, p1) unprepared. Always true.
    bool AddSide(const CVector2<double>* p0, const CVector2<double>* p1);
    // Computes slope and direction of every edge.
    void Prepare();
    // Appends to dest every edge whose vertical extent meets [y, y + h],
    // ends included.
    void CollectBand(CPolySides& dest, double y, double h) const;
    // Where edge `index` (prepared) crosses scan line y, nudged down by a
    // tiny constant so a line through vertices on pixel centres or sub-row
    // lines never meets them exactly. False for a horizontal edge, a line it
    // does not reach, or an index out of range.
    bool CrossingX(int32_t index, double y, double& x) const;

    int32_t GetCount() const { return static_cast<int32_t>(sides.size()); }
};

} // namespace kiln
