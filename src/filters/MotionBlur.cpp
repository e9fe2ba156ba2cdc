#include "filters/MotionBlur.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "filters/BlurTileWalk.h"
#include "filters/FilterBands.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/RowOpsIsa.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

using blur::kSide;

// One distinct sample offset and how many of the 2n + 1 steps land on it:
// half steps put most offsets twice in a row.
struct Tap {
    int32_t ox, oy, weight;
};

std::vector<Tap> MotionTaps(int64_t dx, int64_t dy, int64_t n)
{
    std::vector<Tap> taps;
    for (int64_t k = -n; k <= n; ++k) {
        const auto ox = static_cast<int32_t>((dx * k) >> 16), oy = static_cast<int32_t>((dy * k) >> 16);
        if (!taps.empty() && taps.back().ox == ox && taps.back().oy == oy)
            ++taps.back().weight;
        else
            taps.push_back({ ox, oy, 1 });
    }
    return taps;
}

// The averages of all 128 lanes of 32-bit sums, as Sum32::Average32 and
// Sum8::Average8 give them. Four integer divisions a pixel were half the
// blur's time: here the quotients vectorise. Every lane is stored (the
// block's rows are a tile wide), a fixed count the vectoriser takes; the
// arguments are restrict so that it need not check for overlap.
void AveragesOfLanes(const int32_t* __restrict c, const int32_t* __restrict a, const int32_t* __restrict r,
    const int32_t* __restrict g, const int32_t* __restrict b, uint32_t* __restrict out)
{
    for (int32_t i = 0; i < kSide; ++i) {
        const auto count = static_cast<uint32_t>(c[i]), alpha = static_cast<uint32_t>(a[i]);
        const uint32_t empty = (count == 0) | (alpha == 0);
        const uint32_t divisor = alpha + empty;
        const uint32_t p = blur::SmallQuotient(alpha, count + empty) << 24
            | blur::SmallQuotient(static_cast<uint32_t>(r[i]), divisor) << 16
            | blur::SmallQuotient(static_cast<uint32_t>(g[i]), divisor) << 8
            | blur::SmallQuotient(static_cast<uint32_t>(b[i]), divisor);
        out[i] = p & (empty - 1u);
    }
}
void AveragesOfLanes(const int32_t* __restrict c, const int32_t* __restrict v, uint8_t* __restrict out)
{
    for (int32_t i = 0; i < kSide; ++i) {
        const auto count = static_cast<uint32_t>(c[i]);
        out[i] = static_cast<uint8_t>(blur::SmallQuotient(static_cast<uint32_t>(v[i]), count + (count == 0)));
    }
}

// The sums of the w pixels of one output row, one lane per pixel, so that
// adding a source span is a plain loop over contiguous pixels.
template <class Acc> struct Lanes32 {
    Acc c[kSide], a[kSide], r[kSide], g[kSide], b[kSide];
    void Clear()
    {
        std::fill(std::begin(c), std::end(c), Acc { 0 });
        std::fill(std::begin(a), std::end(a), Acc { 0 });
        std::fill(std::begin(r), std::end(r), Acc { 0 });
        std::fill(std::begin(g), std::end(g), Acc { 0 });
        std::fill(std::begin(b), std::end(b), Acc { 0 });
    }
    void Add(int32_t lane, const uint32_t* __restrict src, int32_t count, Acc weight)
    {
        Acc* __restrict cc = c + lane;
        Acc* __restrict aa = a + lane;
        Acc* __restrict rr = r + lane;
        Acc* __restrict gg = g + lane;
        Acc* __restrict bb = b + lane;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t p = src[i];
            const Acc wa = weight * static_cast<Acc>(p >> 24);
            cc[i] += weight;
            aa[i] += wa;
            rr[i] += wa * static_cast<Acc>((p >> 16) & 0xff);
            gg[i] += wa * static_cast<Acc>((p >> 8) & 0xff);
            bb[i] += wa * static_cast<Acc>(p & 0xff);
        }
    }
    // All 128 lanes from a window row whose uncounted pixels are 0 with
    // counted 0: a fixed count, which the vectoriser takes.
    void AddAll(const uint32_t* __restrict src, const uint8_t* __restrict counted, Acc weight)
    {
        for (int32_t i = 0; i < kSide; ++i) {
            const uint32_t p = src[i];
            const Acc wa = weight * static_cast<Acc>(p >> 24);
            c[i] += weight * static_cast<Acc>(counted[i]);
            a[i] += wa;
            r[i] += wa * static_cast<Acc>((p >> 16) & 0xff);
            g[i] += wa * static_cast<Acc>((p >> 8) & 0xff);
            b[i] += wa * static_cast<Acc>(p & 0xff);
        }
    }
    void Store(uint32_t* out, int32_t w) const
    {
        if constexpr (std::is_same_v<Acc, int32_t>) {
            (void)w;
            AveragesOfLanes(c, a, r, g, b, out);
        } else {
            for (int32_t i = 0; i < w; ++i)
                out[i] = blur::Sum32<Acc>::Average32(c[i], a[i], r[i], g[i], b[i]);
        }
    }
};

