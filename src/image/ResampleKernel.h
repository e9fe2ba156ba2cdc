#pragma once
// The one resampler behind every StretchFrom / ScaleRectFrom member: a
// destination rectangle redrawn from the whole source scaled onto the whole
// destination. The members differ only in how a source pixel is read, how
// a result is written and how pixels are summed (the accumulators below).
// Included only by the resampling sources.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "image/ImageClip.h"
#include "util/NRECT.h"
#include "util/Progress.h"

namespace kiln::resample {

enum Kind { kNearest = 0, kAreaAverage = 1, kSixSamples = 3 };

// Alpha-weighted sums of 0xAARRGGBB pixels: colour weighted by alpha, so
// transparent pixels add coverage but no darkness. 64-bit throughout: a
// thumbnail of a whole page sums millions of pixels into one.
struct Sums32 {
    using Pixel = uint32_t;
    uint64_t weight = 0; // in 1/255ths of a pixel
    uint64_t alpha = 0;
    uint64_t blue = 0, green = 0, red = 0;

    void AddWhole(uint32_t p)
    {
        const uint64_t a = p >> 24;
        weight += 255;
        alpha += a;
        AddColour(p, a);
    }
    // A pixel that only partly lies in the area: w = wx * wy / 255.
    void AddPart(uint32_t p, uint32_t w)
    {
        const uint64_t wa = (static_cast<uint64_t>(p >> 24) * w) / 255;
        weight += w;
        alpha += wa;
        AddColour(p, wa);
    }
    void AddColour(uint32_t p, uint64_t a)
    {
        blue += a * (p & 255);
        green += a * ((p >> 8) & 255);
        red += a * ((p >> 16) & 255);
    }
    // n whole pixels in a row (null: n pixels of 0), n at most one tile row:
    // the same sums as AddWhole one by one, summed in 32 bits first (128 x
    // 255 x 255 fits).
    void AddRun(const uint32_t* p, int64_t n)
    {
        weight += 255 * static_cast<uint64_t>(n);
        if (!p)
            return;
        uint32_t a = 0, b = 0, g = 0, r = 0;
        for (int64_t k = 0; k < n; ++k) {
            const uint32_t v = p[k], pa = v >> 24;
            a += pa;
            b += pa * (v & 255);
            g += pa * ((v >> 8) & 255);
            r += pa * ((v >> 16) & 255);
        }
        alpha += a;
        blue += b;
        green += g;
        red += r;
    }
    uint32_t Result() const
    {
        if (alpha == 0)
            return 0;
        const uint64_t a = alpha * 255 / weight;
        return static_cast<uint32_t>(a << 24 | (red / alpha) << 16 | (green / alpha) << 8 | blue / alpha);
    }
    static uint32_t Nearest(uint32_t p) { return p; }
};

// Plain 8-bit values.
struct Sums8 {
    using Pixel = uint8_t;
    uint64_t weight = 0;
    uint64_t sum = 0;

    void AddWhole(uint8_t v)
    {
        weight += 255;
        sum += v;
    }
    void AddPart(uint8_t v, uint32_t w)
    {
        weight += w;
        sum += static_cast<uint64_t>(v) * w / 255;
    }
    void AddRun(const uint8_t* p, int64_t n)
    {
        weight += 255 * static_cast<uint64_t>(n);
        uint32_t s = 0;
        for (int64_t k = 0; p && k < n; ++k)
            s += p[k];
        sum += s;
    }
    uint8_t Result() const { return sum == 0 ? 0 : static_cast<uint8_t>(sum * 255 / weight); }
    static uint8_t Nearest(uint8_t v) { return v; }
};

// 1-bit source into 8-bit coverage: 255 times the covered fraction.
struct SumsBits {
    using Pixel = uint8_t;
    uint64_t weight = 0;
    uint64_t sum = 0;

    void AddWhole(uint8_t bit)
    {
        weight += 255;
        sum += bit ? 255 : 0;
    }
    void AddPart(uint8_t bit, uint32_t w)
    {
        weight += w;
        sum += bit ? w : 0;
    }
    uint8_t Result() const { return sum == 0 ? 0 : static_cast<uint8_t>(sum * 255 / weight); }
    static uint8_t Nearest(uint8_t bit) { return bit ? 255 : 0; }
};

// The source span [first, last] (inclusive) that destination index j covers
// at step a (16.16), with the parts of the end pixels that lie outside it.
// 64-bit positions: a layer grown past 32767 pixels by a rotation would
// overflow 32-bit products.
struct Span {
    int64_t first, last;
    uint32_t cutFirst, cutLast;

