/*
 * Builds an edge table from the contour, collects its crossings with row y and looks for x within
 * one of their even-odd pairs.
 */
#include "image/PointInPolygon.h"

#include <limits>

#include "image/CActiveEdgeList.h"
#include "image/CPolySides.h"

namespace kiln {

bool PointInPolygon(const std::vector<CVector2<double>>& contour, int32_t x, int32_t y)
{
    const size_t n = contour.size();
    if (n < 3)
        return false;
    CPolySides sides;
    // The last point joins back to the first: with n = 4, side 3 runs from point 3 to point 0.
    for (size_t i = 0; i < n; ++i)
        sides.AddSide(&contour[i], &contour[i + 1 < n ? i + 1 : 0]);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    CActiveEdgeList edges;
    edges.Reset(sides, -kInf, kInf);
    std::vector<TCrossing> list;
    if (!edges.Collect(y, list))
        return false;
    for (size_t k = 0; k + 1 < list.size(); k += 2) {
        if (list[k].x <= x && x <= list[k + 1].x)
            return true;
    }
    return false;
}

} // namespace kiln
