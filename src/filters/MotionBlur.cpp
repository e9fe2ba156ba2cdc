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

// Windows of planes up to this many pixels, 17 bytes each: about 2 MiB a
// worker. A tile whose window would be taller is summed in strips of rows;
// a reach too long for even one row's window takes the window of pixels.
constexpr int64_t kMaxPlanePixels = int64_t { 1 } << 17;

// Lanes summed together in registers: eight 32-bit sums fill an AVX2
// register, and the four planes' sums with the partial sums of one weight
// stay within the sixteen registers.
constexpr int32_t kBlock = 8;

// A 32-bit window as planes of alpha and alpha x colour (at most 255 x
// 255, so a 32-bit lane holds 2n + 1 of them for every n the planes take),
// made once for all the taps that read them: a tap then adds plain 32-bit
// values, with no unpacking and no multiply. Uncounted pixels are 0 in
// every plane and add nothing; which pixels count is a plane of its own,
// read only on rows not counted whole. The window covers a strip of a
// tile's output rows, so that its size has a bound whatever the reach.
class PlaneWindow {
public:
    // Output rows a strip can have within the bound (0: not even one).
    static int32_t StripRows(const TapExtent& extent)
    {
        const int64_t fit = kMaxPlanePixels / Stride(extent) - (extent.maxY - extent.minY);
        return static_cast<int32_t>(std::clamp<int64_t>(fit, 0, kSide));
    }
    PlaneWindow(const TapExtent& extent, int32_t rows)
        : m_extent(extent)
        , m_width(extent.Width())
        , m_stride(Stride(extent))
        , m_height(int64_t { rows } + extent.maxY - extent.minY)
        , m_pixels(static_cast<size_t>(m_stride))
        , m_alpha(static_cast<size_t>(m_stride * m_height))
        , m_red(m_alpha.size())
        , m_green(m_alpha.size())
        , m_blue(m_alpha.size())
        , m_counted(m_alpha.size())
        , m_rowFirst(static_cast<size_t>(m_height))
        , m_rowEnd(static_cast<size_t>(m_height))
        , m_rowWhole(static_cast<size_t>(m_height))
    {
    }
    // The window of the strip whose first output pixel is (x0, y0).
    void Fill(const CImageTile32& source, int32_t x0, int32_t y0)
    {
        const int64_t left = int64_t { x0 } + m_extent.minX, top = int64_t { y0 } + m_extent.minY;
        const int64_t a0 = std::max<int64_t>(left, 0), b = std::min<int64_t>(left + m_width, source.Width());
        for (int64_t wy = 0; wy < m_height; ++wy) {
            const int64_t sy = top + wy;
            const auto row = static_cast<size_t>(wy * m_stride);
            std::fill(m_pixels.begin(), m_pixels.end(), 0u);
            std::fill_n(m_counted.begin() + static_cast<ptrdiff_t>(row), m_stride, uint8_t { 0 });
            int64_t first = m_width, end = 0, stored = 0;
            for (int64_t a = a0; sy >= 0 && sy < source.Height() && a < b;) {
                const auto column = static_cast<int32_t>(a / kSide);
                const int64_t stop = std::min<int64_t>(b, int64_t { column + 1 } * kSide);
                if (const auto* tile = source.FindTile(column, static_cast<int32_t>(sy / kSide))) {
                    std::copy_n(tile->Data() + (sy % kSide) * kSide + (a % kSide), stop - a,
                        m_pixels.begin() + static_cast<ptrdiff_t>(a - left));
                    std::fill_n(m_counted.begin() + static_cast<ptrdiff_t>(row + static_cast<size_t>(a - left)),
                        stop - a, uint8_t { 1 });
                    first = std::min(first, a - left);
                    end = stop - left;
                    stored += stop - a;
                }
                a = stop;
            }
            m_rowFirst[static_cast<size_t>(wy)] = first;
            m_rowEnd[static_cast<size_t>(wy)] = end;
            m_rowWhole[static_cast<size_t>(wy)] = stored == m_width;
            Premultiply(row);
        }
    }
    // Whether the tap's samples for output row y of the strip meet a
    // counted pixel, and whether all of them count.
    bool Meets(int32_t y, const Tap& tap) const
    {
        const auto wy = static_cast<size_t>(int64_t { y } + tap.oy - m_extent.minY);
        const int64_t first = tap.ox - m_extent.minX;
        return first < m_rowEnd[wy] && first + kSide > m_rowFirst[wy];
    }
    bool Whole(int32_t y, const Tap& tap) const
    {
        return m_rowWhole[static_cast<size_t>(int64_t { y } + tap.oy - m_extent.minY)] != 0;
    }
    // Where output pixel (0, y) of the strip meets the tap in each plane.
    size_t At(int32_t y, const Tap& tap) const
    {
        return static_cast<size_t>((int64_t { y } + tap.oy - m_extent.minY) * m_stride + tap.ox - m_extent.minX);
    }
    const uint32_t* Alpha() const { return m_alpha.data(); }
    const uint32_t* Red() const { return m_red.data(); }
    const uint32_t* Green() const { return m_green.data(); }
    const uint32_t* Blue() const { return m_blue.data(); }
    const uint8_t* Counted() const { return m_counted.data(); }

private:
    // Rows padded to whole groups of 16, a fixed count the vectoriser takes.
    static int64_t Stride(const TapExtent& extent) { return (extent.Width() + 15) / 16 * 16; }
    void Premultiply(size_t row)
    {
        PremultiplyRow(m_pixels.data(), m_alpha.data() + row, m_red.data() + row, m_green.data() + row,
            m_blue.data() + row, m_stride);
    }
    // Restrict parameters, which the vectoriser trusts where the window's
    // pointers alone leave it unsure.
    static void PremultiplyRow(const uint32_t* __restrict p, uint32_t* __restrict alpha, uint32_t* __restrict red,
        uint32_t* __restrict green, uint32_t* __restrict blue, int64_t count)
    {
        for (int64_t x = 0; x < count; x += 16)
            for (int64_t i = x; i < x + 16; ++i) {
                const uint32_t a = p[i] >> 24;
                alpha[i] = a;
                red[i] = a * ((p[i] >> 16) & 0xff);
                green[i] = a * ((p[i] >> 8) & 0xff);
                blue[i] = a * (p[i] & 0xff);
            }
    }

