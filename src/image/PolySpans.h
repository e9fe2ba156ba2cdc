#pragma once
// The span rules every polygon scan converter shares, whatever its target:
// how a sorted crossing list becomes spans under either rule, how a span
// without anti-aliasing rounds to pixels, and how a row's spans mark the
// four coverage rows of the sub-row sampling. Included only by the scan
// converters' sources.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/AntialiasedSpan.h"
#include "image/ColumnRuns.h"
#include "image/ImageClip.h"
#include "image/TPolyScan.h"
#include "util/NRECT.h"

namespace kiln::poly_detail {

constexpr double kNoSpan = -999.9;

// The pixel run a..a+n of a span without anti-aliasing: its ends rounded,
// never fewer than one pixel.
struct TPixelRun {
    int32_t a;
    int32_t last;
};

inline TPixelRun RoundedRun(double x0, double x1)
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
    void AddClampedSpan(double x0, double x1, int32_t width) { AddSpan(x0 < 0.0 ? 0.0 : x0, x1 > width ? width : x1); }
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

// The non-zero rule's touching spans: a span starting exactly where the
// previous one ended starts at that pixel's left edge instead.
inline double JoinStart(double x0, double& prev, double x1)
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

// Marks the spans of the four sub-rows, whose crossings are in scan:
// each sub-row's fully covered runs, their intersection over the row into
// scan.fullRow, and the coverage of the other columns. onSpan(x0, x1) sees
// every span. False when the spans touch no column of the row.
template <bool nonZero, typename OnSpan>
bool MarkSubRows(TPolyScan& scan, TSpanMarks& marks, uint8_t opacity, OnSpan onSpan)
{
    for (int32_t s = 0; s < 4; ++s) {
        scan.full[s].clear();
        ForEachSpan<nonZero>(scan.crossings[s], [&](double x0, double x1) {
            marks.AddFull(s, x0, x1);
            onSpan(x0, x1);
        });
        MergeRuns(scan.full[s]);
    }
    if (!marks.columns.Clamp(marks.width))
        return false;
    std::vector<TColumnRun>& full = scan.fullRow;
    IntersectRuns(scan.full[0], scan.full[1], scan.scratch);
    IntersectRuns(scan.scratch, scan.full[2], full);
    IntersectRuns(full, scan.full[3], scan.scratch);
    full.swap(scan.scratch);
    for (int32_t s = 0; s < 4; ++s)
        ForEachSpan<nonZero>(scan.crossings[s], [&](double x0, double x1) { marks.Cover(s, x0, x1, opacity, full); });
    return true;
}

} // namespace kiln::poly_detail
