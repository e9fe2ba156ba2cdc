#include "image/SmoothMaskEdges.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TBltInfo8.h"
#include "util/NRECT.h"

namespace kiln {

int MaskRampAlpha(TMaskRamp ramp, int n, int i)
{
    const int c = n + 2, h = n / 2;
    const auto step = [c](int k) { return k * 255 / c; };
    switch (ramp) {
    case TMaskRamp::Rising:
        return step(i + 1);
    case TMaskRamp::Falling:
        return 255 - step(i + 1);
    case TMaskRamp::Tent:
        return i < h ? step(i + 1) * 2 : 255 - step(i - h + 1) * 2;
    case TMaskRamp::Valley:
        return i < h ? 255 - step(i + 1) * 2 : step(i - h + 1) * 2;
    }
    return 0;
}

namespace {

// One line of the mask (a row or a column) with its two neighbour lines;
// each array is readable from index -1 to the line's length, the ends 0.
struct LineWalk {
    const uint8_t* line;
    const uint8_t* next;
    const uint8_t* prev;
    uint8_t* out; // ramp alphas by position, 0 elsewhere
    bool wrote = false;

    // Pattern A (a block of n begins at s) or B (it began before s), at s
    // where line[s] is 0; on a match writes the ramp and moves s past it.
    bool Try(int32_t& s, const uint8_t* n, bool blockStarts)
    {
        if (line[s] != 0 || n[s] != 255 || n[s - 1] != (blockStarts ? 0 : 255))
            return false;
        int32_t k = 1;
        while (line[s + k] != 255 && (line[s + k] != 0 || n[s + k] != 0))
            ++k;
        const bool onBlock = line[s + k] == 255;
        const TMaskRamp ramp = blockStarts ? (onBlock ? TMaskRamp::Rising : TMaskRamp::Tent)
                                           : (onBlock ? TMaskRamp::Valley : TMaskRamp::Falling);
        for (int32_t i = 0; i < k; ++i)
            out[s + i] = static_cast<uint8_t>(MaskRampAlpha(ramp, k, i));
        s += k;
        wrote = true;
        return true;
    }

