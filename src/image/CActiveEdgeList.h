#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiln {

class CPolySides;

// One crossing of a scan line: where, and +1 for a downward edge, -1 for an
// upward one (the non-zero rule's winding step).
struct TCrossing {
    double x;
    int32_t winding;
};

// The scan converter every polygon fill shares, whatever the depth of its
// target: the edges of a table taken in order of their top, and the list of
// edges a scan line meets kept sorted by x from one scan line to the next,
// so a line costs a pass over the edges it meets instead of a pass over a
// band and a sort. Each crossing is exactly CPolySides::CrossingX at that
// scan line, so fills built on it give the pixels of the plain rule.
//
// The edges point into the caller's points, which must stay put until the
// last Collect.
class CActiveEdgeList {
public:
    // Takes every edge of `sides` that can cross a scan line (horizontal
    // edges and edges with a NaN end never do). Crossings are clamped into
    // minX..maxX, NaN to minX, so callers may convert them to int.
    void Reset(const CPolySides& sides, double minX, double maxX);
    // The crossings of scan line scanY into out, sorted by x. Scan lines
    // must come in non-decreasing order after Reset. False when there are
    // none or an odd number (a vertex exactly on the nudged line).
    bool Collect(double scanY, std::vector<TCrossing>& out);

private:
    struct TEdge {
        double x;
        double top;
        double bottom;
        double topX;
        double slope;
        int32_t winding;
    };
    static void SortByX(std::vector<TEdge>& edges);

    // All edges by their top, and the next one not yet met.
    std::vector<TEdge> m_edges;
    size_t m_next = 0;
    // The edges the last scan line met, by x; and scratch for merging in
    // the edges a new scan line reaches.
    std::vector<TEdge> m_active;
    std::vector<TEdge> m_entering;
    std::vector<TEdge> m_merged;
    double m_minX = 0.0;
    double m_maxX = 0.0;
};

} // namespace kiln
