// The motion blur at strength 128 (257 samples a pixel) of a sparse and a
// dense 4096 x 4096 32-bit layer, beside a plain reference loop that
// filters the same dense pixels with a horizontal box kernel of the same
// length (2 x 128 + 1 taps, one accumulator per channel, no tile logic),
// and beside OpenCV's filter2D with the same line kernel (the samples'
// offsets counted into a 2D kernel, one thread), and the radial blur at
// strength 256 of the dense layer beside a memcpy of its bytes, all in the
// same run.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "MotionLineKernel.h"
#include "support/MemcpyReference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/MotionBlur.h"
#include "filters/RadialBlur.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace {

using kiln::CImageTile32;

constexpr int32_t kSide = 4096;
constexpr int32_t kReach = 128;

uint32_t Pattern(int32_t x, int32_t y)
{
    const auto v = static_cast<uint32_t>(127.5 + 127.5 * std::sin(std::hypot(x - 1500.0, y - 2200.0) / 23.0));
    return v << 24 | v << 16 | static_cast<uint32_t>(x & 0xff) << 8 | static_cast<uint32_t>(y & 0xff);
}

// Dense: every pixel set. Sparse: a diagonal stroke 40 pixels wide, about
// one tile in twelve.
struct Layers {
    CImageTile32 dense, sparse;
    std::vector<uint32_t> flat;
    Layers()
    {
        dense.Resize(kSide, kSide);
        sparse.Resize(kSide, kSide);
        flat.resize(size_t { kSide } * kSide);
        std::vector<uint32_t> row(kSide), stroke(kSide);
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                row[static_cast<size_t>(x)] = Pattern(x, y);
                stroke[static_cast<size_t>(x)] = std::abs(x - y) < 20 ? Pattern(x, y) | 0xff000000u : 0;
            }
            dense.WriteRow(row.data(), 0, y, kSide);
            sparse.WriteRow(stroke.data(), 0, y, kSide);
            std::copy(row.begin(), row.end(), flat.begin() + static_cast<ptrdiff_t>(y) * kSide);
        }
    }
};

const Layers& TheLayers()
{
    static const Layers layers;
    return layers;
}

void Motion(benchmark::State& state, const CImageTile32& source)
{
    CImageTile32 layer;
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kSide, kSide);
    for (auto _ : state) {
        state.PauseTiming();
        layer.Assign(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(kiln::MotionBlur32(scope, layer, kReach, 0.3));
    }
}

void BM_MotionDense(benchmark::State& state)
{
    Motion(state, TheLayers().dense);
}
void BM_MotionSparse(benchmark::State& state)
{
    Motion(state, TheLayers().sparse);
}

// The reference: each row filtered with a box of 2 x kReach + 1 taps,
// clipped at the row's ends, each channel summed on its own.
void BM_ReferenceLineKernel(benchmark::State& state)
{
    const std::vector<uint32_t>& in = TheLayers().flat;
    std::vector<uint32_t> out(in.size());
    std::vector<uint32_t> sa(kSide), sr(kSide), sg(kSide), sb(kSide), count(kSide);
    for (auto _ : state) {
        for (int32_t y = 0; y < kSide; ++y) {
            const uint32_t* row = in.data() + static_cast<size_t>(y) * kSide;
            std::fill(sa.begin(), sa.end(), 0u);
            std::fill(sr.begin(), sr.end(), 0u);
            std::fill(sg.begin(), sg.end(), 0u);
            std::fill(sb.begin(), sb.end(), 0u);
            std::fill(count.begin(), count.end(), 0u);
            for (int32_t k = -kReach; k <= kReach; ++k) {
                const int32_t x0 = std::max(0, -k), x1 = std::min(kSide, kSide - k);
                for (int32_t x = x0; x < x1; ++x) {
                    const uint32_t p = row[x + k];
                    sa[static_cast<size_t>(x)] += p >> 24;
                    sr[static_cast<size_t>(x)] += (p >> 16) & 0xff;
                    sg[static_cast<size_t>(x)] += (p >> 8) & 0xff;
                    sb[static_cast<size_t>(x)] += p & 0xff;
                    ++count[static_cast<size_t>(x)];
                }
            }
            uint32_t* o = out.data() + static_cast<size_t>(y) * kSide;
            for (int32_t x = 0; x < kSide; ++x) {
                const uint32_t c = count[static_cast<size_t>(x)];
                o[x] = sa[static_cast<size_t>(x)] / c << 24 | sr[static_cast<size_t>(x)] / c << 16
                    | sg[static_cast<size_t>(x)] / c << 8 | sb[static_cast<size_t>(x)] / c;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The motion blur's own samples at strength kReach and angle 0.3.
void BM_OpenCVFilter2DLine(benchmark::State& state)
{
    cv::setNumThreads(1);
    const kiln::bench::MotionKernel line = kiln::bench::MotionLineKernel(kReach, 0.3);
    const cv::Mat source(kSide, kSide, CV_8UC4, const_cast<uint32_t*>(TheLayers().flat.data()));
    // Touched before the timing, as the layer's tiles are.
    cv::Mat out(source.size(), source.type(), cv::Scalar::all(0));
    for (auto _ : state) {
        cv::filter2D(source, out, -1, line.kernel, line.anchor, 0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_RadialDense(benchmark::State& state)
{
    CImageTile32 layer;
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kSide, kSide);
    for (auto _ : state) {
        state.PauseTiming();
        layer.Assign(TheLayers().dense);
        state.ResumeTiming();
        benchmark::DoNotOptimize(kiln::RadialBlur32(scope, layer, 256.0, 1700, 2300));
    }
}

void BM_MemcpyLayer(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kSide } * kSide * 4);
}

BENCHMARK(BM_MotionDense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionSparse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceLineKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVFilter2DLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadialDense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayer)->Unit(benchmark::kMillisecond);

} // namespace