    Span(int64_t a, int64_t j)
    {
        const int64_t start = a * j;
        const int64_t end = start + a;
        first = start >> 16;
        last = end >> 16;
        cutFirst = static_cast<uint32_t>((start >> 8) & 255);
        cutLast = 255 - static_cast<uint32_t>((end >> 8) & 255);
    }
    uint32_t Weight(int64_t u) const
    {
        uint32_t w = 255;
        if (u == first)
            w -= cutFirst;
        if (u == last)
            w -= cutLast;
        return w;
    }
    bool Edge(int64_t u) const { return u == first || u == last; }
};

// Steps and clipped destination rectangle of one resampling run.
struct Plan {
    NRECT area;
    int kind = kNearest;
    int64_t stepX = 0, stepY = 0; // source pixels per destination pixel, 16.16
    int64_t sampleX = 0, sampleY = 0; // six-sample spacing, 16.16
};

// Clips (x, y, w, h) to the destination and derives the steps. False when
// nothing is to be drawn: an empty clip, or an empty source or destination
// (whose scale would divide by zero).
inline bool MakePlan(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, int32_t x, int32_t y, int32_t w, int32_t h,
    int kind, Plan& plan)
{
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0)
        return false;
    plan.area = NRECT(x, y, w, h);
    if (!ClipRectToImage(dstW, dstH, plan.area))
        return false;
    const double rx = static_cast<double>(srcW) / dstW;
    const double ry = static_cast<double>(srcH) / dstH;
    // Enlarging by 2 or more: every destination pixel lies inside one source
    // pixel, so averaging would only cost time.
    plan.kind = (rx <= 0.5 || ry <= 0.5) ? kNearest : kind;
    plan.stepX = static_cast<int64_t>(std::trunc(rx * 65536));
    plan.stepY = static_cast<int64_t>(std::trunc(ry * 65536));
    plan.sampleX = static_cast<int64_t>(std::trunc(rx / 3 * 65536));
    plan.sampleY = static_cast<int64_t>(std::trunc(ry / 2 * 65536));
    return true;
}

// read(u, v) gives the source pixel at (u, v), 0 outside the source or in an
// absent tile, never creating anything; write(x, y, value) stores a result.
template <class Sums, class Read>
typename Sums::Pixel AreaAverage(const Read& read, const Span& across, const Span& down)
{
    Sums sums;
    for (int64_t v = down.first; v <= down.last; ++v) {
        const uint32_t wy = down.Weight(v);
        const bool edgeRow = down.Edge(v);
        // A reader that hands out runs of a row: the whole pixels between
        // the two end ones are summed run by run.
        if constexpr (requires(const typename Sums::Pixel* p) {
                          read.Run(v, v, v, p);
                          sums.AddRun(p, v);
                      }) {
            if (!edgeRow && across.last - across.first >= 2) {
                const int64_t first = across.first, last = across.last;
                sums.AddPart(read(first, v), across.Weight(first) * wy / 255);
                for (int64_t u = first + 1; u < last;) {
                    const typename Sums::Pixel* p = nullptr;
                    const int64_t n = read.Run(u, v, last - u, p);
                    sums.AddRun(p, n);
                    u += n;
                }
                sums.AddPart(read(last, v), across.Weight(last) * wy / 255);
                continue;
            }
        }
        for (int64_t u = across.first; u <= across.last; ++u) {
            const auto p = read(u, v);
            if (!edgeRow && !across.Edge(u))
                sums.AddWhole(p);
            else
                sums.AddPart(p, across.Weight(u) * wy / 255);
        }
    }
    return sums.Result();
}

// A source of which no part is known to be empty.
struct NoneEmpty {
    bool operator()(int64_t, int64_t, int64_t, int64_t) const { return false; }
};

// Whether the source rectangle [u0, u1] x [v0, v1] (inclusive) of a tiled
// image meets no allocated tile, which makes every pixel of it read 0.
template <class Tile> struct AbsentTiles {
    const Tile& source;
    bool operator()(int64_t u0, int64_t v0, int64_t u1, int64_t v1) const
    {
        constexpr int64_t side = Tile::kTileSide;
        const int64_t c1 = std::min<int64_t>(u1 / side, source.TilesAcross() - 1);
        const int64_t r1 = std::min<int64_t>(v1 / side, source.TilesDown() - 1);
        for (int64_t r = v0 / side; r <= r1; ++r)
            for (int64_t c = u0 / side; c <= c1; ++c)
                if (source.FindTile(static_cast<int32_t>(c), static_cast<int32_t>(r)))
                    return false;
        return true;
    }
};

