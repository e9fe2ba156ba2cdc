// The resampler of CImage32: every destination pixel computed from the
// source area it covers (area average), from six samples of it, or from
// its top-left sample (nearest).
#include "image/CImage32.h"

#include "image/ImageClip.h"
#include "util/NRECT.h"
#include "util/Progress.h"

#include <cmath>
#include <cstdint>

namespace kiln {

namespace {

enum ResampleKind { kNearest = 0, kAreaAverage = 1, kSixSamples = 3 };

// Alpha-weighted sums of the source pixels that make one destination pixel.
struct PixelSums {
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
    uint32_t Result() const
    {
        if (alpha == 0)
            return 0;
        const uint64_t a = alpha * 255 / weight;
        return static_cast<uint32_t>(a << 24 | (red / alpha) << 16 | (green / alpha) << 8 | blue / alpha);
    }
};

// The source span [first, last] (inclusive) that destination index j covers
// at step a (16.16), with the parts of the end pixels that lie outside it.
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

uint32_t AreaAverage(const CImage32& source, const Span& across, const Span& down)
{
    PixelSums sums;
    for (int64_t v = down.first; v <= down.last; ++v) {
        const uint32_t* row = source.PixelPtr(0, static_cast<int32_t>(v));
        const uint32_t wy = down.Weight(v);
        const bool edgeRow = down.Edge(v);
        for (int64_t u = across.first; u <= across.last; ++u) {
            const uint32_t p = (row && u < source.width) ? row[u] : 0;
            if (!edgeRow && !across.Edge(u))
                sums.AddWhole(p);
            else
                sums.AddPart(p, across.Weight(u) * wy / 255);
        }
    }
    return sums.Result();
}

} // namespace

bool CImage32::StretchFromRect(
    const CImage32& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress)
{
    if (!m_pixels || !source.m_pixels)
        return false;
    NRECT area(x, y, w, h);
    if (!ClipRectToImage(width, height, area))
        return false;
    const int64_t x0 = area.x, y0 = area.y, cw = area.width, ch = area.height;
    const double rx = static_cast<double>(source.width) / width;
    const double ry = static_cast<double>(source.height) / height;
    // Enlarging by 2 or more: every destination pixel lies inside one source
    // pixel, so averaging would only cost time.
    if (rx <= 0.5 || ry <= 0.5)
        kind = kNearest;
    // Source sides are at most 32760 pixels, so every product below stays
    // within 32 bits; 64 bits only keep the arithmetic free of overflow.
    const int64_t a = static_cast<int64_t>(std::trunc(rx * 65536));
    const int64_t b = static_cast<int64_t>(std::trunc(ry * 65536));
    const int64_t c = static_cast<int64_t>(std::trunc(rx / 3 * 65536));
    const int64_t d = static_cast<int64_t>(std::trunc(ry / 2 * 65536));
    for (int64_t i = y0; i < y0 + ch; ++i) {
        const Span down(b, i);
        uint32_t* out = At(0, static_cast<int32_t>(i));
        for (int64_t j = x0; j < x0 + cw; ++j) {
            const Span across(a, j);
            switch (kind) {
            case kNearest:
                out[j] = source.GetPixel(static_cast<int32_t>(across.first), static_cast<int32_t>(down.first));
                break;
            case kAreaAverage:
                out[j] = AreaAverage(source, across, down);
                break;
            case kSixSamples: {
                PixelSums sums;
                for (int64_t t = 0; t < 2; ++t)
                    for (int64_t s = 0; s < 3; ++s)
                        sums.AddWhole(source.GetPixel(static_cast<int32_t>(across.first + ((c * s) >> 16)),
                            static_cast<int32_t>(down.first + ((d * t) >> 16))));
                out[j] = sums.Result();
                break;
            }
            default:
                break;
            }
        }
        // The resampler always completes; a stop request is not honoured.
        ReportProgress(progress, static_cast<int32_t>(i - y0), static_cast<int32_t>(ch));
    }
    return true;
}

bool CImage32::StretchFrom(const CImage32& source, int kind, ProgressCallback progress)
{
    return StretchFromRect(source, 0, 0, width, height, kind, progress);
}

} // namespace kiln