template <class Acc> struct Lanes8 {
    Acc c[kSide], v[kSide];
    void Clear()
    {
        std::fill(std::begin(c), std::end(c), Acc { 0 });
        std::fill(std::begin(v), std::end(v), Acc { 0 });
    }
    void Add(int32_t lane, const uint8_t* __restrict src, int32_t count, Acc weight)
    {
        Acc* __restrict cc = c + lane;
        Acc* __restrict vv = v + lane;
        for (int32_t i = 0; i < count; ++i) {
            cc[i] += weight;
            vv[i] += weight * static_cast<Acc>(src[i]);
        }
    }
    void AddAll(const uint8_t* __restrict src, const uint8_t* __restrict counted, Acc weight)
    {
        for (int32_t i = 0; i < kSide; ++i) {
            c[i] += weight * static_cast<Acc>(counted[i]);
            v[i] += weight * static_cast<Acc>(src[i]);
        }
    }
    void Store(uint8_t* out, int32_t w) const
    {
        if constexpr (std::is_same_v<Acc, int32_t>) {
            (void)w;
            AveragesOfLanes(c, v, out);
        } else {
            for (int32_t i = 0; i < w; ++i)
                out[i] = blur::Sum8<Acc>::Average8(c[i], v[i]);
        }
    }
};

// The sample offsets' extent, which fixes the window a tile reads.
struct TapExtent {
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    explicit TapExtent(const std::vector<Tap>& taps)
    {
        for (const Tap& t : taps) {
            minX = std::min(minX, t.ox);
            maxX = std::max(maxX, t.ox);
            minY = std::min(minY, t.oy);
            maxY = std::max(maxY, t.oy);
        }
    }
    int64_t Width() const { return int64_t { kSide } + maxX - minX; }
    int64_t Height() const { return int64_t { kSide } + maxY - minY; }
};

// Windows up to this many pixels (4 MiB of 32-bit ones): every strength
// the dialog gives stays far below it.
constexpr int64_t kMaxWindowPixels = int64_t { 1 } << 20;

