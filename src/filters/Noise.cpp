#include "filters/Noise.h"

#include <algorithm>
#include <vector>

#include "filters/FilterKernel.h"
#include "image/CImageTile.h"
#include "platform/Random.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

uint32_t g_noiseSeed = 0;

// The terms (draw % f) - t, drawn from the program's sequence seeded with
// the stored seed; a sequence of its own, inline, gives the same draws as
// the shared one at a fraction of the cost.
struct Terms {
    int32_t f, t;
    mutable RandomSequence draws;
    explicit Terms(double strength)
        : f(ClampedTrunc<int32_t>(strength, 1, 1 << 30))
        , t(f / 2)
        , draws(g_noiseSeed)
    {
    }
    int32_t Next() const { return draws.Next() % f - t; }
};

int32_t Clamp255(int32_t v)
{
    return std::clamp(v, 0, 255);
}

uint32_t Noisy32(uint32_t p, const Terms& terms, int mode)
{
    int32_t r = static_cast<int32_t>((p >> 16) & 0xff), g = static_cast<int32_t>((p >> 8) & 0xff),
            b = static_cast<int32_t>(p & 0xff);
    if (mode == 0) {
        r += terms.Next();
        g += terms.Next();
        b += terms.Next();
    } else {
        const int32_t term = terms.Next();
        r += term;
        g += term;
        b += term;
    }
    return (p & 0xff000000u) | static_cast<uint32_t>(Clamp255(r)) << 16 | static_cast<uint32_t>(Clamp255(g)) << 8
        | static_cast<uint32_t>(Clamp255(b));
}

// Rows of the clipped area from the top: pixel(old, mask) gives the new
// value of each pixel from its source value and its mask value (255
// without a mask).
template <class Tiles, class Pixel>
void NoiseRows(TFilterScope& scope, const Tiles& source, Tiles& destination, Pixel pixel)
{
    using P = typename Tiles::Pixel;
    const TFilterSpan span = ClipFilterArea(scope.area, source.Width(), source.Height());
    if (span.Empty())
        return;
    const int32_t len = span.x1 - span.x0;
    std::vector<P> from(static_cast<size_t>(len));
    std::vector<uint8_t> masks(static_cast<size_t>(len), 255);
    CFilterMaskRow maskRow(scope);
    for (int32_t y = span.y0; y < span.y1; ++y) {
        P* in = source.RowBuffer();
        if (source.ReadRow(in, span.x0, y, len))
            std::copy(in + span.x0, in + span.x1, from.begin());
        else
            std::fill(from.begin(), from.end(), P { 0 });
        if (scope.mask)
            maskRow.Read(masks.data(), span.x0, span.x1, y);
        P* out = destination.RowBuffer();
        if (!destination.ReadRow(out, span.x0, y, len))
            std::fill(out + span.x0, out + span.x1, P { 0 });
        for (int32_t i = 0; i < len; ++i)
            out[span.x0 + i] = pixel(from[static_cast<size_t>(i)], masks[static_cast<size_t>(i)]);
        destination.WriteRow(out, span.x0, y, len);
        ReportProgressPercent(scope.progress, static_cast<double>(y - scope.area.y) / scope.area.height * 100.0);
    }
}

} // namespace

void SetNoiseSeed(uint32_t seed)
{
    g_noiseSeed = seed;
}

uint32_t NoiseSeed()
{
    return g_noiseSeed;
}

int AddNoiseFrom32(
    TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, double strength, int mode)
{
    const Terms terms(strength);
    NoiseRows(scope, source, destination, [&](uint32_t old, uint8_t m) {
        if ((old >> 24) == 0)
            return old;
        const uint32_t fresh = Noisy32(old, terms, mode);
        return m == 255 ? fresh : DividingBlend32(fresh, old, m);
    });
    return 1;
}

int AddNoiseFrom8(TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, double strength)
{
    const Terms terms(strength);
    NoiseRows(scope, source, destination, [&](uint8_t old, uint8_t m) {
        const auto fresh = static_cast<uint32_t>(Clamp255(old + terms.Next()));
        return static_cast<uint8_t>(m == 255 ? fresh : DividingBlend(fresh, old, m));
    });
    return 1;
}

int AddNoiseFrom1(TFilterScope& scope, const CImageTile1& source, CImageTile1& destination, double strength)
{
    RandomSequence draws(g_noiseSeed);
    const int32_t p = ClampedTrunc<int32_t>(strength, 1, 128);
    const TFilterSpan span = ClipFilterArea(scope.area, source.Width(), source.Height());
    for (int32_t y = span.y0; y < span.y1; ++y) {
        for (int32_t x = span.x0; x < span.x1; ++x) {
            const uint8_t old = source.GetPixel(x, y);
            const bool flip = (draws.Next() & 0xff) < p;
            if (scope.mask && FilterMaskAt(scope, x, y) < 128)
                destination.SetPixel(x, y, old);
            else
                destination.SetPixel(x, y, static_cast<uint8_t>(flip ? old ^ 1 : old));
        }
        ReportProgressPercent(scope.progress, static_cast<double>(y - scope.area.y) / scope.area.height * 100.0);
    }
    return 1;
}

int AddNoise32(TFilterScope& scope, CImageTile32& image, double strength, int mode)
{
    CImageTile32 copy;
    copy.Assign(image);
    return AddNoiseFrom32(scope, copy, image, strength, mode);
}

int AddNoise8(TFilterScope& scope, CImageTile8& image, double strength)
{
    CImageTile8 copy;
    copy.Assign(image);
    return AddNoiseFrom8(scope, copy, image, strength);
}

int AddNoise1(TFilterScope& scope, CImageTile1& image, double strength)
{
    CImageTile1 copy;
    copy.Assign(image);
    return AddNoiseFrom1(scope, copy, image, strength);
}

} // namespace kiln