// read(u, v) of a 32- or 8-bit tiled image, as its GetPixel gives it, that
// keeps the tile it found last: an area average reads the pixels of one
// tile in runs, and looking each one up again costs more than reading it.
template <class Tile> class TileReader {
public:
    explicit TileReader(const Tile& source)
        : m_source(source)
    {
    }

    typename Tile::Pixel operator()(int64_t u, int64_t v) const
    {
        constexpr int64_t side = Tile::kTileSide;
        if (u < 0 || v < 0 || u >= m_source.Width() || v >= m_source.Height())
            return 0;
        const int64_t c = u / side, r = v / side;
        if (c != m_column || r != m_row) {
            m_tile = m_source.FindTile(static_cast<int32_t>(c), static_cast<int32_t>(r));
            m_column = c;
            m_row = r;
        }
        return m_tile ? m_tile->Data()[(v % side) * Tile::kPieceCells + u % side] : 0;
    }

    // The pixels from (u, v) on within one tile row, at most n (n >= 1):
    // their count, with p at the first, or null when they all read 0
    // (outside the source or in an absent tile).
    int64_t Run(int64_t u, int64_t v, int64_t n, const typename Tile::Pixel*& p) const
    {
        constexpr int64_t side = Tile::kTileSide;
        p = nullptr;
        if (v < 0 || v >= m_source.Height() || u >= m_source.Width())
            return n;
        if (u < 0)
            return std::min(n, -u);
        n = std::min({ n, side - u % side, m_source.Width() - u });
        (*this)(u, v); // finds the tile
        if (!m_tile)
            return n;
        p = m_tile->Data() + (v % side) * Tile::kPieceCells + u % side;
        return n;
    }

private:
    const Tile& m_source;
    mutable const std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<const Tile&>().FindTile(0, 0))>>* m_tile
        = nullptr;
    mutable int64_t m_column = -1;
    mutable int64_t m_row = -1;
};

// Runs the plan row by row, reporting progress after each row. A
// destination pixel whose whole source area is empty (empty(u0, v0, u1,
// v1)) is written 0 without reading it, which is what every kind gives for
// it: a thumbnail of a sparse layer costs its allocated tiles, not its size.
// A stop request ends the run after the row it came in and gives false:
// the destination is then half drawn, and a caller that offers a stop puts
// its before-state back.
template <class Sums, class Read, class Write, class Empty = NoneEmpty>
bool Run(const Plan& plan, const Read& read, const Write& write, ProgressCallback progress, const Empty& empty = {})
{
    const NRECT& r = plan.area;
    for (int64_t i = r.y; i < int64_t { r.y } + r.height; ++i) {
        const Span down(plan.stepY, i);
        for (int64_t j = r.x; j < int64_t { r.x } + r.width; ++j) {
            const Span across(plan.stepX, j);
            if (empty(across.first, down.first, across.last, down.last)) {
                write(j, i, Sums::Nearest(0));
                continue;
            }
            switch (plan.kind) {
            case kNearest:
                write(j, i, Sums::Nearest(read(across.first, down.first)));
                break;
            case kAreaAverage:
                write(j, i, AreaAverage<Sums>(read, across, down));
                break;
            case kSixSamples: {
                Sums sums;
                for (int64_t t = 0; t < 2; ++t)
                    for (int64_t s = 0; s < 3; ++s)
                        sums.AddWhole(
                            read(across.first + ((plan.sampleX * s) >> 16), down.first + ((plan.sampleY * t) >> 16)));
                write(j, i, sums.Result());
                break;
            }
            default:
                break;
            }
        }
        if (!ReportProgress(progress, static_cast<int32_t>(i - r.y), r.height))
            return false;
    }
    return true;
}

// The destination rectangle a stretch of source rectangle (a, b, c, d) maps
// to: the rectangle scaled by destination / source size, one pixel wider and
// taller so the edges stay covered. False for an empty source rectangle or
// image, or an empty destination.
inline bool StretchTarget(
    int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH, int32_t a, int32_t b, int32_t c, int32_t d, NRECT& out)
{
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0 || c <= 0 || d <= 0)
        return false;
    const double sx = static_cast<double>(dstW) / srcW;
    const double sy = static_cast<double>(dstH) / srcH;
    // Sides are at most 32760 and the factors at most 32760, so every value
    // below fits a double exactly enough and the clip keeps it in range.
    auto cut = [](double v) {
        return static_cast<int32_t>(std::trunc(std::fmin(std::fmax(v, -2147483647.0), 2147483647.0)));
    };
    out = NRECT(cut(a * sx), cut(b * sy), cut(c * sx + 1), cut(d * sy + 1));
    return true;
}

} // namespace kiln::resample
