#include "image/CImage32.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "image/AntialiasedSpan.h"
#include "image/CFiller.h"
#include "image/ImageClip.h"
#include "image/PixelKernels.h"
#include "image/RowOps.h"
#include "image/TPolyFillOption.h"
#include "image/TPolyScan.h"

// The row workers of the polygon fills and the fill-style spans. Crossings
// reach here clamped to one pixel beyond the image on either side, so every
// conversion to int below is defined and every loop is bounded by the
// width.

namespace kiln {

namespace {

constexpr double kNoSpan = -999.9;

// The pixel run a..a+n of a span without anti-aliasing: its ends rounded,
// never fewer than one pixel.
struct TPixelRun {
    int32_t a;
    int32_t last;
};

TPixelRun RoundedRun(double x0, double x1)
{
    const int32_t a = static_cast<int32_t>(x0 + 0.5);
    const int32_t b = static_cast<int32_t>(x1 + 0.5);
    int32_t n = b - a;
    if (n > 0)
        --n;
    return TPixelRun { a, a + n };
}

// The columns a row adds to the fill's bounds: floor(x0) and ceil(x1) of
// every span. They all lie on one row, so adding only the outermost two to
// the bounds at the end of the row grows it just as much.
struct TRowBounds {
    bool any = false;
    int32_t lo = 0;
    int32_t hi = 0;

    void Add(int32_t x)
    {
        lo = !any || x < lo ? x : lo;
        hi = !any || x > hi ? x : hi;
        any = true;
    }
    // floor and ceil by truncation: crossings lie within a pixel of the
    // image, and the baseline processor has no rounding instruction.
    void AddSpan(double x0, double x1)
    {
        const int32_t t0 = static_cast<int32_t>(x0);
        const int32_t t1 = static_cast<int32_t>(x1);
        Add(t0 - (x0 < t0));
        Add(t1 + (x1 > t1));
    }
    void AddClampedSpan(double x0, double x1, int32_t width)
    {
        AddSpan(x0 < 0.0 ? 0.0 : x0, x1 > width ? width : x1);
    }
    void AddTo(NRECT& bounds, int32_t y) const
    {
        if (!any)
            return;
        bounds.AddPoint(lo, y);
        bounds.AddPoint(hi, y);
    }
};

// The columns a row has drawn into its coverage rows: the first span sets
// them, later spans widen them.
struct TColumnRange {
    bool any = false;
    int32_t min = 0;
    int32_t max = 0;

