#include "filters/Noise.h"

#include <algorithm>
#include <vector>

#include "filters/FilterBands.h"
#include "filters/FilterKernel.h"
#include "image/CImageTile.h"
#include "platform/Random.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

uint32_t g_noiseSeed = 0;

// The terms (draw % f) - t, drawn from the program's sequence seeded with
// seed; a sequence of its own, inline, gives the same draws as the shared
// one at a fraction of the cost.
struct Terms {
    int32_t f, t;
    RandomSequence draws;
    Terms(double strength, uint32_t seed)
        : f(ClampedTrunc<int32_t>(strength, 1, 1 << 30))
        , t(f / 2)
        , draws(seed)
    {
    }
    int32_t Next() { return draws.Next() % f - t; }
};

int32_t Clamp255(int32_t v)
{
    return std::clamp(v, 0, 255);
}

uint32_t Noisy32(uint32_t p, Terms& terms, int mode)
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

// The rows of the clipped area cut into bands of tile rows.
struct NoiseBands {
    TFilterSpan span;
    int32_t side;
    int32_t first = 0;
    int32_t count = 0;
    NoiseBands(const TFilterScope& scope, int32_t width, int32_t height, int32_t tileSide)
        : span(ClipFilterArea(scope.area, width, height))
        , side(tileSide)
    {
        if (span.Empty())
            return;
        first = span.y0 / side;
        count = (span.y1 - 1) / side - first + 1;
    }
    int32_t Begin(int32_t band) const { return std::max(span.y0, (first + band) * side); }
    int32_t End(int32_t band) const { return std::min(span.y1, (first + band + 1) * side); }
};

// The one stream of draws runs through the area row by row from the top,
// so a band starts where the rows above it left the stream: drawsBefore
// [band] draws in. Each band, on the pool, jumps there and draws its own
// rows. pixel(terms, old, mask) gives the new value of each pixel from its
// source value and its mask value (255 without a mask).
template <class Tiles, class Pixel>
bool NoiseRows(TFilterScope& scope, const NoiseBands& bands, const std::vector<uint64_t>& drawsBefore, double base,
    double strength, const Tiles& source, Tiles& destination, Pixel pixel)
{
    using P = typename Tiles::Pixel;
    const TFilterSpan& span = bands.span;
    const int32_t len = span.x1 - span.x0;
    struct Scratch {
        std::vector<P> from, in, out;
        std::vector<uint8_t> masks;
    };
    std::vector<Scratch> scratches(static_cast<size_t>(FilterWorkers(scope)));
    return RunBands(
        scope, bands.count, base,
        [&](int32_t band, int32_t worker) {
            Scratch& s = scratches[static_cast<size_t>(worker)];
            if (s.from.empty()) {
                s.from.resize(static_cast<size_t>(len));
                s.masks.assign(static_cast<size_t>(len), 255);
                s.in.resize(static_cast<size_t>(source.TilesAcross()) * Tiles::kPieceCells);
                s.out.resize(static_cast<size_t>(destination.TilesAcross()) * Tiles::kPieceCells);
            }
            Terms terms(strength, NoiseSeedAfter(g_noiseSeed, drawsBefore[static_cast<size_t>(band)]));
            CFilterMaskRow maskRow(scope);
            for (int32_t y = bands.Begin(band); y < bands.End(band); ++y) {
                P* in = s.in.data();
                if (source.ReadRow(in, span.x0, y, len))
                    std::copy(in + span.x0, in + span.x1, s.from.begin());
                else
                    std::fill(s.from.begin(), s.from.end(), P { 0 });
                if (scope.mask)
                    maskRow.Read(s.masks.data(), span.x0, span.x1, y);
                P* out = s.out.data();
                if (!destination.ReadRow(out, span.x0, y, len))
                    std::fill(out + span.x0, out + span.x1, P { 0 });
                for (int32_t i = 0; i < len; ++i)
                    out[span.x0 + i] = pixel(terms, s.from[static_cast<size_t>(i)], s.masks[static_cast<size_t>(i)]);
                destination.WriteRow(out, span.x0, y, len);
            }
        },
        100.0 - base);
}

