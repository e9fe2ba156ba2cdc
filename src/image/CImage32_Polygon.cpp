#include "image/CImage32.h"

#include <cmath>

#include "image/CPolySides.h"
#include "util/SafeTrunc.h"
#include "image/TPolyFillOption.h"
#include "image/TPolyScan.h"
#include "util/CVector2.h"

// Polygon fills of the 32-bit image: the entry points that build the edge
// table from contours, and the row driver that walks the rows down the
// active edges.

namespace kiln {

namespace {

using Contour = std::vector<CVector2<double>>;

// Rows far outside any image; a truncated y is limited to this before it
// becomes an int, so that ymin - 1 and ymax + 1 stay defined.
constexpr int32_t kFarRow = 1 << 30;

// Checks the contours and finds the rows they span; false for a contour of
// fewer than 3 points or with a point that is not a finite number (it would
// give no sensible crossing and could not be converted to a row).
bool ContourRows(const Contour* const* contours, size_t count, int32_t& ymin, int32_t& ymax)
{
    if (count == 0)
        return false;
    double lo = 0.0;
    double hi = 0.0;
    bool first = true;
    for (size_t c = 0; c < count; ++c) {
        const Contour& points = *contours[c];
        if (points.size() < 3)
            return false;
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
    ymin = ClampedTrunc<int32_t>(lo, -kFarRow, kFarRow);
    ymax = ClampedTrunc<int32_t>(hi, -kFarRow, kFarRow);
    return true;
}

// Every edge of the contours (last point back to the first), but those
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

int FillContours(CImage32& image, const Contour* const* contours, size_t count, bool nonZero, uint32_t colour,
    uint8_t opacity, TPolyFillOption& option)
{
    int32_t ymin;
    int32_t ymax;
    if (!ContourRows(contours, count, ymin, ymax))
        return 0;
    CPolySides table;
    size_t points = 0;
    for (size_t c = 0; c < count; ++c)
        points += contours[c]->size();
    table.sides.reserve(points);
    for (size_t c = 0; c < count; ++c)
        AddContourSides(table, *contours[c], image.height);
    int32_t first = ymin - 1;
    if (first < 0)
        first = 0;
    int32_t last = ymax + 1;
    if (first >= image.height || last < 0)
        return 0;
    if (last > image.height - 1)
        last = image.height - 1;
    return nonZero ? image.FillPolySidesNonZero(table, colour, opacity, option, first, last)
                   : image.FillPolySides(table, colour, opacity, option, first, last);
}

} // namespace

int CImage32::FillPolygon(const Contour& contour, uint32_t colour, uint8_t opacity, TPolyFillOption& option)
{
    const Contour* list[1] = { &contour };
    return FillContours(*this, list, 1, false, colour, opacity, option);
}

int CImage32::FillPolygons(
    const std::vector<Contour>& contours, uint32_t colour, uint8_t opacity, TPolyFillOption& option)
{
    std::vector<const Contour*> list;
    list.reserve(contours.size());
    for (const Contour& c : contours)
        list.push_back(&c);
    return FillContours(*this, list.data(), list.size(), false, colour, opacity, option);
}

int CImage32::FillPolygonNonZero(const Contour& contour, uint32_t colour, uint8_t opacity, TPolyFillOption& option)
{
    const Contour* list[1] = { &contour };
    return FillContours(*this, list, 1, true, colour, opacity, option);
}

int CImage32::FillPolySides(
    const CPolySides& sides, uint32_t colour, uint8_t opacity, TPolyFillOption& option, int32_t first, int32_t last)
{
    return FillPolySidesRows(sides, colour, opacity, option, first, last, false);
}

int CImage32::FillPolySidesNonZero(
    const CPolySides& sides, uint32_t colour, uint8_t opacity, TPolyFillOption& option, int32_t first, int32_t last)
{
    return FillPolySidesRows(sides, colour, opacity, option, first, last, true);
}

int CImage32::FillPolySidesRows(const CPolySides& sides, uint32_t colour, uint8_t opacity, TPolyFillOption& option,
    int32_t first, int32_t last, bool nonZero)
{
    // Rows outside the image draw nothing; cutting the range first keeps a
    // caller's far-off rows from costing a loop.
    if (first < 0)
        first = 0;
    if (last > height - 1)
        last = height - 1;
    if (first > last || !m_pixels)
        return 1;
    TPolyScan scan;
    if (!scan.coverage.Resize(width, 4))
        return 1;
    scan.coverage.Fill(0);
    // One pixel beyond the image on either side: changes no pixel and keeps
    // every conversion to int defined and every loop bounded.
    scan.edges.Reset(sides, -1.0, width + 1.0);
    for (int32_t y = first; y <= last; ++y) {
        if (option.skipOddRows && (y & 1) != 0)
            continue;
        if (option.supersample) {
            if (nonZero)
                FillScanRowAANonZero(scan, y, colour, opacity, option);
            else
                FillScanRowAA(scan, y, colour, opacity, option);
        } else {
            if (nonZero)
                FillScanRowNonZero(scan, y, colour, opacity, option);
            else
                FillScanRow(scan, y, colour, opacity, option);
        }
    }
    return 1;
}

} // namespace kiln
