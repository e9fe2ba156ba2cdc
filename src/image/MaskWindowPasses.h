#pragma once
// The square window filters of the 8-bit tiled masks (widening and
// shrinking a selection): a pass along rows into a scratch image and one
// along columns back, each over runs of tiles the caller picks. Included by
// DilateMask8.cpp and ErodeMask8.cpp; the windows along columns serve the
// 1-bit images too (DilateErodeTile1.cpp), a word of 64 pixels a cell.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/Progress.h"

namespace kiln::mask_window {

constexpr int32_t kSide = CImageTile8::kTileSide;

// Fixed blocks with a known count are the loops the -O2 vectoriser takes.
constexpr size_t kBlock = 64;

struct TakeMax {
    static uint8_t Of(uint8_t a, uint8_t b) { return std::max(a, b); }
};
struct TakeMin {
    static uint8_t Of(uint8_t a, uint8_t b) { return std::min(a, b); }
};

template <class Op, class Cell>
void Combine(Cell* __restrict out, const Cell* __restrict a, const Cell* __restrict b, size_t count)
{
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (size_t j = 0; j < kBlock; ++j)
            out[i + j] = Op::Of(a[i + j], b[i + j]);
    for (; i < count; ++i)
        out[i] = Op::Of(a[i], b[i]);
}

// Op over three or four runs at once: one pass through memory where two
// or three pairwise passes would make several.
template <class Op, class Cell>
void Combine3(
    Cell* __restrict out, const Cell* __restrict a, const Cell* __restrict b, const Cell* __restrict c, size_t count)
{
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (size_t j = 0; j < kBlock; ++j)
            out[i + j] = Op::Of(Op::Of(a[i + j], b[i + j]), c[i + j]);
    for (; i < count; ++i)
        out[i] = Op::Of(Op::Of(a[i], b[i]), c[i]);
}

template <class Op, class Cell>
void Combine4(Cell* __restrict out, const Cell* __restrict a, const Cell* __restrict b, const Cell* __restrict c,
    const Cell* __restrict d, size_t count)
{
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (size_t j = 0; j < kBlock; ++j)
            out[i + j] = Op::Of(Op::Of(a[i + j], b[i + j]), Op::Of(c[i + j], d[i + j]));
    for (; i < count; ++i)
        out[i] = Op::Of(Op::Of(a[i], b[i]), Op::Of(c[i], d[i]));
}

// The windowed result out[i] = Op of in[i + k * step] for k = 0 .. 2n, for
// i < count, where in holds count + 2n * step cells (n >= 1). Windows of
// 1, 4, 16 ... cells are built by quadrupling (and one doubling where it
// fits), and the window of 2n + 1 is the result of two overlapping ones: a
// few plain passes whatever n is, one for n = 1. The two spares hold as
// many cells as in.
template <class Op, class Cell>
void Window(const Cell* in, Cell* spare, Cell* spare2, Cell* out, size_t count, int32_t n, size_t step)
{
    const size_t window = 2 * static_cast<size_t>(n) + 1;
    if (window == 3) {
        Combine3<Op>(out, in, in + step, in + 2 * step, count);
        return;
    }
    // from[i] holds the window of `built` cells starting at in[i], for the
    // first length cells.
    size_t length = count + (window - 1) * step;
    const Cell* from = in;
    size_t built = 1;
    while (built * 4 <= window) {
        length -= 3 * built * step;
        Combine4<Op>(spare, from, from + built * step, from + 2 * built * step, from + 3 * built * step, length);
        from = spare;
        std::swap(spare, spare2);
        built *= 4;
    }
    if (built * 2 <= window) {
        length -= built * step;
        Combine<Op>(spare, from, from + built * step, length);
        from = spare;
        built *= 2;
    }
    Combine<Op>(out, from, from + (window - built) * step, count);
}

// Whether test(j, i) holds for every tile of the (2r + 1) x (2r + 1) block
// centred on (column, row), all of which lie inside a grid of across x
// down tiles.
template <class Test> bool BlockAll(int32_t across, int32_t down, int32_t column, int32_t row, int32_t r, Test test)
{
    if (column - r < 0 || row - r < 0 || column + r >= across || row + r >= down)
        return false;
    for (int32_t i = row - r; i <= row + r; ++i)
        for (int32_t j = column - r; j <= column + r; ++j)
            if (!test(j, i))
                return false;
    return true;
}

// Consecutive tile positions along a line of tiles for which `wanted`
// holds; each run is [first, last].
template <class Wanted> std::vector<std::pair<int32_t, int32_t>> Runs(int32_t tiles, Wanted wanted)
{
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t t = 0; t < tiles; ++t) {
        if (!wanted(t))
            continue;
        if (!runs.empty() && runs.back().second == t - 1)
            runs.back().second = t;
        else
            runs.push_back({ t, t });
    }
    return runs;
}

