#pragma once
// The mosaic as it was first written: each pixel added into its cell's
// 64-bit sums one at a time, every row read and written through the row
// buffers. The kernel in src/ must give the same bytes; this one is the
// reference the tests compare it with.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "filters/FilterKernel.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "util/Progress.h"

namespace kiln::reference {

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
};

struct Sum8 {
    uint64_t v = 0;
    void Add(uint8_t p) { v += p; }
    uint8_t Average(uint64_t count) const { return static_cast<uint8_t>(v / count); }
    static uint8_t Blend(uint8_t now, uint8_t old, uint32_t m)
    {
        return static_cast<uint8_t>(DividingBlend(now, old, m));
    }
};

template <class Tiles, class Sum>
bool MosaicReference(TFilterScope& scope, const Tiles& source, Tiles& destination, int32_t cw, int32_t ch, int type)
{
    using Cell = typename Tiles::RowCell;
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
    const int64_t total = endY - firstTop;

    const size_t rowCells = static_cast<size_t>(destination.TilesAcross()) * Tiles::kTileSide;
    std::vector<Cell> from(rowCells), to(rowCells);
    std::vector<uint8_t> maskRow(static_cast<size_t>(std::max(x1 - x0, 0)));
    std::vector<uint8_t> maskSpan(static_cast<size_t>(cw));
    CFilterMaskRow masks(scope);
    // The cells of a row meeting columns x0 .. x1 - 1: first is the one
    // holding x0.
    const int64_t firstCell = x0 < x1 ? (x0 - firstLeft) / cw : 0;
    const size_t cells = x0 < x1 ? static_cast<size_t>((x1 - 1 - firstLeft) / cw - firstCell + 1) : 0;
    std::vector<Sum> sums(cells);
    std::vector<Cell> values(cells);
    std::vector<uint64_t> maskSums(cells);
    const auto readSource = [&](int32_t y) {
        if (!source.ReadRow(from.data(), x0, y, x1 - x0))
            std::fill(from.begin() + x0, from.begin() + x1, Cell {});
    };

    for (int64_t top = firstTop; top < endY; top += ch) {
        const int32_t y0 = static_cast<int32_t>(std::clamp<int64_t>(top, 0, height));
        const int32_t y1 = static_cast<int32_t>(std::clamp<int64_t>(top + ch, 0, height));
        // A cell wholly outside the image has no pixel to average, nor one
        // to write.
        if (y0 < y1 && cells > 0) {
            std::fill(sums.begin(), sums.end(), Sum {});
            for (int32_t y = y0; y < y1; ++y) {
                readSource(y);
                for (size_t k = 0; k < cells; ++k) {
                    const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
                    const int32_t a = std::max<int32_t>(x0, static_cast<int32_t>(left));
                    const int32_t b = static_cast<int32_t>(std::min<int64_t>(x1, left + cw));
                    for (int32_t x = a; x < b; ++x)
                        sums[k].Add(from[static_cast<size_t>(x)]);
                }
            }
            for (size_t k = 0; k < cells; ++k) {
                const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
                const int64_t inside = std::min<int64_t>(x1, left + cw) - std::max<int64_t>(x0, left);
                values[k] = sums[k].Average(static_cast<uint64_t>(inside) * static_cast<uint64_t>(y1 - y0));
            }
            // Type 1: the cell's mask over all its positions, inside the
            // image or not.
            const bool perCell = scope.mask && type == 1;
            if (perCell) {
                std::fill(maskSums.begin(), maskSums.end(), 0);
                for (int64_t y = top; y < top + ch; ++y) {
                    for (size_t k = 0; k < cells; ++k) {
                        const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
                        masks.Read(maskSpan.data(), static_cast<int32_t>(left), static_cast<int32_t>(left + cw),
                            static_cast<int32_t>(y));
                        for (const uint8_t m : maskSpan)
                            maskSums[k] += m;
                    }
                }
            }
            const uint64_t cellArea = static_cast<uint64_t>(cw) * static_cast<uint64_t>(ch);
            for (int32_t y = y0; y < y1; ++y) {
                if (scope.mask)
                    readSource(y);
                if (scope.mask && !perCell)
                    masks.Read(maskRow.data(), x0, x1, y);
                if (!destination.ReadRow(to.data(), x0, y, x1 - x0))
                    std::fill(to.begin() + x0, to.begin() + x1, Cell {});
                for (size_t k = 0; k < cells; ++k) {
                    const int64_t left = firstLeft + (firstCell + static_cast<int64_t>(k)) * cw;
                    const int32_t a = std::max<int32_t>(x0, static_cast<int32_t>(left));
                    const int32_t b = static_cast<int32_t>(std::min<int64_t>(x1, left + cw));
                    const uint32_t weight = maskSums[k] / cellArea != 0 ? 255 : 0;
                    for (int32_t x = a; x < b; ++x) {
                        const size_t i = static_cast<size_t>(x);
                        const uint32_t m = !scope.mask ? 255 : perCell ? weight : maskRow[i - static_cast<size_t>(x0)];
                        to[i] = m == 255 ? values[k] : Sum::Blend(values[k], from[i], m);
                    }
                }
                destination.WriteRow(to.data(), x0, y, x1 - x0);
            }
        }
        ReportProgress(scope.progress, static_cast<int32_t>(top - firstTop), static_cast<int32_t>(total));
    }
    return true;
}

} // namespace kiln::reference