    TapExtent m_extent;
    int64_t m_width, m_stride, m_height;
    // One window row, 0 where nothing counts, before it is split up.
    std::vector<uint32_t> m_pixels;
    std::vector<uint32_t> m_alpha, m_red, m_green, m_blue;
    std::vector<uint8_t> m_counted;
    // The counted pixels of each window row lie in m_rowFirst .. m_rowEnd;
    // m_rowWhole says whether all of the row counts.
    std::vector<int64_t> m_rowFirst, m_rowEnd;
    std::vector<uint8_t> m_rowWhole;
};

// The taps of one output row that meet counted pixels, by weight: the sums
// of each weight's taps are multiplied once a block, not once a tap.
// Weights are counts of steps: 1, 2 or 3 while a step is at most half a
// pixel on the major axis.
struct RowTaps {
    std::vector<size_t> byWeight[4];
    std::vector<std::pair<size_t, uint32_t>> heavier, partial;
    // The count of every lane from the taps on rows counted whole; the
    // others are in `partial`.
    int32_t wholeCount = 0;

    void Collect(const PlaneWindow& window, const std::vector<Tap>& taps, int32_t y)
    {
        for (std::vector<size_t>& list : byWeight)
            list.clear();
        heavier.clear();
        partial.clear();
        wholeCount = 0;
        for (const Tap& tap : taps) {
            if (!window.Meets(y, tap))
                continue;
            const size_t at = window.At(y, tap);
            const auto weight = static_cast<uint32_t>(tap.weight);
            if (weight < 4)
                byWeight[weight].push_back(at);
            else
                heavier.push_back({ at, weight });
            if (window.Whole(y, tap))
                wholeCount += tap.weight;
            else
                partial.push_back({ at, weight });
        }
    }
};

// The four planes of a window, read through pointers of their own: the
// partial sums' arrays are then plainly apart from them, and stay in
// registers.
struct Planes {
    const uint32_t* __restrict alpha;
    const uint32_t* __restrict red;
    const uint32_t* __restrict green;
    const uint32_t* __restrict blue;
};

// Lanes x .. x + kBlock - 1 of the taps of weight W added to the sums,
// summed first on their own so that the tap loop has no memory traffic
// but its reads and no multiply.
template <uint32_t W>
[[gnu::always_inline]] inline void AddTaps(const Planes planes, const std::vector<size_t>& starts, size_t x,
    uint32_t (&a)[kBlock], uint32_t (&r)[kBlock], uint32_t (&g)[kBlock], uint32_t (&b)[kBlock])
{
    if (starts.empty())
        return;
    uint32_t pa[kBlock] = {}, pr[kBlock] = {}, pg[kBlock] = {}, pb[kBlock] = {};
    for (const size_t at : starts) {
        const size_t from = at + x;
        for (int32_t i = 0; i < kBlock; ++i) {
            pa[i] += planes.alpha[from + static_cast<size_t>(i)];
            pr[i] += planes.red[from + static_cast<size_t>(i)];
            pg[i] += planes.green[from + static_cast<size_t>(i)];
            pb[i] += planes.blue[from + static_cast<size_t>(i)];
        }
    }
    for (int32_t i = 0; i < kBlock; ++i) {
        a[i] += W * pa[i];
        r[i] += W * pr[i];
        g[i] += W * pg[i];
        b[i] += W * pb[i];
    }
}

void AddCounted(int32_t* __restrict c, const uint8_t* __restrict counted, int32_t weight)
{
    for (int32_t i = 0; i < kSide; ++i)
        c[i] += weight * counted[i];
}