// Stores side cells into the tile row of image holding (column, y),
// creating the tile only for a non-zero row.
inline void StoreTileRow(CImageTile8& image, int32_t column, int32_t y, const uint8_t* cells, int32_t side)
{
    uint8_t* row = image.FindTileRow(column, y);
    if (!row) {
        if (std::all_of(cells, cells + side, [](uint8_t v) { return v == 0; }))
            return;
        if (!image.GetTile(column, y / kSide))
            return;
        row = image.FindTileRow(column, y);
    }
    std::memcpy(row, cells, static_cast<size_t>(side));
}

// Rows of source filtered along x into target, over the tiles of each tile
// row that wanted(tx, ty) picks. Pixels outside the image read 0.
// Progress runs 0 to 50; false when it asked to stop.
template <class Op, class Wanted>
bool RowPass(const CImageTile8& source, CImageTile8& target, int32_t n, Wanted wanted, ProgressCallback progress)
{
    const int32_t width = source.Width(), height = source.Height();
    // Row cells by pixel x, with n zeros on both sides; only cells inside
    // the image are ever written, so the sides stay 0.
    std::vector<uint8_t> row(static_cast<size_t>(width) + 2 * static_cast<size_t>(n), 0);
    std::vector<uint8_t> spare(row.size()), spare2(row.size()), out(row.size());
    for (int32_t ty = 0; ty < source.TilesDown(); ++ty) {
        const auto runs = Runs(source.TilesAcross(), [&](int32_t tx) { return wanted(tx, ty); });
        for (const auto& [first, last] : runs) {
            const int32_t x0 = first * kSide, x1 = std::min(width, (last + 1) * kSide);
            const int32_t in0 = std::max(0, x0 - n), in1 = std::min(width, x1 + n);
            for (int32_t y = ty * kSide; y < std::min(height, (ty + 1) * kSide); ++y) {
                uint8_t* cells = row.data() + n;
                if (!source.ReadSpan(cells, in0, y, in1 - in0))
                    continue;
                // The window of out[x] starts at pixel x - n, cell x.
                Window<Op>(
                    row.data() + x0, spare.data(), spare2.data(), out.data(), static_cast<size_t>(x1 - x0), n, 1);
                for (int32_t tx = first; tx <= last; ++tx) {
                    const int32_t a = tx * kSide, b = std::min(x1, a + kSide);
                    StoreTileRow(target, tx, y, out.data() + (a - x0), b - a);
                }
            }
        }
        if (!ReportProgressPercent(progress, ty * 50.0 / source.TilesDown()))
            return false;
    }
    return true;
}

// Columns of the source filtered along y into target (of the source's
// size), over the tiles of each tile column that wanted(tx, ty) picks; a
// strip of one tile column at a time, its rows side by side in a buffer so
// that a column step is a row of cells. rowOf(tx, y) gives the source's
// cells of tile column tx in row y, null for zeros. Pixels outside the
// image read 0. Progress runs 50 to 100.
template <class Op, class Wanted, class RowOf>
bool ColumnPass(RowOf rowOf, CImageTile8& target, int32_t n, Wanted wanted, ProgressCallback progress)
{
    const int32_t width = target.Width(), height = target.Height();
    const size_t rowsPadded = static_cast<size_t>(height) + 2 * static_cast<size_t>(n);
    std::vector<uint8_t> strip(rowsPadded * kSide), spare(strip.size()), spare2(strip.size()), out(strip.size());
    for (int32_t tx = 0; tx < target.TilesAcross(); ++tx) {
        const int32_t side = std::min(kSide, width - tx * kSide);
        const auto runs = Runs(target.TilesDown(), [&](int32_t ty) { return wanted(tx, ty); });
        for (const auto& [first, last] : runs) {
            const int32_t y0 = first * kSide, y1 = std::min(height, (last + 1) * kSide);
            // Buffer row j holds pixel row y0 - n + j.
            const size_t rows = static_cast<size_t>(y1 - y0) + 2 * static_cast<size_t>(n);
            for (size_t j = 0; j < rows; ++j) {
                const int32_t y = y0 - n + static_cast<int32_t>(j);
                uint8_t* cells = strip.data() + j * kSide;
                const uint8_t* from = y >= 0 && y < height ? rowOf(tx, y) : nullptr;
                if (from)
                    std::memcpy(cells, from, static_cast<size_t>(side));
                else
                    std::memset(cells, 0, static_cast<size_t>(side));
                std::memset(cells + side, 0, static_cast<size_t>(kSide - side));
            }
            Window<Op>(
                strip.data(), spare.data(), spare2.data(), out.data(), static_cast<size_t>(y1 - y0) * kSide, n, kSide);
            // Whole tile rows: the cells past the right border come out 0,
            // which clears what a reused tile held there.
            for (int32_t y = y0; y < y1; ++y)
                StoreTileRow(target, tx, y, out.data() + static_cast<size_t>(y - y0) * kSide, kSide);
        }
        if (!ReportProgressPercent(progress, 50.0 + tx * 50.0 / target.TilesAcross()))
            return false;
    }
    return true;
}

} // namespace kiln::mask_window