// Where each band starts in the stream when every pixel of the area draws
// once.
std::vector<uint64_t> EvenDraws(const NoiseBands& bands)
{
    std::vector<uint64_t> before(static_cast<size_t>(bands.count));
    const auto len = static_cast<uint64_t>(bands.span.x1 - bands.span.x0);
    for (int32_t band = 0; band < bands.count; ++band)
        before[static_cast<size_t>(band)] = static_cast<uint64_t>(bands.Begin(band) - bands.span.y0) * len;
    return before;
}

} // namespace

uint32_t NoiseSeedAfter(uint32_t seed, uint64_t draws)
{
    return RandomSequence::StateAfter(seed, draws);
}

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
    const NoiseBands bands(scope, source.Width(), source.Height(), CImageTile32::kTileSide);
    if (bands.count == 0)
        return 1;
    // Only pixels with alpha draw, so the pixels each band draws for are
    // counted first (on the pool too), and the counts above a band say
    // where it starts.
    std::vector<uint64_t> before(static_cast<size_t>(bands.count) + 1);
    const TFilterSpan& span = bands.span;
    std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(FilterWorkers(scope)));
    // The draws of a band follow from the counts of all before it.
    if (!RunBands(
            scope, bands.count, 0.0,
            [&](int32_t band, int32_t worker) {
                std::vector<uint32_t>& row = rows[static_cast<size_t>(worker)];
                row.resize(static_cast<size_t>(source.TilesAcross()) * CImageTile32::kPieceCells);
                uint64_t count = 0;
                for (int32_t y = bands.Begin(band); y < bands.End(band); ++y)
                    if (source.ReadRow(row.data(), span.x0, y, span.x1 - span.x0))
                        for (int32_t x = span.x0; x < span.x1; ++x)
                            count += (row[static_cast<size_t>(x)] >> 24) != 0;
                before[static_cast<size_t>(band) + 1] = count;
            },
            10.0))
        return 0;
    const uint64_t perPixel = mode == 0 ? 3 : 1;
    for (size_t band = 1; band < before.size(); ++band)
        before[band] = before[band - 1] + before[band] * perPixel;
    const bool ran = NoiseRows(
        scope, bands, before, 10.0, strength, source, destination, [mode](Terms& terms, uint32_t old, uint8_t m) {
            if ((old >> 24) == 0)
                return old;
            const uint32_t fresh = Noisy32(old, terms, mode);
            return m == 255 ? fresh : DividingBlend32(fresh, old, m);
        });
    return ran ? 1 : 0;
}

int AddNoiseFrom8(TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, double strength)
{
    const NoiseBands bands(scope, source.Width(), source.Height(), CImageTile8::kTileSide);
    if (bands.count == 0)
        return 1;
    const bool ran = NoiseRows(
        scope, bands, EvenDraws(bands), 0.0, strength, source, destination, [](Terms& terms, uint8_t old, uint8_t m) {
            const auto fresh = static_cast<uint32_t>(Clamp255(old + terms.Next()));
            return static_cast<uint8_t>(m == 255 ? fresh : DividingBlend(fresh, old, m));
        });
    return ran ? 1 : 0;
}

int AddNoiseFrom1(TFilterScope& scope, const CImageTile1& source, CImageTile1& destination, double strength)
{
    const NoiseBands bands(scope, source.Width(), source.Height(), CImageTile1::kTileSide);
    if (bands.count == 0)
        return 1;
    const int32_t p = ClampedTrunc<int32_t>(strength, 1, 128);
    const TFilterSpan& span = bands.span;
    const std::vector<uint64_t> before = EvenDraws(bands);
    const bool ran = RunBands(
        scope, bands.count, 0.0,
        [&](int32_t band, int32_t) {
            RandomSequence draws(NoiseSeedAfter(g_noiseSeed, before[static_cast<size_t>(band)]));
            for (int32_t y = bands.Begin(band); y < bands.End(band); ++y) {
                for (int32_t x = span.x0; x < span.x1; ++x) {
                    const uint8_t old = source.GetPixel(x, y);
                    const bool flip = (draws.Next() & 0xff) < p;
                    if (scope.mask && FilterMaskAt(scope, x, y) < 128)
                        destination.SetPixel(x, y, old);
                    else
                        destination.SetPixel(x, y, static_cast<uint8_t>(flip ? old ^ 1 : old));
                }
            }
        },
        100.0);
    return ran ? 1 : 0;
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
