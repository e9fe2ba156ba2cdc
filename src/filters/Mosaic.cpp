#include "filters/Mosaic.h"

#include <algorithm>
#include <vector>

#include "filters/FilterBands.h"
#include "filters/FilterKernel.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/RowBlocks.h"
#include "image/TFilterScope.h"

namespace kiln {

namespace {

// Fixed blocks with a known count are the loops the -O2 vectoriser takes.
constexpr size_t kMosaicBlock = 16;

// 64-bit sums: a cell of 255 x 255 opaque white passes 2^31 in every
// colour sum.
struct Sum32 {
    uint64_t a = 0, r = 0, g = 0, b = 0;
    void Add(uint32_t p)
    {
        const uint64_t alpha = p >> 24;
        a += alpha;
        r += alpha * ((p >> 16) & 0xff);
        g += alpha * ((p >> 8) & 0xff);
        b += alpha * (p & 0xff);
    }
    uint32_t Average(uint64_t count) const
    {
        if (a == 0)
            return 0;
        return static_cast<uint32_t>(a / count) << 24 | static_cast<uint32_t>(r / a) << 16
            | static_cast<uint32_t>(g / a) << 8 | static_cast<uint32_t>(b / a);
    }
    static uint32_t Blend(uint32_t now, uint32_t old, uint32_t m) { return DividingBlend32(now, old, m); }

    // Per-column sums of a cell row: alpha and the alpha-weighted colours
    // of each column, in 32 bits for at most kColumnRows rows.
    static constexpr int kPlanes = 4;
    static void Add(uint32_t p, uint32_t& a, uint32_t& r, uint32_t& g, uint32_t& b)
    {
        const uint32_t alpha = p >> 24;
        a += alpha;
        r += alpha * ((p >> 16) & 0xff);
        g += alpha * ((p >> 8) & 0xff);
        b += alpha * (p & 0xff);
    }
    // For the baseline processor (SSE2), whose vector unit multiplies 16-bit
    // lanes but not 32-bit ones: the products, 16 bits each, apart first,
    // then one plane a loop, so no store can alias another plane's.
    static void AddBlockNarrow(const uint32_t* __restrict from, uint32_t* __restrict a, uint32_t* __restrict r,
        uint32_t* __restrict g, uint32_t* __restrict b)
    {
        uint16_t pa[kMosaicBlock], pr[kMosaicBlock], pg[kMosaicBlock], pb[kMosaicBlock];
        for (size_t k = 0; k < kMosaicBlock; ++k) {
            const uint32_t p = from[k];
            const uint32_t alpha = p >> 24;
            pa[k] = static_cast<uint16_t>(alpha);
            pr[k] = static_cast<uint16_t>(alpha * ((p >> 16) & 0xff));
            pg[k] = static_cast<uint16_t>(alpha * ((p >> 8) & 0xff));
            pb[k] = static_cast<uint16_t>(alpha * (p & 0xff));
        }
        for (size_t k = 0; k < kMosaicBlock; ++k)
            a[k] += pa[k];
        for (size_t k = 0; k < kMosaicBlock; ++k)
            r[k] += pr[k];
        for (size_t k = 0; k < kMosaicBlock; ++k)
            g[k] += pg[k];
        for (size_t k = 0; k < kMosaicBlock; ++k)
            b[k] += pb[k];
    }
    // Where 32-bit lanes multiply (AVX2): the products made and added in
    // them, since narrowing to 16 bits and back costs more shuffles than
    // the multiplies save. Written out rather than through Add, whose
    // references into the planes the vectoriser does not take.
    static void AddBlockWide(const uint32_t* __restrict from, uint32_t* __restrict a, uint32_t* __restrict r,
        uint32_t* __restrict g, uint32_t* __restrict b)
    {
        for (size_t k = 0; k < kMosaicBlock; ++k) {
            const uint32_t p = from[k];
            const uint32_t alpha = p >> 24;
            a[k] += alpha;
            r[k] += alpha * ((p >> 16) & 0xff);
            g[k] += alpha * ((p >> 8) & 0xff);
            b[k] += alpha * (p & 0xff);
        }
    }
    template <bool kWide> static void AddRow(const uint32_t* from, size_t n, uint32_t* const* planes, size_t at)
    {
        uint32_t *a = planes[0] + at, *r = planes[1] + at, *g = planes[2] + at, *b = planes[3] + at;
        size_t i = 0;
        for (; i + kMosaicBlock <= n; i += kMosaicBlock) {
            if constexpr (kWide)
                AddBlockWide(from + i, a + i, r + i, g + i, b + i);
            else
                AddBlockNarrow(from + i, a + i, r + i, g + i, b + i);
        }
        for (; i < n; ++i)
            Add(from[i], a[i], r[i], g[i], b[i]);
    }
    void AddColumns(const uint32_t* const* planes, size_t begin, size_t end)
    {
        for (size_t i = begin; i < end; ++i) {
            a += planes[0][i];
            r += planes[1][i];
            g += planes[2][i];
            b += planes[3][i];
        }
    }
};

struct Sum8 {
    uint64_t v = 0;
    void Add(uint8_t p) { v += p; }
    uint8_t Average(uint64_t count) const { return static_cast<uint8_t>(v / count); }
    static uint8_t Blend(uint8_t now, uint8_t old, uint32_t m)
    {
        return static_cast<uint8_t>(DividingBlend(now, old, m));
    }

