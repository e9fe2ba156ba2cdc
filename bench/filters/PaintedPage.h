#pragma once
// The 4000 x 6000 page the filter benchmarks share, every pixel painted
// with the rings of support/RingsPage.h: as tiled images of 32 and 8 bits
// (the 8-bit one the red channel) and as OpenCV matrices of the same
// pixels. Included by one bench source each.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "support/RingsPage.h"

#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "util/TaskPool.h"

namespace kiln::bench {

constexpr int32_t kPageWidth = 4000;
constexpr int32_t kPageHeight = 6000;

struct PaintedPage {
    CImageTile32 tiles32;
    CImageTile8 tiles8;
    cv::Mat mat32, mat8;
    PaintedPage()
        : mat32(kPageHeight, kPageWidth, CV_8UC4)
        , mat8(kPageHeight, kPageWidth, CV_8UC1)
    {
        tiles32.Resize(kPageWidth, kPageHeight);
        tiles8.Resize(kPageWidth, kPageHeight);
        for (int32_t y = 0; y < kPageHeight; ++y) {
            uint32_t* row32 = tiles32.RowBuffer();
            uint8_t* row8 = tiles8.RowBuffer();
            auto* mat32Row = mat32.ptr<uint32_t>(y);
            auto* mat8Row = mat8.ptr<uint8_t>(y);
            for (int32_t x = 0; x < kPageWidth; ++x) {
                const uint32_t p = RingsPixel(x, y);
                row32[x] = mat32Row[x] = p;
                row8[x] = mat8Row[x] = static_cast<uint8_t>(p >> 16);
            }
            tiles32.WriteRow(row32, 0, y, kPageWidth);
            tiles8.WriteRow(row8, 0, y, kPageWidth);
        }
    }
};

inline const PaintedPage& ThePaintedPage()
{
    static const PaintedPage page;
    return page;
}

// A page of flats as a colourist lays them under line art: clear ground
// and opaque shapes of flat colour (discs and rectangles of a fixed
// scatter), about half the page covered. Most windows of a blur hold one
// alpha; the rest straddle a shape's edge. As a tiled image (the clear
// tiles absent) and an OpenCV matrix of the same pixels.
struct FlatsPage {
    CImageTile32 tiles32;
    cv::Mat mat32;
    FlatsPage()
        : mat32(kPageHeight, kPageWidth, CV_8UC4, cv::Scalar::all(0))
    {
        tiles32.Resize(kPageWidth, kPageHeight);
        uint32_t seed = 12345;
        const auto next = [&seed](uint32_t range) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % range;
        };
        for (int shape = 0; shape < 160; ++shape) {
            const auto cx = static_cast<int32_t>(next(kPageWidth)), cy = static_cast<int32_t>(next(kPageHeight));
            const auto size = static_cast<int32_t>(60 + next(300));
            const uint32_t colour = 0xff000000u | (next(0x1000000u) & 0xffffffu);
            const bool disc = shape % 2 == 0;
            for (int32_t y = std::max(0, cy - size); y < std::min(kPageHeight, cy + size); ++y) {
                auto* row = mat32.ptr<uint32_t>(y);
                for (int32_t x = std::max(0, cx - size * 3 / 2); x < std::min(kPageWidth, cx + size * 3 / 2); ++x)
                    if (!disc || (x - cx) * (x - cx) * 4 / 9 + (y - cy) * (y - cy) < size * size)
                        row[x] = colour;
            }
        }
        for (int32_t y = 0; y < kPageHeight; ++y) {
            uint32_t* row32 = tiles32.RowBuffer();
            const auto* matRow = mat32.ptr<uint32_t>(y);
            std::copy(matRow, matRow + kPageWidth, row32);
            tiles32.WriteRow(row32, 0, y, kPageWidth);
        }
    }
};

inline const FlatsPage& TheFlatsPage()
{
    static const FlatsPage page;
    return page;
}

// The threads a benchmark asks for in range(index): 0 for every processor.
inline int32_t BenchThreads(const benchmark::State& state, int index)
{
    return state.range(index) == 0 ? GetProcessorCount() : static_cast<int32_t>(state.range(index));
}

// Times kernel(scope, page, layer) over the whole page on that many
// threads (a task pool above one), layer a fresh copy of page made outside
// the timing, as the filter's caller holds one.
template <class Tiles, class Kernel>
void RunOnCopies(benchmark::State& state, const Tiles& page, int32_t threads, const Kernel& kernel)
{
    std::unique_ptr<CTaskPool> pool;
    if (threads > 1)
        pool = std::make_unique<CTaskPool>(threads);
    Tiles layer;
    TFilterScope scope;
    scope.area = NRECT(0, 0, kPageWidth, kPageHeight);
    scope.pool = pool.get();
    for (auto _ : state) {
        state.PauseTiming();
        layer.Assign(page);
        state.ResumeTiming();
        kernel(scope, page, layer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPageWidth * kPageHeight);
}

} // namespace kiln::bench
