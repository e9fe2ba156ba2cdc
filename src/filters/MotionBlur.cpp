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
        const float inverse = blur::Inverse(divisor);
        const uint32_t p = blur::SmallQuotient(alpha, count + empty) << 24
            | blur::SmallQuotient(static_cast<uint32_t>(r[i]), divisor, inverse) << 16
            | blur::SmallQuotient(static_cast<uint32_t>(g[i]), divisor, inverse) << 8
            | blur::SmallQuotient(static_cast<uint32_t>(b[i]), divisor, inverse);
        out[i] = p & (empty - 1u);
    }
}
// The average of one lane where every lane counts the same samples, count
// above 0, as on every row whose taps all read rows counted whole: one
// inverse of the count serves them all.
inline uint32_t UniformAverage(uint32_t count, float countInverse, uint32_t alpha, uint32_t r, uint32_t g, uint32_t b)
{
    const uint32_t empty = alpha == 0;
    const uint32_t divisor = alpha + empty;
    const float inverse = blur::Inverse(divisor);
    const uint32_t p = blur::SmallQuotient(alpha, count, countInverse) << 24
        | blur::SmallQuotient(r, divisor, inverse) << 16 | blur::SmallQuotient(g, divisor, inverse) << 8
        | blur::SmallQuotient(b, divisor, inverse);
    return p & (empty - 1u);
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

// Row sy of the source, columns a0 .. b - 1, into a window row whose first
// pixel is source column left: each stored tile's pixels copied and marked
// counted (absent tiles leave the row as it was), first and end narrowed
// to take in the counted ones. Returns how many pixels count.
template <class Tiles>
int64_t GatherWindowRow(const Tiles& source, int64_t sy, int64_t left, int64_t a0, int64_t b,
    typename Tiles::Pixel* pixels, uint8_t* counted, int64_t& first, int64_t& end)
{
    int64_t stored = 0;
    for (int64_t a = a0; a < b;) {
        const auto column = static_cast<int32_t>(a / kSide);
        const int64_t stop = std::min<int64_t>(b, int64_t { column + 1 } * kSide);
        if (const auto* tile = source.FindTile(column, static_cast<int32_t>(sy / kSide))) {
            std::copy_n(tile->Data() + (sy % kSide) * kSide + (a % kSide), stop - a, pixels + (a - left));
            std::fill_n(counted + (a - left), stop - a, uint8_t { 1 });
            first = std::min(first, a - left);
            end = stop - left;
            stored += stop - a;
        }
        a = stop;
    }
    return stored;
}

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
            const auto row = static_cast<size_t>((sy - top) * m_width);
            GatherWindowRow(
                source, sy, left, a0, b, m_pixels.data() + row, m_counted.data() + row, m_rowFirst[wy], m_rowEnd[wy]);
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

// Windows of planes up to this many pixels, 49 bytes each at most: about
// 3 MiB a worker. A tile whose window would be taller is summed in strips
// of rows; a reach too long for even one row's window takes the window of
// pixels.
constexpr int64_t kMaxPlanePixels = int64_t { 1 } << 16;

// The longest run the run planes sum: each length above 2 costs a pass
// over the window.
constexpr int32_t kMaxRun = 8;

// The step between neighbouring taps that the pair and run planes join
// (-1, 0 or 1 on each axis, not both 0; weight unused), and the length of
// the runs (1: no pair or run planes, 2: pair planes alone).
struct Runs {
    Tap step { 1, 0, 0 };
    int32_t length = 1;
};

// A 32-bit window as planes of alpha and alpha x colour (at most 255 x
// 255, so a 32-bit lane holds 2n + 1 of them for every n the planes take),
// made once for all the taps that read them: a tap then adds plain 32-bit
// values, with no unpacking and no multiply. Uncounted pixels are 0 in
// every plane and add nothing; which pixels count is a plane of its own,
// read only on rows not counted whole. The window covers a strip of a
// tile's output rows, so that its size has a bound whatever the reach.
//
// Along a line most neighbouring taps lie one same step apart (one pixel
// across, down or diagonally), in runs: a second set of planes holds the
// sum of each pixel and the one a step on, and a third the sum of a run of
// `length` pixels, so that one read serves two taps or a run of them.
class PlaneWindow {
public:
    // Output rows a strip can have within the bound (0: not even one).
    static int32_t StripRows(const TapExtent& extent)
    {
        const int64_t fit = kMaxPlanePixels / Stride(extent) - (extent.maxY - extent.minY);
        return static_cast<int32_t>(std::clamp<int64_t>(fit, 0, kSide));
    }
    PlaneWindow(const TapExtent& extent, int32_t rows, const Runs& runs)
        : m_extent(extent)
        , m_width(extent.Width())
        , m_stride(Stride(extent))
        , m_height(int64_t { rows } + extent.maxY - extent.minY)
        , m_step(runs.step.ox + runs.step.oy * m_stride)
        , m_length(runs.length)
        // Each plane is followed by rows and a group of zeros, which the
        // sums of its last rows read.
        , m_planeSize(static_cast<size_t>(m_stride * (m_height + m_length - 1) + 16))
        , m_pixels(static_cast<size_t>(m_stride))
        , m_planes((m_length >= 3          ? 12
                           : m_length == 2 ? 8
                                           : 4)
              * m_planeSize)
        , m_counted(static_cast<size_t>(m_stride * m_height))
        , m_rowFirst(static_cast<size_t>(m_height))
        , m_rowEnd(static_cast<size_t>(m_height))
        , m_rowWhole(static_cast<size_t>(m_height))
        , m_wholeRun(static_cast<size_t>(m_height))
    {
        for (size_t k = 0; k < 4; ++k)
            m_plane[k] = m_planes.data() + k * m_planeSize;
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
            if (sy >= 0 && sy < source.Height())
                stored = GatherWindowRow(source, sy, left, a0, b, m_pixels.data(), m_counted.data() + row, first, end);
            m_rowFirst[static_cast<size_t>(wy)] = first;
            m_rowEnd[static_cast<size_t>(wy)] = end;
            m_rowWhole[static_cast<size_t>(wy)] = stored == m_width;
            Premultiply(row);
        }
        for (int64_t wy = m_height - 1; wy >= 0; --wy)
            m_wholeRun[static_cast<size_t>(wy)] = m_rowWhole[static_cast<size_t>(wy)]
                ? (wy + 1 < m_height ? m_wholeRun[static_cast<size_t>(wy + 1)] : 0) + 1
                : 0;
        const auto step = static_cast<size_t>(std::abs(m_step));
        const int64_t count = m_stride * m_height;
        for (size_t k = 0; k < 4 && m_length >= 2; ++k) {
            const uint32_t* plane = m_planes.data() + k * m_planeSize;
            uint32_t* pairs = m_planes.data() + (k + 4) * m_planeSize;
            if (m_length < 3) {
                SumShifted(plane, plane, step, pairs, count);
                continue;
            }
            uint32_t* run = m_planes.data() + (k + 8) * m_planeSize;
            PairsAndTriples(plane, step, pairs, run, count);
            for (int32_t more = 3; more < m_length; ++more)
                AddShifted(run, plane, static_cast<size_t>(more) * step, count);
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
    // Planes 0 to 3: alpha and alpha x red, green and blue. Their pair and
    // run planes lie PairPlanes() and RunPlanes() on: at i they hold the
    // sum at i, i + |Step()|, and so on.
    const uint32_t* Plane(size_t k) const { return m_plane[k]; }
    // The step between taps that the pair and run planes join, from one
    // tap's start to the next one's along the line, and the run planes'
    // length (1: none, 2: pair planes alone).
    int64_t Step() const { return m_step; }
    int32_t Length() const { return m_length; }
    // From a plane to its pair and run planes.
    size_t PairPlanes() const { return 4 * m_planeSize; }
    size_t RunPlanes() const { return 8 * m_planeSize; }
    // From a row of the planes to the row `rows` on.
    size_t RowShift(int32_t rows) const { return static_cast<size_t>(rows * m_stride); }
    // Whether every tap of output row y of the strip reads a row counted
    // whole.
    bool AllWhole(int32_t y) const { return m_wholeRun[static_cast<size_t>(y)] > m_extent.maxY - m_extent.minY; }
    const uint8_t* Counted() const { return m_counted.data(); }

private:
    // Rows padded to whole groups of 16, a fixed count the vectoriser takes.
    static int64_t Stride(const TapExtent& extent) { return (extent.Width() + 15) / 16 * 16; }
    void Premultiply(size_t row)
    {
        uint32_t* at = m_planes.data() + row;
        PremultiplyRow(m_pixels.data(), at, at + m_planeSize, at + 2 * m_planeSize, at + 3 * m_planeSize, m_stride);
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
    // out[i] = a[i] + b[i + shift], and out[i] += b[i + shift], over whole
    // groups of 16.
    static void SumShifted(const uint32_t* __restrict a, const uint32_t* __restrict b, size_t shift,
        uint32_t* __restrict out, int64_t count)
    {
        for (int64_t x = 0; x < count; x += 16)
            for (int64_t i = x; i < x + 16; ++i)
                out[i] = a[i] + b[static_cast<size_t>(i) + shift];
    }
    // Both first sums of a run plane in one pass: pairs[i] = p[i] +
    // p[i + step], run[i] = pairs[i] + p[i + 2 step].
    static void PairsAndTriples(
        const uint32_t* __restrict p, size_t step, uint32_t* __restrict pairs, uint32_t* __restrict run, int64_t count)
    {
        for (int64_t x = 0; x < count; x += 16)
            for (int64_t i = x; i < x + 16; ++i) {
                const uint32_t pair = p[i] + p[static_cast<size_t>(i) + step];
                pairs[i] = pair;
                run[i] = pair + p[static_cast<size_t>(i) + 2 * step];
            }
    }
    static void AddShifted(uint32_t* __restrict out, const uint32_t* __restrict b, size_t shift, int64_t count)
    {
        for (int64_t x = 0; x < count; x += 16)
            for (int64_t i = x; i < x + 16; ++i)
                out[i] += b[static_cast<size_t>(i) + shift];
    }

    TapExtent m_extent;
    int64_t m_width, m_stride, m_height;
    int64_t m_step;
    int32_t m_length;
    size_t m_planeSize;
    // One window row, 0 where nothing counts, before it is split up.
    std::vector<uint32_t> m_pixels;
    std::vector<uint32_t> m_planes;
    // Where planes 0 to 3 start, kept apart: the tap loop then holds a
    // pointer for each, where offsets from one would cost registers.
    const uint32_t* m_plane[4];
    std::vector<uint8_t> m_counted;
    // The counted pixels of each window row lie in m_rowFirst .. m_rowEnd;
    // m_rowWhole says whether all of the row counts.
    std::vector<int64_t> m_rowFirst, m_rowEnd;
    std::vector<uint8_t> m_rowWhole;
    // How many rows from each on are counted whole.
    std::vector<int64_t> m_wholeRun;
};

// Lanes summed together in registers: eight 32-bit sums fill an AVX2
// register, and the four planes' sums stay well within the sixteen.
constexpr int32_t kBlock = 8;

// Splits tap starts, in the order of the steps, into reads: where the
// next tap starts `step` on, taps are read `length` at a time from the run
// planes while the run lasts, then two at a time from the pair planes, then
// one by one. read(taken, start) gets the count a read takes and the start
// of its first pixel along the step.
template <class Start, class Read>
void GroupRuns(const std::vector<Start>& taps, int64_t step, int32_t length, Read read)
{
    for (size_t i = 0; i < taps.size();) {
        size_t end = i + 1;
        while (end < taps.size() && static_cast<int64_t>(taps[end]) - static_cast<int64_t>(taps[end - 1]) == step)
            ++end;
        while (i < end) {
            const size_t left = end - i, run = static_cast<size_t>(length);
            const size_t taken = length >= 3 && left >= run ? run : length >= 2 && left >= 2 ? 2 : 1;
            read(static_cast<int32_t>(taken), step > 0 ? taps[i] : taps[i + taken - 1]);
            i += taken;
        }
    }
}

// The taps of one output row that meet counted pixels. Weights are counts
// of steps, 1, 2 or 3 while a step is at most half a pixel on the major
// axis: a tap of weight w is listed w / 2 times among the doubled and w % 2
// times among the single ones, so that a block sums the doubled taps,
// doubles the sums and adds the single taps, with no multiply. Within each
// list, neighbours a pair step apart are read as one pair.
struct RowTaps {
    // Where each read starts, from the start of the plane of the same
    // channel: a lone tap's pixel, or a pair's in the pair planes.
    std::vector<size_t> doubled, single;
    // The count of every lane from the taps on rows counted whole; those
    // on other rows are in `partial`.
    int32_t wholeCount = 0;
    std::vector<std::pair<size_t, int32_t>> partial;

    void Collect(const PlaneWindow& window, const std::vector<Tap>& taps, int32_t y)
    {
        m_doubled.clear();
        m_single.clear();
        partial.clear();
        wholeCount = 0;
        for (const Tap& tap : taps) {
            if (!window.Meets(y, tap))
                continue;
            const size_t at = window.At(y, tap);
            for (int32_t k = 0; k < tap.weight / 2; ++k)
                m_doubled.push_back(at);
            if (tap.weight % 2 != 0)
                m_single.push_back(at);
            if (window.Whole(y, tap))
                wholeCount += tap.weight;
            else
                partial.push_back({ at, tap.weight });
        }
        Pair(window, m_doubled, doubled);
        Pair(window, m_single, single);
    }

private:
    static void Pair(const PlaneWindow& window, const std::vector<size_t>& taps, std::vector<size_t>& reads)
    {
        reads.clear();
        GroupRuns(taps, window.Step(), window.Length(), [&](int32_t taken, size_t start) {
            reads.push_back(start + (taken == 1 ? 0 : taken == 2 ? window.PairPlanes() : window.RunPlanes()));
        });
    }
    std::vector<size_t> m_doubled, m_single;
};

// The four planes of a window, read through pointers of their own: the
// sums' arrays are then plainly apart from them, and stay in registers.
struct Planes {
    const uint32_t* __restrict alpha;
    const uint32_t* __restrict red;
    const uint32_t* __restrict green;
    const uint32_t* __restrict blue;
};

// Lanes x .. x + kBlock - 1 of the reads added to the sums, each read
// moved on by `shift`: a loop with no memory traffic but its reads.
[[gnu::always_inline]] inline void AddReads(const Planes planes, const std::vector<size_t>& reads, size_t shift,
    uint32_t (&a)[kBlock], uint32_t (&r)[kBlock], uint32_t (&g)[kBlock], uint32_t (&b)[kBlock])
{
    for (const size_t at : reads) {
        const size_t from = at + shift;
        for (int32_t i = 0; i < kBlock; ++i) {
            a[i] += planes.alpha[from + static_cast<size_t>(i)];
            r[i] += planes.red[from + static_cast<size_t>(i)];
            g[i] += planes.green[from + static_cast<size_t>(i)];
            b[i] += planes.blue[from + static_cast<size_t>(i)];
        }
    }
}

void AddCounted(int32_t* __restrict c, const uint8_t* __restrict counted, int32_t weight)
{
    for (int32_t i = 0; i < kSide; ++i)
        c[i] += weight * counted[i];
}

// The sums of one output row, divided into `out`. The reads were collected
// for a row `shift` pixels of the planes before this one (whole rows, and
// 0 unless both rows read only rows counted whole).
inline void SumRow(
    const PlaneWindow& window, const RowTaps& row, size_t shift, Lanes32<int32_t>& lanes, uint32_t* out, int32_t w)
{
    const bool uniform = row.partial.empty() && row.wholeCount > 0;
    if (!uniform) {
        std::fill(std::begin(lanes.c), std::end(lanes.c), row.wholeCount);
        for (const auto& [at, weight] : row.partial)
            AddCounted(lanes.c, window.Counted() + at, weight);
    }
    const Planes planes { window.Plane(0), window.Plane(1), window.Plane(2), window.Plane(3) };
    const auto count = static_cast<uint32_t>(row.wholeCount);
    const float countInverse = blur::Inverse(count);
    for (size_t x = 0; x < kSide; x += kBlock) {
        uint32_t a[kBlock] = {}, r[kBlock] = {}, g[kBlock] = {}, b[kBlock] = {};
        AddReads(planes, row.doubled, shift + x, a, r, g, b);
        for (int32_t i = 0; i < kBlock; ++i) {
            a[i] += a[i];
            r[i] += r[i];
            g[i] += g[i];
            b[i] += b[i];
        }
        AddReads(planes, row.single, shift + x, a, r, g, b);
        // Divided here while the sums are at hand, or kept for the lanes'
        // own division where the counts differ.
        if (uniform) {
            for (int32_t i = 0; i < kBlock; ++i)
                out[x + static_cast<size_t>(i)] = UniformAverage(count, countInverse, a[i], r[i], g[i], b[i]);
            continue;
        }
        for (int32_t i = 0; i < kBlock; ++i) {
            lanes.a[x + static_cast<size_t>(i)] = static_cast<int32_t>(a[i]);
            lanes.r[x + static_cast<size_t>(i)] = static_cast<int32_t>(r[i]);
            lanes.g[x + static_cast<size_t>(i)] = static_cast<int32_t>(g[i]);
            lanes.b[x + static_cast<size_t>(i)] = static_cast<int32_t>(b[i]);
        }
    }
    if (!uniform)
        lanes.Store(out, w);
}

// Each build's row sums and windows in functions of their own: inlined
// into the code that fills the window, the sums' loops would share its
// pointer analysis, which cannot tell the planes from the partial sums,
// and would keep those in memory.
[[gnu::noinline]] void SumRowPlain(
    const PlaneWindow& window, const RowTaps& row, size_t shift, Lanes32<int32_t>& lanes, uint32_t* out, int32_t w)
{
    SumRow(window, row, shift, lanes, out, w);
}
[[gnu::noinline]] void FillPlain(PlaneWindow& window, const CImageTile32& source, int32_t x0, int32_t y0)
{
    window.Fill(source, x0, y0);
}
#if defined(__x86_64__) || defined(__i386__)
[[gnu::flatten, gnu::target("avx2")]] void SumRowAvx2(
    const PlaneWindow& window, const RowTaps& row, size_t shift, Lanes32<int32_t>& lanes, uint32_t* out, int32_t w)
{
    SumRow(window, row, shift, lanes, out, w);
}
[[gnu::flatten, gnu::target("avx2")]] void FillAvx2(
    PlaneWindow& window, const CImageTile32& source, int32_t x0, int32_t y0)
{
    window.Fill(source, x0, y0);
}
#endif

// A tile's rows strip by strip: each strip's window made, then its rows
// summed and divided. Rows whose taps all lie on rows counted whole read
// alike but for the shift: their reads are collected once a strip.
template <auto Fill, auto Sum>
void SumPlanes(PlaneWindow& window, RowTaps& row, RowTaps& whole, const CImageTile32& source,
    const std::vector<Tap>& taps, Lanes32<int32_t>& lanes, int32_t strip, int32_t x0, int32_t y0, int32_t w, int32_t h,
    uint32_t* block)
{
    for (int32_t s = 0; s < h; s += strip) {
        Fill(window, source, x0, y0 + s);
        int32_t wholeRow = -1;
        for (int32_t y = 0; y < std::min(strip, h - s); ++y) {
            uint32_t* out = block + static_cast<size_t>(s + y) * kSide;
            if (!window.AllWhole(y)) {
                row.Collect(window, taps, y);
                Sum(window, row, 0, lanes, out, w);
                continue;
            }
            if (wholeRow < 0) {
                whole.Collect(window, taps, y);
                wholeRow = y;
            }
            Sum(window, whole, window.RowShift(y - wholeRow), lanes, out, w);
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

// The step most often found between neighbouring taps, and the run
// length that reads the taps with least work: reads of 8 lanes against a
// pass over the window for each length above 1, about three of them.
Runs BestRuns(const std::vector<Tap>& taps)
{
    int32_t seen[3][3] = {};
    for (size_t i = 1; i < taps.size(); ++i)
        ++seen[taps[i].oy - taps[i - 1].oy + 1][taps[i].ox - taps[i - 1].ox + 1];
    Runs runs;
    for (int32_t oy = -1; oy <= 1; ++oy)
        for (int32_t ox = -1; ox <= 1; ++ox)
            if ((ox != 0 || oy != 0) && seen[oy + 1][ox + 1] > seen[runs.step.oy + 1][runs.step.ox + 1])
                runs.step = { ox, oy, 0 };
    // Starts as in a window far wider than any reach.
    constexpr int64_t kWide = int64_t { 1 } << 24;
    std::vector<int64_t> doubled, single;
    for (const Tap& tap : taps) {
        for (int32_t k = 0; k < tap.weight / 2; ++k)
            doubled.push_back(tap.ox + tap.oy * kWide);
        if (tap.weight % 2 != 0)
            single.push_back(tap.ox + tap.oy * kWide);
    }
    const int64_t step = runs.step.ox + runs.step.oy * kWide;
    int64_t best = INT64_MAX;
    for (int32_t length = 1; length <= kMaxRun; ++length) {
        int64_t reads = 3 * int64_t { length - 1 };
        for (const auto* list : { &doubled, &single })
            GroupRuns(*list, step, length, [&](int32_t, int64_t) { ++reads; });
        if (reads < best) {
            best = reads;
            runs.length = length;
        }
    }
    return runs;
}

// The walk through windows of planes, each worker with scratch of its own.
void PlaneTiles(TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, int32_t around,
    const std::vector<Tap>& taps, const TapExtent& extent, int32_t strip, size_t workers)
{
    struct Scratch {
        Scratch(const TapExtent& extent, int32_t strip, const Runs& runs)
            : window(extent, strip, runs)
        {
        }
        PlaneWindow window;
        RowTaps row, whole;
        Lanes32<int32_t> lanes;
    };
    std::vector<std::unique_ptr<Scratch>> scratch(workers);
    const Runs runs = BestRuns(taps);
    blur::WalkTiles(scope, source, destination, around,
        [&](int32_t worker, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t* block) {
            auto& mine = scratch[static_cast<size_t>(worker)];
            if (!mine)
                mine = std::make_unique<Scratch>(extent, strip, runs);
#if defined(__x86_64__) || defined(__i386__)
            if (RowOpsUseAvx2()) {
                SumPlanes<FillAvx2, SumRowAvx2>(
                    mine->window, mine->row, mine->whole, source, taps, mine->lanes, strip, x0, y0, w, h, block);
                return;
            }
#endif
            SumPlanes<FillPlain, SumRowPlain>(
                mine->window, mine->row, mine->whole, source, taps, mine->lanes, strip, x0, y0, w, h, block);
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
    // spans at most 8064 pixels on the major axis, so n < 11500 there; a
    // window of planes can be longer, one row high.
    const bool narrowSums = 2 * n + 1 <= 33000;
    const TapExtent extent(taps);
    // Each worker sums in lanes and gathers into a window of its own, made
    // when it first takes a band.
    const auto workers = static_cast<size_t>(FilterWorkers(scope));
    if constexpr (std::is_same_v<Tiles, CImageTile32>) {
        if (const int32_t strip = PlaneWindow::StripRows(extent); strip > 0 && narrowSums) {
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
    } else if (narrowSums) {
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
