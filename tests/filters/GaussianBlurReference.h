#pragma once
// The Gaussian blur as it was first written: a direct convolution per pixel
// in 64-bit sums with integer divisions. The kernels in src/ must give the
// same bytes; this one is the reference the tests compare them with.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "filters/FilterKernel.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"

namespace kiln::reference {

// Columns of the vertical pass gathered at once: one tile column, so each
// row of the intermediate image is read once per strip.
constexpr int32_t kStrip = 128;

// w(i) = trunc(64 exp(-i^2 / 2r^2)), i = 0 .. trunc(3r). Taps farther than
// the image is long can never count, so the reach is capped there, which
// also bounds the table for huge radii. The sums are 64-bit, so any radius
// is safe.
std::vector<int64_t> TapWeights(double r, int32_t longestSide)
{
    const int32_t n = ClampedTrunc<int32_t>(3.0 * r, 0, std::max(longestSide, 0));
    std::vector<int64_t> w(static_cast<size_t>(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        w[i] = static_cast<int64_t>(64.0 * std::exp(-static_cast<double>(i) * i / (2.0 * r * r)));
    return w;
}

// Taps outside 0 .. len - 1 are left out, weights and all.
void FilterLine(const uint32_t* in, uint32_t* out, int32_t len, const std::vector<int64_t>& w)
{
    const int32_t n = static_cast<int32_t>(w.size()) - 1;
    for (int32_t x = 0; x < len; ++x) {
        const int32_t lo = std::max(-n, -x);
        const int32_t hi = std::min(n, len - 1 - x);
        int64_t sw = 0, sa = 0, sr = 0, sg = 0, sb = 0;
        for (int32_t i = lo; i <= hi; ++i) {
            const uint32_t p = in[x + i];
            const int64_t wt = w[static_cast<size_t>(i < 0 ? -i : i)];
            sw += wt;
            const int64_t aw = wt * (p >> 24);
            if (aw != 0) {
                sa += aw;
                sr += aw * ((p >> 16) & 0xff);
                sg += aw * ((p >> 8) & 0xff);
                sb += aw * (p & 0xff);
            }
        }
        out[x] = sa == 0 ? 0u : static_cast<uint32_t>((sa / sw) << 24 | (sr / sa) << 16 | (sg / sa) << 8 | sb / sa);
    }
}

void FilterLine(const uint8_t* in, uint8_t* out, int32_t len, const std::vector<int64_t>& w)
{
    const int32_t n = static_cast<int32_t>(w.size()) - 1;
    for (int32_t x = 0; x < len; ++x) {
        const int32_t lo = std::max(-n, -x);
        const int32_t hi = std::min(n, len - 1 - x);
        int64_t sw = 0, s = 0;
        for (int32_t i = lo; i <= hi; ++i) {
            const int64_t wt = w[static_cast<size_t>(i < 0 ? -i : i)];
            sw += wt;
            s += wt * in[x + i];
        }
        out[x] = s == 0 ? 0 : static_cast<uint8_t>(s / sw);
    }
}

int BlendChannel(int fresh, int old, int m)
{
    return static_cast<int>(
        RoundingBlend(static_cast<uint32_t>(fresh), static_cast<uint32_t>(old), static_cast<uint32_t>(m)));
}

// The filtered value written through mask strength m over the old one.
uint32_t ThroughMask(uint32_t fresh, uint32_t old, int m)
{
    if (m == 255)
        return fresh;
    if (m == 0)
        return old;
    // A transparent pixel has no colour of its own to keep.
    const uint32_t base = (old >> 24) == 0 ? (old & 0xff000000u) | (fresh & 0x00ffffffu) : old;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int f = static_cast<int>((fresh >> shift) & 0xff);
        const int o = static_cast<int>((base >> shift) & 0xff);
        const int c = shift == 24 || (old >> 24) != 0 ? BlendChannel(f, o, m) : f;
        result |= static_cast<uint32_t>(c) << shift;
    }
    return result;
}

uint8_t ThroughMask(uint8_t fresh, uint8_t old, int m)
{
    return static_cast<uint8_t>(BlendChannel(fresh, old, m));
}

template <class P> bool AllZero(const P* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

template <class Tile>
int BlurPasses(TFilterScope& scope, const Tile& source, Tile& intermediate, Tile& destination, double radius)
{
    using P = typename Tile::Pixel;
    // The kernel's weights need a positive radius; anything else (zero,
    // negative, NaN) would give no taps at all, so nothing is changed.
    if (!(radius > 0.0))
        return 1;
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    const std::vector<int64_t> w = TapWeights(radius, std::max(width, height));
    const NRECT& area = scope.area;
    const TFilterSpan span = ClipFilterArea(area, width, height);
    const int32_t x0 = span.x0, x1 = span.x1, y0 = span.y0, y1 = span.y1;
    const bool masked = scope.mask != nullptr;

    if (x0 < x1 && y0 < y1) {
        const int32_t len = x1 - x0;
        std::vector<P> line(static_cast<size_t>(len)), result(static_cast<size_t>(len));
        for (int32_t y = y0; y < y1; ++y) {
            P* in = source.RowBuffer();
            if (!source.ReadRow(in, x0, y, len) || AllZero(in + x0, len))
                continue;
            std::copy(in + x0, in + x1, line.begin());
            FilterLine(line.data(), result.data(), len, w);
            P* out = intermediate.RowBuffer();
            intermediate.ReadRow(out, x0, y, len);
            for (int32_t k = 0; k < len; ++k)
                out[x0 + k] = masked ? ThroughMask(result[k], line[k], FilterMaskAt(scope, x0 + k, y)) : result[k];
            intermediate.WriteRow(out, x0, y, len);
            ReportProgressPercent(scope.progress, static_cast<double>(y - area.y) / area.height * 100.0 * 0.5);
        }
    }
    if (masked)
        destination.Assign(intermediate);
    if (!(x0 < x1 && y0 < y1))
        return 1;

    const int32_t h = y1 - y0;
    std::vector<P> strip(static_cast<size_t>(h) * kStrip), column(static_cast<size_t>(h)),
        filtered(static_cast<size_t>(h));
    bool done[kStrip];
    for (int32_t sx = x0; sx < x1; sx += kStrip) {
        const int32_t sw = std::min(kStrip, x1 - sx);
        for (int32_t r = 0; r < h; ++r) {
            P* in = intermediate.RowBuffer();
            P* cells = strip.data() + static_cast<size_t>(r) * sw;
            if (intermediate.ReadRow(in, sx, y0 + r, sw))
                std::copy(in + sx, in + sx + sw, cells);
            else
                std::fill(cells, cells + sw, P { 0 });
        }
        bool any = false;
        for (int32_t c = 0; c < sw; ++c) {
            for (int32_t r = 0; r < h; ++r)
                column[r] = strip[static_cast<size_t>(r) * sw + c];
            done[c] = !AllZero(column.data(), h);
            if (!done[c])
                continue;
            any = true;
            FilterLine(column.data(), filtered.data(), h, w);
            for (int32_t r = 0; r < h; ++r)
                strip[static_cast<size_t>(r) * sw + c]
                    = masked ? ThroughMask(filtered[r], column[r], FilterMaskAt(scope, sx + c, y0 + r)) : filtered[r];
            ReportProgressPercent(
                scope.progress, 50.0 + static_cast<double>(sx + c - area.x) / area.width * 100.0 * 0.5);
        }
        if (!any)
            continue;
        for (int32_t r = 0; r < h; ++r) {
            P* out = destination.RowBuffer();
            destination.ReadRow(out, sx, y0 + r, sw);
            const P* cells = strip.data() + static_cast<size_t>(r) * sw;
            for (int32_t c = 0; c < sw; ++c)
                if (done[c])
                    out[sx + c] = cells[c];
            destination.WriteRow(out, sx, y0 + r, sw);
        }
    }
    return 1;
}

template <class Tile>
int GaussianBlurReference(TFilterScope& scope, const Tile& source, Tile& destination, double radius)
{
    Tile intermediate;
    intermediate.Resize(source.Width(), source.Height());
    if (scope.mask)
        intermediate.Assign(source);
    return BlurPasses(scope, source, intermediate, destination, radius);
}

} // namespace kiln::reference
