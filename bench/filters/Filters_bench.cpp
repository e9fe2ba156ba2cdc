// The Gaussian blur (radius 0.6, 5 and 20) and the mosaic (cells of 16 and
// 255) of a 4096 x 4096 layer at 32 and 8 bits, the blur also through a
// selection, beside a memcpy of the layer's bytes in the same run; the
// mosaic also beside OpenCV's nearest operation on one thread: an area
// resize down to one pixel a cell, then a nearest resize back up.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "support/MemcpyReference.h"

#include <algorithm>
#include <cmath>

#include "filters/GaussianBlur.h"
#include "filters/Mosaic.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace {

using kiln::CImageTile32;
using kiln::CImageTile8;

constexpr int32_t kSide = 4096;

// Soft rings over the whole layer, every tile allocated; the selection is
// an ellipse with a soft edge over most of it.
struct Layers {
    CImageTile32 layer32;
    CImageTile8 layer8, selection;
    // The same pixels in one block each, for OpenCV.
    cv::Mat flat32, flat8;
    Layers()
        : flat32(kSide, kSide, CV_8UC4)
        , flat8(kSide, kSide, CV_8UC1)
    {
        layer32.Resize(kSide, kSide);
        layer8.Resize(kSide, kSide);
        selection.Resize(kSide, kSide);
        std::vector<uint32_t> row32(kSide);
        std::vector<uint8_t> row8(kSide), mask(kSide);
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const double d = std::hypot(x - 1500.0, y - 2200.0);
                const auto v = static_cast<uint8_t>(127.5 + 127.5 * std::sin(d / 23.0));
                row8[static_cast<size_t>(x)] = v;
                row32[static_cast<size_t>(x)]
                    = uint32_t { v } << 24 | uint32_t { v } << 16 | static_cast<uint32_t>(x & 0xff) << 8 | (y & 0xff);
                const double e = std::hypot((x - 2048.0) / 1800.0, (y - 2048.0) / 1500.0);
                mask[static_cast<size_t>(x)] = static_cast<uint8_t>(std::clamp((1.0 - e) * 2000.0, 0.0, 255.0));
            }
            layer32.WriteRow(row32.data(), 0, y, kSide);
            layer8.WriteRow(row8.data(), 0, y, kSide);
            std::copy(row32.begin(), row32.end(), flat32.ptr<uint32_t>(y));
            std::copy(row8.begin(), row8.end(), flat8.ptr<uint8_t>(y));
            selection.WriteRow(mask.data(), 0, y, kSide);
        }
    }
};

const Layers& TheLayers()
{
    static const Layers layers;
    return layers;
}

// range(0): radius x 10; range(1): through the selection.
template <class Tiles>
void Gauss(benchmark::State& state, const Tiles& source,
    int (*blur)(kiln::TFilterScope&, const Tiles&, Tiles&, const kiln::TGaussianBlurParams&))
{
    Tiles layer;
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kSide, kSide);
    scope.mask = state.range(1) ? &TheLayers().selection : nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        layer.Assign(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(blur(scope, layer, layer, { state.range(0) / 10.0 }));
    }
}

void BM_Gauss32(benchmark::State& state)
{
    Gauss(state, TheLayers().layer32, kiln::GaussianBlur32);
}
void BM_Gauss8(benchmark::State& state)
{
    Gauss(state, TheLayers().layer8, kiln::GaussianBlur8);
}
BENCHMARK(BM_Gauss32)->ArgsProduct({ { 6, 50, 200 }, { 0, 1 } })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gauss8)->ArgsProduct({ { 6, 50, 200 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

// range(0): the cell side. The copy the kernel reads is made beforehand,
// as the filter's caller makes it.
template <class Tiles>
void Mosaic(benchmark::State& state, const Tiles& source,
    bool (*mosaic)(kiln::TFilterScope&, const Tiles&, Tiles&, int32_t, int32_t, int))
{
    Tiles layer;
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kSide, kSide);
    const auto side = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        layer.Assign(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(mosaic(scope, source, layer, side, side, 0));
    }
}

void BM_Mosaic32(benchmark::State& state)
{
    Mosaic(state, TheLayers().layer32, kiln::Mosaic32);
}
void BM_Mosaic8(benchmark::State& state)
{
    Mosaic(state, TheLayers().layer8, kiln::Mosaic8);
}
BENCHMARK(BM_Mosaic32)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mosaic8)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond);

// range(0): the cell side. Cells cut by the page's edge are averaged over
// a stretched area, and colour is not weighted by alpha: a little less
// work than the mosaic's.
void OpenCVMosaic(benchmark::State& state, const cv::Mat& source)
{
    cv::setNumThreads(1);
    const auto side = static_cast<int>(state.range(0));
    const cv::Size cells((kSide + side - 1) / side, (kSide + side - 1) / side);
    // Touched before the timing, as the layer's tiles are.
    cv::Mat small(cells, source.type(), cv::Scalar::all(0)), out(source.size(), source.type(), cv::Scalar::all(0));
    for (auto _ : state) {
        cv::resize(source, small, cells, 0, 0, cv::INTER_AREA);
        cv::resize(small, out, source.size(), 0, 0, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OpenCVMosaic32(benchmark::State& state)
{
    OpenCVMosaic(state, TheLayers().flat32);
}
void BM_OpenCVMosaic8(benchmark::State& state)
{
    OpenCVMosaic(state, TheLayers().flat8);
}
BENCHMARK(BM_OpenCVMosaic32)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVMosaic8)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond);

void BM_MemcpyLayer32(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kSide } * kSide * 4);
}
void BM_MemcpyLayer8(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kSide } * kSide);
}
BENCHMARK(BM_MemcpyLayer32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayer8)->Unit(benchmark::kMillisecond);

} // namespace
