#include "image/TilePolygonFill.h"

#include <algorithm>

#include "image/BitRows.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CPolySides.h"
#include "image/PixelKernels.h"
#include "image/PolyEdgeTable.h"
#include "image/PolySpans.h"
#include "image/RowOps.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "image/TPolyFillOption.h"
#include "image/TPolyScan.h"

// The polygon fills of the tiled images. They share the scan converter of
// the plain image's fills (the active edge list, the span rules and the
// sub-row marks); what differs is where a row lives: each row of the
// target is read into its row buffer over the columns its spans touch,
// changed there and written back, so empty tiles stay absent.

namespace kiln {

namespace {

using namespace poly_detail;

// How one depth writes into its row buffer: a span of the one-sample rows
// (already cut to 0..width), a pixel of the sub-row sampling at strength k,
// and a run of pixels covered in all four sub-rows (strength = alpha).
struct TPaint32 {
    uint32_t colour;
    uint8_t alpha;

    void Span(uint32_t* row, int32_t width, double x0, double x1, bool antialias) const
    {
        if (antialias) {
            const TFillInfo32 fill { 3, alpha, colour };
            FillSpanAA32(&fill, row, width, x0, x1);
            return;
        }
        const TPixelRun run = RoundedRun(x0, x1);
        int32_t a = run.a, b = run.last;
        if (alpha != 0 && ClipRunToImage(a, b, width))
            PaintOverColourRun32(row + a, b - a + 1, colour, alpha);
    }
    void Pixel(uint32_t* row, int32_t x, int k) const
    {
        if (k != 0)
            PaintOver(&row[x], &colour, k);
    }
    void Run(uint32_t* row, int32_t from, int32_t to) const
    {
        if (alpha != 0)
            PaintOverColourRun32(row + from, to - from + 1, colour, alpha);
    }
};

struct TPaint8 {
    uint8_t value;
    uint8_t alpha;

    void Span(uint8_t* row, int32_t width, double x0, double x1, bool antialias) const
    {
        TFillInfo8 fill { 3, alpha, value };
        if (antialias) {
            FillSpanAA8(&fill, row, width, x0, x1);
            return;
        }
        const TPixelRun run = RoundedRun(x0, x1);
        int32_t a = run.a, b = run.last;
        if (ClipRunToImage(a, b, width))
            FillSpan8(&fill, row, a, b - a + 1);
    }
    void Pixel(uint8_t* row, int32_t x, int k) const { Blend8(&row[x], &value, k); }
    void Run(uint8_t* row, int32_t from, int32_t to) const
    {
        const TFillInfo8 fill { 3, alpha, value };
        FillSpan8(&fill, row, from, to - from + 1);
    }
};

// The bit spans ignore the strength: a bit is either written or not.
struct TPaint1 {
    bool bit;
    uint8_t alpha;

