#include "image/PolyEdgeTable.h"

#include <cmath>

#include "image/CPolySides.h"
#include "util/SafeTrunc.h"

namespace kiln::poly_detail {

namespace {

// Rows far outside any image; a truncated y is limited to this before it
// becomes an int, so that ymin - 1 and ymax + 1 stay defined.
constexpr int32_t kFarRow = 1 << 30;

// Checks the contours and finds the rows they span.
bool ContourRows(const Contour* const* contours, size_t count, bool skipShort, int32_t& ymin, int32_t& ymax)
{
    double lo = 0.0;
    double hi = 0.0;
    bool first = true;
    for (size_t c = 0; c < count; ++c) {
        const Contour& points = *contours[c];
        if (points.size() < 3) {
            if (skipShort)
                continue;
            return false;
        }
        for (const CVector2<double>& p : points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
            if (first || p.y < lo)
                lo = p.y;
            if (first || p.y > hi)
                hi = p.y;
            first = false;
        }
    }
    if (first)
        return false;
    ymin = ClampedTrunc<int32_t>(lo, -kFarRow, kFarRow);
    ymax = ClampedTrunc<int32_t>(hi, -kFarRow, kFarRow);
    return true;
}

// Every edge of the contour (last point back to the first), but those
// lying wholly above or wholly below the image.
void AddContourSides(CPolySides& table, const Contour& points, int32_t height)
{
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const CVector2<double>& a = points[i];
        const CVector2<double>& b = points[i + 1 < n ? i + 1 : 0];
        if ((a.y < 0 && b.y < 0) || (a.y > height && b.y > height))
            continue;
        table.AddSide(&a, &b);
    }
}

} // namespace

bool BuildEdgeTable(CPolySides& table, const Contour* const* contours, size_t count, bool skipShort, int32_t height,
    int32_t& first, int32_t& last)
{
    int32_t ymin;
    int32_t ymax;
    if (!ContourRows(contours, count, skipShort, ymin, ymax))
        return false;
    size_t points = 0;
    for (size_t c = 0; c < count; ++c)
        points += contours[c]->size();
    table.sides.reserve(table.sides.size() + points);
    for (size_t c = 0; c < count; ++c) {
        if (contours[c]->size() >= 3)
            AddContourSides(table, *contours[c], height);
    }
    first = ymin - 1;
    if (first < 0)
        first = 0;
    last = ymax + 1;
    if (first >= height || last < 0)
        return false;
    if (last > height - 1)
        last = height - 1;
    return true;
}

} // namespace kiln::poly_detail