    void Run(int32_t begin, int32_t end)
    {
        for (int32_t s = begin; s < end;) {
            if (line[s] != 0) {
                ++s;
                continue;
            }
            bool matched = Try(s, next, true);
            matched |= Try(s, next, false);
            matched |= Try(s, prev, true);
            matched |= Try(s, prev, false);
            if (!matched)
                ++s;
        }
    }
};

// Cells of a whole row: the row protocol moves whole tile rows, so past
// the width up to the last tile's end (those cells are 0 in a mask).
int32_t RowCells(const CImageTile8& mask)
{
    return mask.TilesAcross() * CImageTile8::kTileSide;
}

// Row y of the mask into cells 0 .. RowCells - 1, zeros outside the image
// (an edge tile may hold pixels past the width).
void LoadRow(const CImageTile8& mask, int32_t y, uint8_t* cells)
{
    const int32_t width = mask.Width();
    if (y < 0 || y >= mask.Height() || !mask.ReadRow(cells, 0, y, width))
        std::memset(cells, 0, static_cast<size_t>(width));
    std::memset(cells + width, 0, static_cast<size_t>(RowCells(mask) - width));
}

// A padded line: index -1 and the indexes from its length on read 0.
struct Line {
    std::vector<uint8_t> cells;
    explicit Line(int32_t length)
        : cells(static_cast<size_t>(length) + 2, 0)
    {
    }
    uint8_t* at() { return cells.data() + 1; }
};

void SmoothRows(const CImageTile8& mask, CImageTile8& ramps, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const int32_t width = mask.Width();
    const int32_t cells = RowCells(mask);
    Line above(cells), here(cells), below(cells), out(cells);
    LoadRow(mask, y0 - 1, above.at());
    LoadRow(mask, y0, here.at());
    for (int32_t y = y0; y < y1; ++y) {
        LoadRow(mask, y + 1, below.at());
        if (mask.RowHasTiles(0, y - 1, width) || mask.RowHasTiles(0, y, width) || mask.RowHasTiles(0, y + 1, width)) {
            LineWalk walk { here.at(), below.at(), above.at(), out.at() };
            walk.Run(x0, x1);
            if (walk.wrote) {
                ramps.WriteRow(out.at(), 0, y, width);
                std::fill(out.cells.begin(), out.cells.end(), 0);
            }
        }
        std::swap(above.cells, here.cells);
        std::swap(here.cells, below.cells);
    }
}

// Columns x0 .. x1 - 1 a strip of tile width at a time: the strip and the
// columns either side of it are turned into padded lines.
void SmoothColumns(const CImageTile8& mask, CImageTile8& ramps, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const int32_t width = mask.Width(), height = mask.Height(), side = CImageTile8::kTileSide;
    const size_t stride = static_cast<size_t>(height) + 2;
    std::vector<uint8_t> row(static_cast<size_t>(RowCells(mask))), ramped(row.size());
    std::vector<uint8_t> columns(stride * static_cast<size_t>(side + 2)), out(columns.size());
    for (int32_t a = x0; a < x1; a += side) {
        const int32_t b = std::min(x1, a + side), lines = b - a + 2;
        std::fill(columns.begin(), columns.end(), 0);
        std::fill(out.begin(), out.end(), 0);
        bool any = false;
        for (int32_t y = 0; y < height; ++y) {
            if (!mask.RowHasTiles(std::max(0, a - 1), y, b - a + 2))
                continue;
            mask.ReadSpan(row.data(), a - 1, y, b - a + 2);
            for (int32_t c = 0; c < lines; ++c) {
                const int32_t x = a - 1 + c;
                columns[static_cast<size_t>(c) * stride + 1 + y] = x >= 0 && x < width ? row[x] : 0;
            }
            any = true;
        }
        if (!any)
            continue;
        bool wrote = false;
        for (int32_t c = 1; c + 1 < lines; ++c) {
            uint8_t* base = columns.data() + 1;
            LineWalk walk { base + c * stride, base + (c + 1) * stride, base + (c - 1) * stride,
                out.data() + 1 + c * stride };
            walk.Run(y0, y1);
            wrote |= walk.wrote;
        }
        if (!wrote)
            continue;
        for (int32_t y = 0; y < height; ++y) {
            bool rowWritten = false;
            for (int32_t x = a; x < b && !rowWritten; ++x)
                rowWritten = out[static_cast<size_t>(x - a + 1) * stride + 1 + y] != 0;
            if (!rowWritten)
                continue;
            if (!ramps.ReadSpan(ramped.data(), a, y, b - a))
                std::fill(ramped.begin() + a, ramped.begin() + b, 0);
            for (int32_t x = a; x < b; ++x) {
                const int alpha = out[static_cast<size_t>(x - a + 1) * stride + 1 + y];
                ramped[x] = static_cast<uint8_t>((alpha * 255 + (255 - alpha) * ramped[x]) / 255);
            }
            ramps.WriteSpan(ramped.data(), a, y, b - a);
        }
    }
}

} // namespace

bool SmoothMaskEdges(CImageTile8& mask, const NRECT& rect)
{
    // Lines and positions outside the image hold nothing to grade.
    const int32_t x0 = std::max(rect.x, 0), x1 = std::min(rect.x + rect.width, mask.Width());
    const int32_t y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.height, mask.Height());
    if (x0 >= x1 || y0 >= y1)
        return true;
    CImageTile8 ramps;
    ramps.Resize(mask.Width(), mask.Height());
    SmoothRows(mask, ramps, x0, x1, y0, y1);
    SmoothColumns(mask, ramps, x0, x1, y0, y1);
    TBltInfo8 merge;
    merge.op = BltOp::Or;
    mask.Blt(merge, 0, 0, ramps, 0, 0, mask.Width(), mask.Height());
    return true;
}

} // namespace kiln