// The sums of one output row, divided into `out`.
inline void SumRow(const PlaneWindow& window, const RowTaps& row, Lanes32<int32_t>& lanes, uint32_t* out, int32_t w)
{
    std::fill(std::begin(lanes.c), std::end(lanes.c), row.wholeCount);
    for (const auto& [at, weight] : row.partial)
        AddCounted(lanes.c, window.Counted() + at, static_cast<int32_t>(weight));
    const Planes planes { window.Alpha(), window.Red(), window.Green(), window.Blue() };
    for (size_t x = 0; x < kSide; x += kBlock) {
        uint32_t a[kBlock] = {}, r[kBlock] = {}, g[kBlock] = {}, b[kBlock] = {};
        AddTaps<1>(planes, row.byWeight[1], x, a, r, g, b);
        AddTaps<2>(planes, row.byWeight[2], x, a, r, g, b);
        AddTaps<3>(planes, row.byWeight[3], x, a, r, g, b);
        for (const auto& [at, weight] : row.heavier) {
            const size_t from = at + x;
            for (int32_t i = 0; i < kBlock; ++i) {
                a[i] += weight * planes.alpha[from + static_cast<size_t>(i)];
                r[i] += weight * planes.red[from + static_cast<size_t>(i)];
                g[i] += weight * planes.green[from + static_cast<size_t>(i)];
                b[i] += weight * planes.blue[from + static_cast<size_t>(i)];
            }
        }
        for (int32_t i = 0; i < kBlock; ++i) {
            lanes.a[x + static_cast<size_t>(i)] = static_cast<int32_t>(a[i]);
            lanes.r[x + static_cast<size_t>(i)] = static_cast<int32_t>(r[i]);
            lanes.g[x + static_cast<size_t>(i)] = static_cast<int32_t>(g[i]);
            lanes.b[x + static_cast<size_t>(i)] = static_cast<int32_t>(b[i]);
        }
    }
    lanes.Store(out, w);
}

// Each build's row sums and windows in functions of their own: inlined
// into the code that fills the window, the sums' loops would share its
// pointer analysis, which cannot tell the planes from the partial sums,
// and would keep those in memory.
[[gnu::noinline]] void SumRowPlain(
    const PlaneWindow& window, const RowTaps& row, Lanes32<int32_t>& lanes, uint32_t* out, int32_t w)
{
    SumRow(window, row, lanes, out, w);
}
[[gnu::noinline]] void FillPlain(PlaneWindow& window, const CImageTile32& source, int32_t x0, int32_t y0)
{
    window.Fill(source, x0, y0);
}
#if defined(__x86_64__) || defined(__i386__)
[[gnu::flatten, gnu::target("avx2")]] void SumRowAvx2(
    const PlaneWindow& window, const RowTaps& row, Lanes32<int32_t>& lanes, uint32_t* out, int32_t w)
{
    SumRow(window, row, lanes, out, w);
}
[[gnu::flatten, gnu::target("avx2")]] void FillAvx2(
    PlaneWindow& window, const CImageTile32& source, int32_t x0, int32_t y0)
{
    window.Fill(source, x0, y0);
}
#endif

// A tile's rows strip by strip: each strip's window made, then its rows
// summed and divided.
template <auto Fill, auto Sum>
void SumPlanes(PlaneWindow& window, RowTaps& row, const CImageTile32& source, const std::vector<Tap>& taps,
    Lanes32<int32_t>& lanes, int32_t strip, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t* block)
{
    for (int32_t s = 0; s < h; s += strip) {
        Fill(window, source, x0, y0 + s);
        for (int32_t y = 0; y < std::min(strip, h - s); ++y) {
            row.Collect(window, taps, y);
            Sum(window, row, lanes, block + static_cast<size_t>(s + y) * kSide, w);
        }
    }
}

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

// The walk through windows of planes, each worker with scratch of its own.
void PlaneTiles(TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, int32_t around,
    const std::vector<Tap>& taps, const TapExtent& extent, int32_t strip, size_t workers)
{
    struct Scratch {
        Scratch(const TapExtent& extent, int32_t strip)
            : window(extent, strip)
        {
        }
        PlaneWindow window;
        RowTaps row;
        Lanes32<int32_t> lanes;
    };
    std::vector<std::unique_ptr<Scratch>> scratch(workers);
    blur::WalkTiles(scope, source, destination, around,
        [&](int32_t worker, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t* block) {
            auto& mine = scratch[static_cast<size_t>(worker)];
            if (!mine)
                mine = std::make_unique<Scratch>(extent, strip);
#if defined(__x86_64__) || defined(__i386__)
            if (RowOpsUseAvx2()) {
                SumPlanes<FillAvx2, SumRowAvx2>(
                    mine->window, mine->row, source, taps, mine->lanes, strip, x0, y0, w, h, block);
                return;
            }
#endif
            SumPlanes<FillPlain, SumRowPlain>(
                mine->window, mine->row, source, taps, mine->lanes, strip, x0, y0, w, h, block);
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
    if constexpr (std::is_same_v<Tiles, CImageTile32>) {
        if (const int32_t strip = PlaneWindow::StripRows(extent); strip > 0) {
            PlaneTiles(scope, source, destination, around, taps, extent, strip, workers);
            return 1;
        }
    }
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