// Every source pixel a tile's samples can reach, with a plane that says
// which of them count (inside the image, in a stored tile); the others
// read as 0.
template <class Tiles> class Window {
public:
    using P = typename Tiles::Pixel;
    explicit Window(const TapExtent& extent)
        : m_extent(extent)
        , m_width(extent.Width())
        , m_pixels(static_cast<size_t>(extent.Width() * extent.Height()))
        , m_counted(m_pixels.size())
        , m_rowFirst(static_cast<size_t>(extent.Height()))
        , m_rowEnd(static_cast<size_t>(extent.Height()))
    {
    }
    void Fill(const Tiles& source, int32_t x0, int32_t y0)
    {
        std::fill(m_pixels.begin(), m_pixels.end(), P { 0 });
        std::fill(m_counted.begin(), m_counted.end(), uint8_t { 0 });
        const int64_t left = int64_t { x0 } + m_extent.minX, top = int64_t { y0 } + m_extent.minY;
        const int64_t a0 = std::max<int64_t>(left, 0), b = std::min<int64_t>(left + m_width, source.Width());
        const int64_t y1 = std::min<int64_t>(top + m_extent.Height(), source.Height());
        std::fill(m_rowFirst.begin(), m_rowFirst.end(), m_width);
        std::fill(m_rowEnd.begin(), m_rowEnd.end(), 0);
        for (int64_t sy = std::max<int64_t>(top, 0); sy < y1; ++sy) {
            const auto wy = static_cast<size_t>(sy - top);
            const size_t rowStart = static_cast<size_t>((sy - top) * m_width - left);
            for (int64_t a = a0; a < b;) {
                const auto column = static_cast<int32_t>(a / kSide);
                const int64_t end = std::min<int64_t>(b, int64_t { column + 1 } * kSide);
                if (const auto* tile = source.FindTile(column, static_cast<int32_t>(sy / kSide))) {
                    std::copy_n(tile->Data() + (sy % kSide) * kSide + (a % kSide), end - a,
                        m_pixels.begin() + static_cast<ptrdiff_t>(rowStart + static_cast<size_t>(a)));
                    std::fill_n(m_counted.begin() + static_cast<ptrdiff_t>(rowStart + static_cast<size_t>(a)), end - a,
                        uint8_t { 1 });
                    m_rowFirst[wy] = std::min(m_rowFirst[wy], a - left);
                    m_rowEnd[wy] = end - left;
                }
                a = end;
            }
        }
    }
    // Whether the tap's samples for row y of the tile meet a counted pixel.
    bool Meets(int32_t y, const Tap& tap) const
    {
        const auto wy = static_cast<size_t>(int64_t { y } + tap.oy - m_extent.minY);
        const int64_t first = tap.ox - m_extent.minX;
        return first < m_rowEnd[wy] && first + kSide > m_rowFirst[wy];
    }
    // Where output pixel (0, y) of the tile meets the tap.
    size_t At(int32_t y, const Tap& tap) const
    {
        return static_cast<size_t>((int64_t { y } + tap.oy - m_extent.minY) * m_width + tap.ox - m_extent.minX);
    }
    const P* Pixels(size_t at) const { return m_pixels.data() + at; }
    const uint8_t* Counted(size_t at) const { return m_counted.data() + at; }

private:
    TapExtent m_extent;
    int64_t m_width;
    std::vector<P> m_pixels;
    std::vector<uint8_t> m_counted;
    // The counted pixels of each window row lie in m_rowFirst .. m_rowEnd.
    std::vector<int64_t> m_rowFirst, m_rowEnd;
};

template <class Tiles, class Lanes>
void SumWindow(const Window<Tiles>& window, const std::vector<Tap>& taps, Lanes& lanes, int32_t w, int32_t h,
    typename Tiles::Pixel* block)
{
    for (int32_t y = 0; y < h; ++y) {
        lanes.Clear();
        for (const Tap& tap : taps) {
            if (!window.Meets(y, tap))
                continue;
            const size_t at = window.At(y, tap);
            lanes.AddAll(window.Pixels(at), window.Counted(at), tap.weight);
        }
        lanes.Store(block + static_cast<size_t>(y) * kSide, w);
    }
}

// The same sums built for AVX2, taken when the processor has it; both
// builds give the same pixels.
#if defined(__x86_64__) || defined(__i386__)
template <class Tiles, class Lanes>
[[gnu::flatten, gnu::target("avx2")]] void SumWindowAvx2(const Window<Tiles>& window, const std::vector<Tap>& taps,
    Lanes& lanes, int32_t w, int32_t h, typename Tiles::Pixel* block)
{
    SumWindow(window, taps, lanes, w, h, block);
}
#endif

template <class Tiles, class Lanes>
void BlurTileWindowed(Window<Tiles>& window, const Tiles& source, const std::vector<Tap>& taps, Lanes& lanes,
    int32_t x0, int32_t y0, int32_t w, int32_t h, typename Tiles::Pixel* block)
{
    window.Fill(source, x0, y0);
#if defined(__x86_64__) || defined(__i386__)
    if (RowOpsUseAvx2()) {
        SumWindowAvx2(window, taps, lanes, w, h, block);
        return;
    }
#endif
    SumWindow(window, taps, lanes, w, h, block);
}

// Without a window: each tap's run read from the source tiles directly,
// for reaches too long to gather.
template <class Tiles, class Lanes>
void BlurTile(const Tiles& source, const std::vector<Tap>& taps, Lanes& lanes, int32_t x0, int32_t y0, int32_t w,
    int32_t h, typename Tiles::Pixel* block)
{
    const int32_t width = source.Width(), height = source.Height();
    for (int32_t y = 0; y < h; ++y) {
        lanes.Clear();
        for (const Tap& tap : taps) {
            const int64_t sy = int64_t { y0 } + y + tap.oy;
            if (sy < 0 || sy >= height)
                continue;
            // The tile's row shifted by the offset, cut to the image and
            // then at tile edges: each piece is one run of a source tile.
            const int64_t start = int64_t { x0 } + tap.ox;
            int64_t a = std::max<int64_t>(start, 0);
            const int64_t b = std::min<int64_t>(start + w, width);
            while (a < b) {
                const auto column = static_cast<int32_t>(a / kSide);
                const int64_t end = std::min<int64_t>(b, int64_t { column + 1 } * kSide);
                if (const auto* tile = source.FindTile(column, static_cast<int32_t>(sy / kSide)))
                    lanes.Add(static_cast<int32_t>(a - start), tile->Data() + (sy % kSide) * kSide + (a % kSide),
                        static_cast<int32_t>(end - a), tap.weight);
                a = end;
            }
        }
        lanes.Store(block + static_cast<size_t>(y) * kSide, w);
    }
}