    void Track(double x0, double x1)
    {
        if (!any) {
            any = true;
            min = static_cast<int32_t>(x0);
            max = static_cast<int32_t>(x1);
            return;
        }
        if (min > x0)
            min = static_cast<int32_t>(x0);
        if (max < x1)
            max = static_cast<int32_t>(x1);
    }
    // A rounded run may reach a column beyond the truncated ends.
    void Widen(const TPixelRun& run)
    {
        min = run.a < min ? run.a : min;
        max = run.last > max ? run.last : max;
    }
    bool Clamp(int32_t width)
    {
        min = min < 0 ? 0 : min;
        max = max > width - 1 ? width - 1 : max;
        return any && min <= max;
    }
};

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

// The non-zero rule's touching spans: a span starting exactly where the
// previous one ended starts at that pixel's left edge instead.
double JoinStart(double x0, double& prev, double x1)
{
    if (x0 == prev)
        x0 = std::trunc(x0);
    prev = x1;
    return x0;
}

// Calls span(x0, x1) for every span of a sorted crossing list: the pairs
// (0, 1), (2, 3), ... under the even-odd rule, every gap with a non-zero
// winding number under the other. Spans of no width are skipped.
template <bool nonZero, typename Span> void ForEachSpan(const std::vector<TCrossing>& list, Span span)
{
    if (!nonZero) {
        for (size_t k = 0; k + 1 < list.size(); k += 2) {
            if (list[k].x != list[k + 1].x)
                span(list[k].x, list[k + 1].x);
        }
        return;
    }
    double prev = kNoSpan;
    int32_t winding = 0;
    for (size_t l = 0; l + 1 < list.size(); ++l) {
        winding += list[l].winding;
        if (list[l].x == list[l + 1].x || winding == 0)
            continue;
        const double x1 = list[l + 1].x;
        span(JoinStart(list[l].x, prev, x1), x1);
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
void StoreRoundedSpans(const std::vector<TCrossing>& list, uint32_t* row, int32_t width, uint32_t colour, TRowBounds& bounds)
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

// Where a row's spans leave their marks. A sub-row's fully covered columns
// hold exactly the opacity in its coverage row, so columns covered fully in
// every sub-row of the row need no coverage at all: they go to the row
// operations as runs. Only the other columns are written into the coverage
// rows and composited pixel by pixel, as the plain rule does.
struct TSpanMarks {
    TPolyScan& scan;
    int32_t width;
    bool antialias;
    TColumnRange columns;

    // The columns span x0..x1 covers fully, into the runs of sub-row s.
    void AddFull(int32_t s, double x0, double x1)
    {
        columns.Track(x0, x1);
        int32_t from, to;
        if (antialias) {
            if (SpanInterior(width, x0, x1, from, to))
                scan.full[s].push_back(TColumnRun { from, to });
            return;
        }
        const TPixelRun run = RoundedRun(x0, x1);
        columns.Widen(run);
        from = std::max(run.a, 0);
        to = std::min(run.last, width - 1) + 1;
        if (from < to)
            scan.full[s].push_back(TColumnRun { from, to });
    }

    // Span x0..x1 into coverage row s with the opacity as the value, but
    // the columns in `skip`.
    void Cover(int32_t s, double x0, double x1, uint8_t v, const std::vector<TColumnRun>& skip)
    {
        uint8_t* row = scan.coverage.PixelPtr(0, s);
        if (antialias) {
            ForEachSpanPart(
                width, x0, x1, [&](int32_t x, int w, bool single) { MixSpanEnd8(row[x], v, w, single); },
                [&](int32_t x, int32_t count) { FillExcept(row, x, x + count, v, skip); });
            return;
        }
        const TPixelRun run = RoundedRun(x0, x1);
        int32_t a = run.a, b = run.last;
        if (ClipRunToImage(a, b, width))
            FillExcept(row, a, b + 1, v, skip);
    }
};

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
                ForColourChunks(option.filler, colour, from, to, y, [&](int32_t start, int32_t n, const uint32_t* c) {
                    PaintOverRun32(row + start, c, n, 255);
                });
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
            ForColourChunks(option.filler, colour, from, to, y, [&](int32_t start, int32_t n, const uint32_t* c) {
                BlendOverRun32(row + start, c, n, opacity);
            });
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
    for (int32_t s = 0; s < 4; ++s) {
        scan.full[s].clear();
        ForEachSpan<nonZero>(scan.crossings[s], [&](double x0, double x1) {
            marks.AddFull(s, x0, x1);
            // Unclamped, unlike the one-sample rows.
            if (nonZero)
                bounds.AddSpan(x0, x1);
        });
        MergeRuns(scan.full[s]);
    }
    bounds.AddTo(option.bounds, y);
    TColumnRange& columns = marks.columns;
    if (!columns.Clamp(width))
        return;
    std::vector<TColumnRun>& full = scan.fullRow;
    IntersectRuns(scan.full[0], scan.full[1], scan.scratch);
    IntersectRuns(scan.scratch, scan.full[2], full);
    IntersectRuns(full, scan.full[3], scan.scratch);
    full.swap(scan.scratch);
    for (int32_t s = 0; s < 4; ++s)
        ForEachSpan<nonZero>(scan.crossings[s], [&](double x0, double x1) { marks.Cover(s, x0, x1, opacity, full); });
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
            ForColourChunks(option.filler, colour, from, to, y, [&](int32_t start, int32_t n, const uint32_t* c) {
                PaintOverRun32(row + start, c, n, opacity);
            });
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
    ForColourChunks(&filler, 0, x0, x1, y, [&](int32_t start, int32_t n, const uint32_t* c) {
        BlendOverRun32(row + start, c, n, opacity);
    });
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
            ForColourChunks(&filler, 0, x, x + count - 1, y, [&](int32_t start, int32_t n, const uint32_t* c) {
                BlendOverRun32(row + start, c, n, opacity);
            });
        });
}

} // namespace kiln
