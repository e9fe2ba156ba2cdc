#include "image/TPolyScan.h"

#include <algorithm>

namespace kiln {

bool TPolyScan::Collect(int32_t s, const CPolySides& edges, double scanY)
{
    std::vector<TCrossing>& list = crossings[s];
    list.clear();
    const int32_t n = edges.GetCount();
    for (int32_t i = 0; i < n; ++i) {
        double x;
        if (!edges.CrossingX(i, scanY, x))
            continue;
        if (!(x >= minX))
            x = minX;
        else if (x > maxX)
            x = maxX;
        list.push_back(TCrossing { x, edges.sides[static_cast<size_t>(i)].down ? 1 : -1 });
    }
    if (list.empty() || (list.size() & 1) != 0)
        return false;
    // Equal x may come in any order: the pair between them is empty and is
    // skipped, and the winding beyond them is the same either way.
    std::sort(list.begin(), list.end(), [](const TCrossing& a, const TCrossing& b) { return a.x < b.x; });
    return true;
}

} // namespace kiln