    void Span(uint8_t* row, int32_t width, double x0, double x1, bool antialias) const
    {
        TFillInfo1 fill;
        fill.op = 3;
        fill.value = bit;
        if (antialias) {
            FillSpan1Range(&fill, row, width, x0, x1);
            return;
        }
        const TPixelRun run = RoundedRun(x0, x1);
        int32_t a = run.a, b = run.last;
        if (ClipRunToImage(a, b, width))
            FillSpan1(&fill, row, a, b - a + 1);
    }
    void Pixel(uint8_t* row, int32_t x, int k) const
    {
        if (k >= 128)
            SetBit(row, x, bit);
    }
    void Run(uint8_t* row, int32_t from, int32_t to) const
    {
        if (alpha >= 128)
            FillBitRun(row, from, to - from + 1, bit, kBitReplace);
    }
};

// One row sampled once, at y itself: spans cut to the row.
template <bool nonZero, class Tile, class Paint>
void ScanRow(Tile& target, TPolyScan& scan, int32_t y, const Paint& paint, TPolyFillOption& option)
{
    if (!scan.Collect(0, y))
        return;
    const std::vector<TCrossing>& list = scan.crossings[0];
    const int32_t width = target.Width();
    // The crossings are sorted, so the first and last bound every span.
    const int32_t from = std::max(static_cast<int32_t>(list.front().x) - 1, 0);
    const int32_t to = std::min(static_cast<int32_t>(list.back().x) + 1, width - 1);
    if (from > to)
        return;
    auto* row = target.RowBuffer();
    target.ReadRow(row, from, y, to - from + 1);
    const bool antialias = option.antialias != 0;
    TRowBounds bounds;
    ForEachSpan<nonZero>(list, [&](double x0, double x1) {
        x0 = std::max(x0, 0.0);
        x1 = std::min(x1, static_cast<double>(width));
        paint.Span(row, width, x0, x1, antialias);
        bounds.AddSpan(x0, x1);
    });
    target.WriteRow(row, from, y, to - from + 1);
    bounds.AddTo(option.bounds, y);
}

// One row sampled on four sub-rows. Unlike the one-sample rows, a sub-row
// with an odd crossing count still draws: the even-odd rule drops the last
// crossing, the non-zero rule walks every neighbouring pair.
template <bool nonZero, class Tile, class Paint>
void ScanSubRows(Tile& target, TPolyScan& scan, int32_t y, const Paint& paint, TPolyFillOption& option)
{
    for (int32_t s = 0; s < 4; ++s)
        scan.Collect(s, y + (s + 0.5) * 0.25);
    const int32_t width = target.Width();
    TSpanMarks marks { scan, width, option.antialias != 0, {} };
    TRowBounds bounds;
    const bool any = MarkSubRows<nonZero>(scan, marks, paint.alpha, [&](double x0, double x1) { bounds.AddSpan(x0, x1); });
    bounds.AddTo(option.bounds, y);
    if (!any)
        return;
    const TColumnRange& columns = marks.columns;
    uint8_t* cover[4];
    for (int32_t s = 0; s < 4; ++s)
        cover[s] = scan.coverage.PixelPtr(0, s);
    auto* row = target.RowBuffer();
    const int32_t n = columns.max - columns.min + 1;
    target.ReadRow(row, columns.min, y, n);
    WalkRuns(
        columns.min, columns.max, scan.fullRow,
        [&](int32_t from, int32_t to) {
            for (int32_t x = from; x <= to; ++x) {
                const int k = (cover[0][x] + cover[1][x] + cover[2][x] + cover[3][x]) >> 2;
                cover[0][x] = cover[1][x] = cover[2][x] = cover[3][x] = 0;
                paint.Pixel(row, x, k);
            }
        },
        [&](int32_t from, int32_t to) { paint.Run(row, from, to); });
    target.WriteRow(row, columns.min, y, n);
    option.bounds.AddPoint(columns.min, y);
    option.bounds.AddPoint(columns.max, y);
}

template <bool nonZero, class Tile, class Paint>
bool ScanRows(Tile& target, const CPolySides& sides, const Paint& paint, TPolyFillOption& option, int32_t first,
    int32_t last)
{
    // Rows outside the target draw nothing; cutting the range first keeps
    // far-off rows from costing a loop.
    first = std::max(first, 0);
    last = std::min(last, target.Height() - 1);
    if (first > last || target.Width() < 1)
        return false;
    TPolyScan scan;
    if (!scan.coverage.Resize(target.Width(), 4))
        return false;
    scan.coverage.Fill(0);
    // One pixel beyond the target on either side: changes no pixel and
    // keeps every conversion to int defined and every loop bounded.
    scan.edges.Reset(sides, -1.0, target.Width() + 1.0);
    for (int32_t y = first; y <= last; ++y) {
        if (option.skipOddRows && (y & 1) != 0)
            continue;
        if (option.supersample)
            ScanSubRows<nonZero>(target, scan, y, paint, option);
        else
            ScanRow<nonZero>(target, scan, y, paint, option);
    }
    return true;
}

template <bool nonZero, class Tile, class Paint>
bool FillTile(Tile& target, const Contour* const* contours, size_t count, const Paint& paint, TPolyFillOption& option)
{
    CPolySides table;
    int32_t first;
    int32_t last;
    if (!BuildEdgeTable(table, contours, count, !nonZero, target.Height(), first, last))
        return false;
    return ScanRows<nonZero>(target, table, paint, option, first, last);
}

template <class Tile, class Paint>
bool FillPolygonTile(Tile& target, const TContour& points, const Paint& paint, TPolyFillOption& option)
{
    const Contour* list[1] = { &points };
    return FillTile<true>(target, list, 1, paint, option);
}

template <class Tile, class Paint>
bool FillContoursTile(Tile& target, const std::vector<TContour>& contours, const Paint& paint, TPolyFillOption& option)
{
    std::vector<const Contour*> list;
    list.reserve(contours.size());
    for (const TContour& c : contours)
        list.push_back(&c);
    return FillTile<false>(target, list.data(), list.size(), paint, option);
}

} // namespace

bool FillPolygonTile32(CImageTile32& target, const TContour& points, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option)
{
    return FillPolygonTile(target, points, TPaint32 { colour, alpha }, option);
}

bool FillPolygonTile8(CImageTile8& target, const TContour& points, uint8_t value, uint8_t alpha,
    TPolyFillOption& option)
{
    return FillPolygonTile(target, points, TPaint8 { value, alpha }, option);
}

bool FillPolygonTile1(CImageTile1& target, const TContour& points, uint8_t bit, uint8_t alpha,
    TPolyFillOption& option)
{
    return FillPolygonTile(target, points, TPaint1 { (bit & 1) != 0, alpha }, option);
}

bool FillContoursTile32(CImageTile32& target, const std::vector<TContour>& contours, uint32_t colour,
    uint8_t alpha, TPolyFillOption& option)
{
    return FillContoursTile(target, contours, TPaint32 { colour, alpha }, option);
}

bool FillContoursTile8(CImageTile8& target, const std::vector<TContour>& contours, uint8_t value, uint8_t alpha,
    TPolyFillOption& option)
{
    return FillContoursTile(target, contours, TPaint8 { value, alpha }, option);
}

bool FillContoursTile1(CImageTile1& target, const std::vector<TContour>& contours, uint8_t bit, uint8_t alpha,
    TPolyFillOption& option)
{
    return FillContoursTile(target, contours, TPaint1 { (bit & 1) != 0, alpha }, option);
}

bool ScanPolygonTile32(CImageTile32& target, const CPolySides& sides, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<true>(target, sides, TPaint32 { colour, alpha }, option, first, last);
}

bool ScanPolygonTile8(CImageTile8& target, const CPolySides& sides, uint8_t value, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<true>(target, sides, TPaint8 { value, alpha }, option, first, last);
}

bool ScanPolygonTile1(CImageTile1& target, const CPolySides& sides, uint8_t bit, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<true>(target, sides, TPaint1 { (bit & 1) != 0, alpha }, option, first, last);
}

bool ScanContoursTile32(CImageTile32& target, const CPolySides& sides, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<false>(target, sides, TPaint32 { colour, alpha }, option, first, last);
}

bool ScanContoursTile8(CImageTile8& target, const CPolySides& sides, uint8_t value, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<false>(target, sides, TPaint8 { value, alpha }, option, first, last);
}

bool ScanContoursTile1(CImageTile1& target, const CPolySides& sides, uint8_t bit, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<false>(target, sides, TPaint1 { (bit & 1) != 0, alpha }, option, first, last);
}

} // namespace kiln