    static constexpr int kPlanes = 1;
    // One form for both builds: the bytes widen and add alike in each.
    template <bool> static void AddRow(const uint8_t* __restrict from, size_t n, uint32_t* const* planes, size_t at)
    {
        uint32_t* __restrict sum = planes[0] + at;
        size_t i = 0;
        for (; i + kMosaicBlock <= n; i += kMosaicBlock)
            for (size_t k = i; k < i + kMosaicBlock; ++k)
                sum[k] += from[k];
        for (; i < n; ++i)
            sum[i] += from[i];
    }
    void AddColumns(const uint32_t* const* planes, size_t begin, size_t end)
    {
        for (size_t i = begin; i < end; ++i)
            v += planes[0][i];
    }
};

// Rows a column sum in 32 bits takes before it is moved into the cells'
// 64-bit sums: each adds at most 255 x 255.
constexpr int32_t kColumnRows = 65536;

// Asks for bytes ahead of their use, a cache line at a time.
inline void PrefetchBytes(const void* from, size_t bytes)
{
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(static_cast<const char*>(from) + at);
}

// The column sums of rows from0 .. from1 - 1 over columns x0 .. x1 - 1,
// read from the source tiles in place (an absent tile adds nothing), one
// tile column at a time: the sums of its columns stay in the first-level
// cache while its rows go by. A cell row is only a few kilobytes of each
// tile, too short a run for the processor's prefetcher to pick up before
// the next tile begins, so each row of the next tile is asked for while
// the same row of this one is added (on a page too big for the caches
// the pass took two thirds longer without).
template <class Tiles, class Sum, bool kWide>
void GatherColumnsIn(const Tiles* image, int32_t x0, int32_t x1, int32_t from0, int32_t from1, uint32_t* const* planes)
{
    const Tiles& source = *image;
    constexpr int32_t kSide = Tiles::kTileSide;
    for (int32_t column = x0 / kSide; column * kSide < x1; ++column) {
        const int32_t a = std::max(x0, column * kSide), b = std::min(x1, (column + 1) * kSide);
        const auto at = static_cast<size_t>(a - x0), n = static_cast<size_t>(b - a);
        for (int32_t y = from0; y < from1;) {
            const int32_t end = std::min(from1, (y / kSide + 1) * kSide);
            if (const auto* tile = source.FindTile(column, y / kSide)) {
                const auto* next = (column + 1) * kSide < x1 ? source.FindTile(column + 1, y / kSide) : nullptr;
                for (; y < end; ++y) {
                    const size_t row = static_cast<size_t>(y % kSide) * kSide;
                    if (next)
                        PrefetchBytes(next->Data() + row, sizeof(*next->Data()) * kSide);
                    Sum::template AddRow<kWide>(tile->Data() + row + (a - column * kSide), n, planes, at);
                }
            }
            y = end;
        }
    }
}

// The sums in the baseline build or, when the processor has it, the AVX2
// one; both give the same integers.
template <class Tiles, class Sum>
void GatherColumns(const Tiles& source, int32_t x0, int32_t x1, int32_t from0, int32_t from1, uint32_t* const* planes)
{
    row_blocks::DispatchWidths<&GatherColumnsIn<Tiles, Sum, false>, &GatherColumnsIn<Tiles, Sum, true>>(
        &source, x0, x1, from0, from1, planes);
}

// The buffers one worker needs for a row of cells.
template <class Cell, class Sum> struct MosaicScratch {
    std::vector<Cell> from, to;
    std::vector<uint8_t> maskRow, maskSpan;
    std::vector<Sum> sums;
    std::vector<Cell> values;
    std::vector<uint64_t> maskSums;
    std::vector<uint32_t> columnSums;
};

template <class Tiles, class Sum>
bool Mosaic(TFilterScope& scope, const Tiles& source, Tiles& destination, int32_t cw, int32_t ch, int type)
{
    using Cell = typename Tiles::RowCell;
    using Scratch = MosaicScratch<Cell, Sum>;
    cw = std::max(cw, 1);
    ch = std::max(ch, 1);
    const NRECT& area = scope.area;
    const int32_t width = destination.Width(), height = destination.Height();
    // Division truncates toward zero, so cells start at multiples of the
    // size on both sides of 0 and never straddle it.
    const int64_t firstTop = int64_t { ch } * (area.y / ch), endY = int64_t { area.y } + area.height + ch;
    const int64_t firstLeft = int64_t { cw } * (area.x / cw), endX = int64_t { area.x } + area.width + cw;
    const int64_t cellsAcross = std::max<int64_t>(0, (endX - firstLeft + cw - 1) / cw);
    // The columns of pixels inside the image that the cells cover.
    const int32_t x0 = static_cast<int32_t>(std::clamp<int64_t>(firstLeft, 0, width));
    const int32_t x1 = static_cast<int32_t>(std::clamp<int64_t>(firstLeft + cellsAcross * cw, 0, width));

    const size_t rowCells = static_cast<size_t>(destination.TilesAcross()) * Tiles::kTileSide;
    // The cells of a row meeting columns x0 .. x1 - 1: first is the one
    // holding x0.
    const int64_t firstCell = x0 < x1 ? (x0 - firstLeft) / cw : 0;
    const size_t cells = x0 < x1 ? static_cast<size_t>((x1 - 1 - firstLeft) / cw - firstCell + 1) : 0;
    const auto columns = static_cast<size_t>(std::max(x1 - x0, 0));
    std::vector<Scratch> scratches(static_cast<size_t>(FilterWorkers(scope)));

    // One row of cells from its top: reads the source, writes only the
    // destination's rows top .. top + ch - 1.
    const auto cellRow = [&](int64_t top, Scratch& s) {
        const int32_t y0 = static_cast<int32_t>(std::clamp<int64_t>(top, 0, height));
        const int32_t y1 = static_cast<int32_t>(std::clamp<int64_t>(top + ch, 0, height));
        // A cell wholly outside the image has no pixel to average, nor one
        // to write.
        if (y0 >= y1 || cells == 0)
            return;
        if (s.from.empty()) {
            s.from.resize(rowCells);
            s.to.resize(rowCells);
            s.maskRow.resize(columns);
            s.maskSpan.resize(static_cast<size_t>(cw));
            s.sums.resize(cells);
            s.values.resize(cells);
            s.maskSums.resize(cells);
            s.columnSums.resize(columns * Sum::kPlanes);
        }
        std::vector<Cell>& from = s.from;
        std::vector<Cell>& to = s.to;
        uint32_t* planes[Sum::kPlanes];
        for (int c = 0; c < Sum::kPlanes; ++c)
            planes[c] = s.columnSums.data() + c * columns;
        CFilterMaskRow masks(scope);
        const auto readSource = [&](int32_t y) {
            if (!source.ReadRow(from.data(), x0, y, x1 - x0))
                std::fill(from.begin() + x0, from.begin() + x1, Cell {});
        };
        std::fill(s.sums.begin(), s.sums.end(), Sum {});
        // The rows go into column sums first (plain loops over the row),
        // and the columns into each cell's sums: the same integers as
        // adding pixel by pixel.
        for (int32_t from0 = y0; from0 < y1; from0 += kColumnRows) {
            const int32_t from1 = static_cast<int32_t>(std::min<int64_t>(y1, int64_t { from0 } + kColumnRows));
            std::fill(s.columnSums.begin(), s.columnSums.end(), 0u);
            GatherColumns<Tiles, Sum>(source, x0, x1, from0, from1, planes);
            for (size_t k = 0; k < cells; ++k) {
                const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
                const int32_t a = std::max<int32_t>(x0, static_cast<int32_t>(left));
                const int32_t b = static_cast<int32_t>(std::min<int64_t>(x1, left + cw));
                s.sums[k].AddColumns(planes, static_cast<size_t>(a - x0), static_cast<size_t>(b - x0));
            }
        }
        for (size_t k = 0; k < cells; ++k) {
            const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
            const int64_t inside = std::min<int64_t>(x1, left + cw) - std::max<int64_t>(x0, left);
            s.values[k] = s.sums[k].Average(static_cast<uint64_t>(inside) * static_cast<uint64_t>(y1 - y0));
        }
        // Type 1: the cell's mask over all its positions, inside the image
        // or not.
        const bool perCell = scope.mask && type == 1;
        if (perCell) {
            std::fill(s.maskSums.begin(), s.maskSums.end(), 0);
            for (int64_t y = top; y < top + ch; ++y) {
                for (size_t k = 0; k < cells; ++k) {
                    const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
                    masks.Read(s.maskSpan.data(), static_cast<int32_t>(left), static_cast<int32_t>(left + cw),
                        static_cast<int32_t>(y));
                    for (const uint8_t m : s.maskSpan)
                        s.maskSums[k] += m;
                }
            }
        }
        const uint64_t cellArea = static_cast<uint64_t>(cw) * static_cast<uint64_t>(ch);
        if (!scope.mask) {
            // Every row of the cell row is the same: the cells' values over
            // all of x0 .. x1 - 1, stored as a span so the pixels of its
            // tiles beside it keep theirs.
            for (size_t k = 0; k < cells; ++k) {
                const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
                const int32_t a = std::max<int32_t>(x0, static_cast<int32_t>(left));
                const int32_t b = static_cast<int32_t>(std::min<int64_t>(x1, left + cw));
                std::fill(to.begin() + a, to.begin() + b, s.values[k]);
            }
            for (int32_t y = y0; y < y1; ++y)
                destination.WriteSpan(to.data(), x0, y, x1 - x0);
            return;
        }
        for (int32_t y = y0; y < y1; ++y) {
            readSource(y);
            if (!perCell)
                masks.Read(s.maskRow.data(), x0, x1, y);
            if (!destination.ReadRow(to.data(), x0, y, x1 - x0))
                std::fill(to.begin() + x0, to.begin() + x1, Cell {});
            for (size_t k = 0; k < cells; ++k) {
                const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
                const int32_t a = std::max<int32_t>(x0, static_cast<int32_t>(left));
                const int32_t b = static_cast<int32_t>(std::min<int64_t>(x1, left + cw));
                const uint32_t weight = s.maskSums[k] / cellArea != 0 ? 255 : 0;
                for (int32_t x = a; x < b; ++x) {
                    const size_t i = static_cast<size_t>(x);
                    const uint32_t m = perCell ? weight : s.maskRow[i - static_cast<size_t>(x0)];
                    to[i] = m == 255 ? s.values[k] : Sum::Blend(s.values[k], from[i], m);
                }
            }
            destination.WriteRow(to.data(), x0, y, x1 - x0);
        }
    };

    // Bands of whole cell rows, each at least a tile high, so that only
    // neighbouring bands can share a row of tiles (and a tile one of them
    // may have to make): the even bands run first, then the odd ones.
    const int64_t rowsOfCells = (endY - firstTop + ch - 1) / ch;
    const int64_t perBand = (Tiles::kTileSide + ch - 1) / ch;
    const auto bands = static_cast<int32_t>((rowsOfCells + perBand - 1) / perBand);
    for (int32_t parity = 0; parity < 2; ++parity) {
        const bool ran = RunBands(scope, (bands - parity + 1) / 2, 50.0 * parity, [&](int32_t index, int32_t worker) {
            const int64_t band = int64_t { 2 } * index + parity;
            Scratch& s = scratches[static_cast<size_t>(worker)];
            for (int64_t k = band * perBand; k < std::min(rowsOfCells, (band + 1) * perBand); ++k)
                cellRow(firstTop + k * ch, s);
        });
        if (!ran)
            return false;
    }
    return true;
}

} // namespace

bool Mosaic32(TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, int32_t cellWidth,
    int32_t cellHeight, int type)
{
    return Mosaic<CImageTile32, Sum32>(scope, source, destination, cellWidth, cellHeight, type);
}

bool Mosaic8(TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, int32_t cellWidth,
    int32_t cellHeight, int type)
{
    return Mosaic<CImageTile8, Sum8>(scope, source, destination, cellWidth, cellHeight, type);
}

} // namespace kiln
