#include "image/CImage32.h"

#include <cmath>

#include "image/CPolySides.h"
#include "image/PolyEdgeTable.h"
#include "image/TPolyFillOption.h"
#include "image/TPolyScan.h"
#include "util/CVector2.h"

// Polygon fills of the 32-bit image: the entry points that build the edge
// table from contours, and the row driver that walks the rows down the
// active edges.

namespace kiln {

namespace {

using poly_detail::BuildEdgeTable;
using poly_detail::Contour;

int FillContours(CImage32& image, const Contour* const* contours, size_t count, bool nonZero, uint32_t colour,
    uint8_t opacity, TPolyFillOption& option)
{
    CPolySides table;
    int32_t first;
    int32_t last;
    if (!BuildEdgeTable(table, contours, count, false, image.height, first, last))
        return 0;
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
