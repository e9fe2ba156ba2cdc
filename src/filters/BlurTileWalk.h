#pragma once
// The tile walk that the motion and radial blurs share: it visits the tiles
// of the scope's area, skips those with no source tile near them, has each
// remaining tile computed whole, blends the result through the mask and
// writes it. Included by the blurs' sources only.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "filters/FilterBands.h"
#include "filters/FilterKernel.h"
#include "image/CImageTile.h"
#include "image/LineGeometry.h"
#include "image/TFilterScope.h"

namespace kiln::blur {

constexpr int32_t kSide = 128;

// Sums of the counted samples of one pixel. A 32-bit pixel weights its
// colour by alpha; a result whose samples are all transparent is 0 in all
// four channels, as the Gaussian blur and the radial blur give it.
template <class Acc> struct Sum32 {
    Acc c = 0, a = 0, r = 0, g = 0, b = 0;
    void Add(uint32_t p)
    {
        const Acc alpha = static_cast<Acc>(p >> 24);
        ++c;
        a += alpha;
        r += alpha * static_cast<Acc>((p >> 16) & 0xff);
        g += alpha * static_cast<Acc>((p >> 8) & 0xff);
        b += alpha * static_cast<Acc>(p & 0xff);
    }
    uint32_t Result() const { return Average32(c, a, r, g, b); }
    static uint32_t Average32(Acc c, Acc a, Acc r, Acc g, Acc b)
    {
        if (c == 0 || a == 0)
            return 0;
        return static_cast<uint32_t>(a / c) << 24 | static_cast<uint32_t>(r / a) << 16
            | static_cast<uint32_t>(g / a) << 8 | static_cast<uint32_t>(b / a);
    }
};

template <class Acc> struct Sum8 {
    Acc c = 0, v = 0;
    void Add(uint8_t p)
    {
        ++c;
        v += p;
    }
    uint8_t Result() const { return Average8(c, v); }
    static uint8_t Average8(Acc c, Acc v) { return c == 0 ? 0 : static_cast<uint8_t>(v / c); }
};

// x / d of 32-bit lanes (x below 2^31, d above 0, the quotient at most
// 255, so (q + 1) x d stays below 2^32): the float quotient is within a
// hair of the true one, so truncated it is off by at most one, which one
// step each way mends. Plain arithmetic, which vectorises where a 32-bit
// division does not.
inline uint32_t MendedQuotient(uint32_t x, uint32_t d, uint32_t q)
{
    // q x d once; one step down takes d off it.
    uint32_t m = q * d;
    const auto over = static_cast<uint32_t>(m > x);
    q -= over;
    m -= d & (0u - over);
    q += static_cast<uint32_t>(m + d <= x);
    return q;
}
inline uint32_t SmallQuotient(uint32_t x, uint32_t d)
{
    return MendedQuotient(x, d,
        static_cast<uint32_t>(static_cast<int32_t>(
            static_cast<float>(static_cast<int32_t>(x)) / static_cast<float>(static_cast<int32_t>(d)))));
}
// The same through 1 / d, worked out once for several x over one d: x
// times it is as near as the float quotient (three roundings of 2^-24
// each, a few ten-thousandths at 255), and a multiply is far cheaper than
// a division.
inline float Inverse(uint32_t d)
{
    return 1.0f / static_cast<float>(static_cast<int32_t>(d));
}
inline uint32_t SmallQuotient(uint32_t x, uint32_t d, float inverse)
{
    return MendedQuotient(
        x, d, static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(x)) * inverse)));
}

// Half a step of trunc(2 x strength) steps can reach ceil(n / 2) pixels;
// one more for safety. A neighbourhood of r tiles holds every sample of a
// reach up to 128 r pixels.
inline int32_t TilesForReach(int64_t steps)
{
    return static_cast<int32_t>(std::min<int64_t>((steps / 2 + 1 + kSide - 1) / kSide, 1 << 20));
}

