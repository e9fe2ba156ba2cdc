#include "image/PointInPolygon.h"

#include "image/CPolySides.h"
#include "image/TPolyScan.h"

namespace kiln {

bool PointInPolygon(const std::vector<CVector2<double>>& contour, int32_t x, int32_t y)
{
    const size_t n = contour.size();
    if (n < 3)
        return false;
    TPolyScan scan;
    for (size_t i = 0; i < n; ++i)
        scan.band.AddSide(&contour[i], &contour[i + 1 < n ? i + 1 : 0]);
    scan.band.Prepare();
    if (!scan.Collect(0, scan.band, y))
        return false;
    const std::vector<TCrossing>& list = scan.crossings[0];
    for (size_t k = 0; k + 1 < list.size(); k += 2) {
        if (list[k].x <= x && x <= list[k + 1].x)
            return true;
    }
    return false;
}

} // namespace kiln