// The walk without a window, each worker with lanes of its own.
template <class Lanes, class Tiles>
void BlurTiles(TFilterScope& scope, const Tiles& source, Tiles& destination, int32_t around,
    const std::vector<Tap>& taps, size_t workers)
{
    std::vector<std::unique_ptr<Lanes>> lanes(workers);
    blur::WalkTiles(scope, source, destination, around,
        [&](int32_t worker, int32_t x0, int32_t y0, int32_t w, int32_t h, auto* block) {
            auto& mine = lanes[static_cast<size_t>(worker)];
            if (!mine)
                mine = std::make_unique<Lanes>();
            BlurTile(source, taps, *mine, x0, y0, w, h, block);
        });
}

template <class Tiles, template <class> class Lanes>
int Motion(TFilterScope& scope, const Tiles& source, Tiles& destination, double strength, double angle)
{
    const int64_t dx = ClampedTrunc<int64_t>(std::cos(angle) * 65536.0 / 2.0, -32768, 32768);
    const int64_t dy = ClampedTrunc<int64_t>(std::sin(angle) * 65536.0 / 2.0, -32768, 32768);
    const int64_t n = ClampedTrunc<int64_t>(2.0 * strength, 0, blur::MaxUsefulSteps(source.Width(), source.Height()));
    const int32_t around = std::max(n > 255 ? 3 : n > 127 ? 2 : 1, blur::TilesForReach(n));
    const std::vector<Tap> taps = MotionTaps(dx, dy, n);
    // 32-bit lanes hold 2n + 1 samples of 255 x 255 while that stays below
    // 2^31; a longer reach needs 64-bit ones. A window within the limit
    // spans at most 8064 pixels on the major axis, so n < 11500 there.
    const TapExtent extent(taps);
    // Each worker sums in lanes and gathers into a window of its own, made
    // when it first takes a band.
    const auto workers = static_cast<size_t>(FilterWorkers(scope));
    if (extent.Width() * extent.Height() <= kMaxWindowPixels) {
        std::vector<std::unique_ptr<Lanes<int32_t>>> lanes(workers);
        std::vector<std::unique_ptr<Window<Tiles>>> windows(workers);
        blur::WalkTiles(scope, source, destination, around,
            [&](int32_t worker, int32_t x0, int32_t y0, int32_t w, int32_t h, auto* block) {
                auto& mine = lanes[static_cast<size_t>(worker)];
                auto& window = windows[static_cast<size_t>(worker)];
                if (!mine) {
                    mine = std::make_unique<Lanes<int32_t>>();
                    window = std::make_unique<Window<Tiles>>(extent);
                }
                BlurTileWindowed(*window, source, taps, *mine, x0, y0, w, h, block);
            });
    } else if (2 * n + 1 <= 33000) {
        BlurTiles<Lanes<int32_t>>(scope, source, destination, around, taps, workers);
    } else {
        BlurTiles<Lanes<int64_t>>(scope, source, destination, around, taps, workers);
    }
    return 1;
}

} // namespace

int MotionBlurFrom32(
    TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, double strength, double angle)
{
    return Motion<CImageTile32, Lanes32>(scope, source, destination, strength, angle);
}

int MotionBlurFrom8(
    TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, double strength, double angle)
{
    return Motion<CImageTile8, Lanes8>(scope, source, destination, strength, angle);
}

int MotionBlur32(TFilterScope& scope, CImageTile32& image, double strength, double angle)
{
    CImageTile32 copy;
    copy.Assign(image);
    return MotionBlurFrom32(scope, copy, image, strength, angle);
}

int MotionBlur8(TFilterScope& scope, CImageTile8& image, double strength, double angle)
{
    CImageTile8 copy;
    copy.Assign(image);
    return MotionBlurFrom8(scope, copy, image, strength, angle);
}

} // namespace kiln
