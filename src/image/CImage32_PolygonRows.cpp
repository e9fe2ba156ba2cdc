#include "image/CImage32.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "image/AntialiasedSpan.h"
#include "image/CFiller.h"
#include "image/ImageClip.h"
#include "image/PixelKernels.h"
#include "image/PolySpans.h"
#include "image/RowOps.h"
#include "image/TPolyFillOption.h"
#include "image/TPolyScan.h"

// The row workers of the polygon fills and the fill-style spans. Crossings
// reach here clamped to one pixel beyond the image on either side, so every
// conversion to int below is defined and every loop is bounded by the
// width.

namespace kiln {

namespace {

using namespace poly_detail;

// Calls draw(start, n, colours) over columns from..to a chunk at a time,
// colours[i] being the source colour of column start + i: the fill style's
// colours, or the plain colour without one. The chunks sit on the stack, so
// rows allocate nothing, and each chunk's loop is a plain loop.
constexpr int32_t kColourChunk = 256;

template <typename Draw>
void ForColourChunks(const CFiller* filler, uint32_t colour, int32_t from, int32_t to, int32_t y, Draw draw)
{
    uint32_t colours[kColourChunk];
    if (!filler)
        std::fill_n(colours, std::min(kColourChunk, to - from + 1), colour);
    for (int32_t start = from; start <= to; start += kColourChunk) {
        const int32_t n = std::min(kColourChunk, to - start + 1);
        if (filler)
            filler->GetColorRun(start, y, n, colours);
        draw(start, n, colours);
    }
}

// True when the rows without anti-aliasing may store the colour.
bool StoresPlainly(uint32_t colour, uint8_t opacity, const TPolyFillOption& option)
{
    return opacity == 255 && (colour >> 24) == 255 && !option.antialias && !option.filler;
}

// An opaque colour at full opacity without anti-aliasing or a fill style:
// every span is a plain store of its rounded run, as PaintHLine would make
// it. A spiky outline gives thousands of spans of a pixel or two per row, so
// the short ones are stored here without the calls PaintHLine costs, and
// the row's bounds come from its outermost spans alone (the spans arrive
// in order of x, so those two reach furthest).
constexpr int32_t kShortRun = 16;

template <bool nonZero>
void StoreRoundedSpans(
    const std::vector<TCrossing>& list, uint32_t* row, int32_t width, uint32_t colour, TRowBounds& bounds)
{
    bool any = false;
    double lo = 0.0;
    double hi = 0.0;
    ForEachSpan<nonZero>(list, [&](double x0, double x1) {
        lo = any ? lo : x0;
        hi = x1;
        any = true;
        const TPixelRun run = RoundedRun(x0, x1);
        const int32_t a = std::max(run.a, 0);
        const int32_t b = std::min(run.last, width - 1);
        if (b - a >= kShortRun) {
            PaintRun32(row + a, b - a + 1, colour, 255);
            return;
        }
        for (int32_t x = a; x <= b; ++x)
            row[x] = colour;
    });
    if (any)
        bounds.AddClampedSpan(lo, hi, width);
}

} // namespace

void CImage32::FillScanRow(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option)
{
    if (!scan.Collect(0, y + 0.5))
        return;
    TRowBounds bounds;
    if (StoresPlainly(colour, opacity, option)) {
        StoreRoundedSpans<false>(scan.crossings[0], At(0, y), width, colour, bounds);
        bounds.AddTo(option.bounds, y);
        return;
    }
    ForEachSpan<false>(scan.crossings[0], [&](double x0, double x1) {
        if (option.antialias) {
            if (option.filler)
                FillerSpanAA(x0, x1, y, *option.filler, opacity);
            else
                FillSpanAA(x0, x1, y, colour, opacity);
        } else {
            const TPixelRun run = RoundedRun(x0, x1);
            if (option.filler)
                FillerHLine(run.a, run.last, y, *option.filler, opacity);
            else
                PaintHLine(run.a, run.last, y, colour, opacity);
        }
        bounds.AddClampedSpan(x0, x1, width);
    });
    bounds.AddTo(option.bounds, y);
}

void CImage32::FillScanRowNonZero(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option)
{
    if (!scan.Collect(0, y + 0.5))
        return;
    const std::vector<TCrossing>& list = scan.crossings[0];
    TSpanMarks marks { scan, width, option.antialias != 0, {} };
    TRowBounds bounds;
    if (StoresPlainly(colour, opacity, option)) {
        StoreRoundedSpans<true>(list, At(0, y), width, colour, bounds);
        bounds.AddTo(option.bounds, y);
        return;
    }
    scan.full[0].clear();
    ForEachSpan<true>(list, [&](double x0, double x1) {
        if (opacity == 255) {
            marks.columns.Track(x0, x1);
            if (option.filler) {
                const int32_t from = std::max(static_cast<int32_t>(x0), 0);
                const int32_t to = std::min(static_cast<int32_t>(std::floor(x1)), width - 1);
                uint32_t* row = At(0, y);
                ForColourChunks(option.filler, colour, from, to, y,
                    [&](int32_t start, int32_t n, const uint32_t* c) { PaintOverRun32(row + start, c, n, 255); });
            } else if (option.antialias) {
                FillSpanAA(x0, x1, y, colour, opacity);
            } else {
                const TPixelRun run = RoundedRun(x0, x1);
                PaintHLine(run.a, run.last, y, colour, opacity);
            }
        } else {
            marks.AddFull(0, x0, x1);
        }
        bounds.AddClampedSpan(x0, x1, width);
    });
    bounds.AddTo(option.bounds, y);
    TColumnRange& columns = marks.columns;
    if (opacity == 255 || !columns.Clamp(width))
        return;
    std::vector<TColumnRun>& full = scan.full[0];
    MergeRuns(full);
    ForEachSpan<true>(list, [&](double x0, double x1) { marks.Cover(0, x0, x1, opacity, full); });
    uint8_t* cover = scan.coverage.PixelPtr(0, 0);
    uint32_t* row = At(0, y);
    WalkRuns(
        columns.min, columns.max, full,
        [&](int32_t from, int32_t to) {
            ForColourChunks(option.filler, colour, from, to, y, [&](int32_t start, int32_t n, const uint32_t* c) {
                for (int32_t i = 0; i < n; ++i)
                    BlendOver(&row[start + i], &c[i], cover[start + i]);
                std::fill_n(cover + start, n, 0);
            });
        },
        [&](int32_t from, int32_t to) {
            if (opacity == 0)
                return;
            ForColourChunks(option.filler, colour, from, to, y,
                [&](int32_t start, int32_t n, const uint32_t* c) { BlendOverRun32(row + start, c, n, opacity); });
        });
}

template <bool nonZero>
void CImage32::FillScanRowSubRows(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option)
{
    // All four sub-rows are checked before anything is drawn, so an odd one
    // leaves the whole row alone.
    for (int32_t s = 0; s < 4; ++s) {
        if (!scan.Collect(s, y + (s + 0.5) * 0.25) && !scan.crossings[s].empty())
            return;
    }
    TSpanMarks marks { scan, width, option.antialias != 0, {} };
    TRowBounds bounds;
    const bool any = MarkSubRows<nonZero>(scan, marks, opacity, [&](double x0, double x1) {
        // Unclamped, unlike the one-sample rows.
        if (nonZero)
            bounds.AddSpan(x0, x1);
    });
    bounds.AddTo(option.bounds, y);
    if (!any)
        return;
    TColumnRange& columns = marks.columns;
    const std::vector<TColumnRun>& full = scan.fullRow;
    uint8_t* cover[4];
    for (int32_t s = 0; s < 4; ++s)
        cover[s] = scan.coverage.PixelPtr(0, s);
    uint32_t* row = At(0, y);
    WalkRuns(
        columns.min, columns.max, full,
        [&](int32_t from, int32_t to) {
            ForColourChunks(option.filler, colour, from, to, y, [&](int32_t start, int32_t n, const uint32_t* c) {
                uint8_t k[kColourChunk];
                for (int32_t i = 0; i < n; ++i)
                    k[i] = static_cast<uint8_t>(
                        (cover[0][start + i] + cover[1][start + i] + cover[2][start + i] + cover[3][start + i]) >> 2);
                for (int32_t s = 0; s < 4; ++s)
                    std::fill_n(cover[s] + start, n, 0);
                for (int32_t i = 0; i < n; ++i) {
                    // Columns between spans are not covered; left alone, a
                    // transparent pixel keeps its value instead of taking
                    // the colour at alpha 0.
                    if (k[i] != 0)
                        PaintOver(&row[start + i], &c[i], k[i]);
                }
            });
        },
        [&](int32_t from, int32_t to) {
            // Covered in all four sub-rows: the coverage is the opacity.
            if (opacity == 0)
                return;
            if (!option.filler) {
                PaintOverColourRun32(row + from, to + 1 - from, colour, opacity);
                return;
            }
            ForColourChunks(option.filler, colour, from, to, y,
                [&](int32_t start, int32_t n, const uint32_t* c) { PaintOverRun32(row + start, c, n, opacity); });
        });
    option.bounds.AddPoint(columns.min, y);
    option.bounds.AddPoint(columns.max, y);
}

void CImage32::FillScanRowAA(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option)
{
    FillScanRowSubRows<false>(scan, y, colour, opacity, option);
}

void CImage32::FillScanRowAANonZero(
    TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option)
{
    FillScanRowSubRows<true>(scan, y, colour, opacity, option);
}

bool CImage32::FillerHLine(int32_t x0, int32_t x1, int32_t y, const CFiller& filler, uint8_t opacity)
{
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(height) || !ClipRunToImage(x0, x1, width))
        return false;
    uint32_t* row = At(0, y);
    ForColourChunks(&filler, 0, x0, x1, y,
        [&](int32_t start, int32_t n, const uint32_t* c) { BlendOverRun32(row + start, c, n, opacity); });
    return true;
}

bool CImage32::FillerSpanAA(double x0, double x1, int32_t y, const CFiller& filler, uint8_t opacity)
{
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(height))
        return false;
    uint32_t* row = At(0, y);
    return ForEachSpanPart(
        width, x0, x1,
        [&](int32_t x, int w, bool single) {
            const uint32_t c = filler.GetColor(x, y);
            if (single)
                PaintPixel(x, y, c, static_cast<uint8_t>(opacity * w / 255));
            else
                BlendOver(&row[x], &c, opacity * w / 255);
        },
        [&](int32_t x, int32_t count) {
            ForColourChunks(&filler, 0, x, x + count - 1, y,
                [&](int32_t start, int32_t n, const uint32_t* c) { BlendOverRun32(row + start, c, n, opacity); });
        });
}

} // namespace kiln