// A count of half-pixel steps beyond which every sample of an image of
// this size lies outside it (a unit step moves at least 0.7 pixel along the
// major axis), so longer reaches give the same result.
inline int64_t MaxUsefulSteps(int32_t width, int32_t height)
{
    return 3 * int64_t { std::max(width, height) } + 4;
}

inline uint32_t Blend(uint32_t fresh, uint32_t old, uint32_t m)
{
    return DividingBlend32(fresh, old, m);
}
inline uint8_t Blend(uint8_t fresh, uint8_t old, uint32_t m)
{
    return static_cast<uint8_t>(DividingBlend(fresh, old, m));
}

// Walks the tile range of scope.area, one band a row of tiles on the
// scope's pool: a tile is done only when the source has a tile among the
// (2 around + 1)^2 centred on it. compute(worker, x0, y0, w, h, block)
// fills block (row stride 128) with the filtered pixels of the w x h part
// of the tile at (x0, y0) inside the image, using the worker's scratch;
// with a mask each is then blended over the source pixel. The source is
// only read, and each band writes the destination tiles of its own row.
// Progress goes out as bands finish.
template <class Tiles, class Compute>
bool WalkTiles(TFilterScope& scope, const Tiles& source, Tiles& destination, int32_t around, Compute compute)
{
    using P = typename Tiles::Pixel;
    int32_t firstColumn = 0, firstRow = 0, columns = 0, rows = 0;
    TileRangeOfRect(scope.area, firstColumn, firstRow, columns, rows);
    // Positions outside the grid hold no pixels, so the loops run over the
    // grid's part alone.
    const int32_t c0 = std::max(firstColumn, 0);
    const int32_t c1 = static_cast<int32_t>(std::min<int64_t>(int64_t { firstColumn } + columns, source.TilesAcross()));
    const int32_t r0 = std::max(firstRow, 0);
    const int32_t r1 = static_cast<int32_t>(std::min<int64_t>(int64_t { firstRow } + rows, source.TilesDown()));
    if (c0 >= c1 || r0 >= r1)
        return true;
    std::vector<std::vector<P>> blocks(static_cast<size_t>(FilterWorkers(scope)));
    return RunBands(
        scope, r1 - r0, 0.0,
        [&](int32_t band, int32_t worker) {
            const int32_t row = r0 + band;
            std::vector<P>& block = blocks[static_cast<size_t>(worker)];
            block.resize(static_cast<size_t>(kSide) * kSide);
            uint8_t maskValues[kSide];
            CFilterMaskRow masks(scope);
            for (int32_t column = c0; column < c1; ++column) {
                if (source.CountTilesAround(column, row, around) == 0)
                    continue;
                const int32_t x0 = column * kSide, y0 = row * kSide;
                const int32_t w = std::min(kSide, source.Width() - x0), h = std::min(kSide, source.Height() - y0);
                compute(worker, x0, y0, w, h, block.data());
                const auto* old = source.FindTile(column, row);
                bool any = false;
                for (int32_t y = 0; y < h; ++y) {
                    P* out = block.data() + static_cast<size_t>(y) * kSide;
                    if (scope.mask) {
                        masks.Read(maskValues, x0, x0 + w, y0 + y);
                        const P* before = old ? old->Data() + static_cast<size_t>(y) * kSide : nullptr;
                        for (int32_t x = 0; x < w; ++x) {
                            const P o = before ? before[x] : P { 0 };
                            if (maskValues[x] != 255)
                                out[x] = Blend(out[x], o, maskValues[x]);
                        }
                    }
                    // Once one pixel is set the rest need no look.
                    if (!any)
                        any = !AllZero(out, w);
                }
                // Zeros over an absent tile need no tile.
                if (!any && !destination.FindTile(column, row))
                    continue;
                if (!destination.GetOrCreateTile(column, row))
                    continue;
                for (int32_t y = 0; y < h; ++y)
                    std::memcpy(destination.FindTileRow(column, y0 + y), block.data() + static_cast<size_t>(y) * kSide,
                        static_cast<size_t>(w) * sizeof(P));
            }
        },
        100.0);
}

} // namespace kiln::blur
