// The Gaussian blur of a 4000 x 6000 page, every pixel painted, beside
// OpenCV's GaussianBlur with the same kernel (sigma r, size 2 trunc(3r) + 1,
// reflected border) in the same run, at radii 2, 10 and 50, on one thread
// and on every processor (ours through a task pool, OpenCV through its own
// threads). Both write into a page made and written before the timing.
// range(0): radius, range(1): threads (0: every processor), range(2): bits
// per pixel (32 or 8). Beside them, for 32 bits, OpenCV's blur weighting
// colour by alpha as ours does: premultiplied in floats, blurred, divided
// by the blurred alpha and converted back, every step in the timing.
// For 32 bits, range(3) picks the page: 0 the painted one, 1 a page of
// flats (clear ground, opaque flat shapes); and ours range(4) the build of
// the hot loops (0 baseline, 1 AVX2, 2 AVX-512, each where the processor
// has it).
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>
#include <vector>

#include "PaintedPage.h"

#include "filters/GaussianBlur.h"
#include "filters/GaussianBlurBuilds.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "util/TaskPool.h"

namespace {

using kiln::bench::kPageHeight;
using kiln::bench::kPageWidth;
constexpr int32_t kWidth = kPageWidth;
constexpr int32_t kHeight = kPageHeight;

const kiln::bench::PaintedPage& ThePage()
{
    return kiln::bench::ThePaintedPage();
}

int32_t Threads(const benchmark::State& state)
{
    return kiln::bench::BenchThreads(state, 1);
}

template <class Tiles>
void Ours(benchmark::State& state, const Tiles& page,
    int (*blur)(kiln::TFilterScope&, const Tiles&, Tiles&, const kiln::TGaussianBlurParams&))
{
    kiln::bench::RunOnCopies(state, page, Threads(state), [&](kiln::TFilterScope& scope, const Tiles&, Tiles& layer) {
        benchmark::DoNotOptimize(blur(scope, layer, layer, { static_cast<double>(state.range(0)) }));
    });
}

bool Flats(const benchmark::State& state)
{
    return state.range(2) == 32 && state.range(3) == 1;
}

void BM_GaussOurs(benchmark::State& state)
{
    static constexpr kiln::EGaussianBuild kBuilds[]
        = { kiln::EGaussianBuild::kBaseline, kiln::EGaussianBuild::kAvx2, kiln::EGaussianBuild::kAvx512 };
    const kiln::EGaussianBuild build = kBuilds[state.range(4)];
    if (kiln::LimitGaussianBlurBuild(build) != build) {
        kiln::LimitGaussianBlurBuild(kiln::EGaussianBuild::kAvx512);
        state.SkipWithError("the processor lacks this build");
        return;
    }
    if (Flats(state))
        Ours(state, kiln::bench::TheFlatsPage().tiles32, kiln::GaussianBlur32);
    else if (state.range(2) == 32)
        Ours(state, ThePage().tiles32, kiln::GaussianBlur32);
    else
        Ours(state, ThePage().tiles8, kiln::GaussianBlur8);
    kiln::LimitGaussianBlurBuild(kiln::EGaussianBuild::kAvx512);
}

void BM_GaussOpenCV(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    const auto r = static_cast<double>(state.range(0));
    const int size = 2 * static_cast<int>(std::trunc(3.0 * r)) + 1;
    const cv::Mat& source = Flats(state) ? kiln::bench::TheFlatsPage().mat32
        : state.range(2) == 32           ? ThePage().mat32
                                         : ThePage().mat8;
    // Allocated and written before the timing, as our layer is: the first
    // touch of a fresh page's memory is the system's cost, not the blur's.
    cv::Mat out(source.size(), source.type(), cv::Scalar::all(0));
    for (auto _ : state) {
        cv::GaussianBlur(source, out, cv::Size(size, size), r, r, cv::BORDER_REFLECT_101);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_GaussOpenCVWeighted(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    const auto r = static_cast<double>(state.range(0));
    const int size = 2 * static_cast<int>(std::trunc(3.0 * r)) + 1;
    const cv::Mat& source = ThePage().mat32;
    // Every buffer made and written before the timing; the steps reuse
    // them (OpenCV's outputs of the same size and type are not remade).
    cv::Mat weighted(source.size(), CV_32FC4, cv::Scalar::all(0));
    cv::Mat blurred(source.size(), CV_32FC4, cv::Scalar::all(0));
    cv::Mat out(source.size(), CV_8UC4, cv::Scalar::all(0));
    std::vector<cv::Mat> planes;
    for (int c = 0; c < 4; ++c)
        planes.emplace_back(source.size(), CV_32FC1, cv::Scalar::all(0));
    // The channels in memory are blue, green, red, alpha.
    constexpr int kAlpha = 3;
    for (auto _ : state) {
        source.convertTo(weighted, CV_32F);
        cv::split(weighted, planes);
        for (int c = 0; c < kAlpha; ++c)
            cv::multiply(planes[c], planes[kAlpha], planes[c]);
        cv::merge(planes, weighted);
        cv::GaussianBlur(weighted, blurred, cv::Size(size, size), r, r, cv::BORDER_REFLECT_101);
        cv::split(blurred, planes);
        for (int c = 0; c < kAlpha; ++c)
            cv::divide(planes[c], planes[kAlpha], planes[c]);
        cv::merge(planes, blurred);
        blurred.convertTo(out, CV_8U);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The 8-bit page is the painted one only.
void Pages(benchmark::internal::Benchmark* b, int64_t r, int64_t threads, const std::vector<int64_t>& builds)
{
    for (const int64_t bits : { 32, 8 })
        for (const int64_t page : { 0, 1 })
            for (const int64_t build : builds)
                if (bits == 32 || page == 0)
                    b->Args({ r, threads, bits, page, build });
}

void OursArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "r", "threads", "bits", "page", "build" });
    for (const int64_t r : { 2, 10, 50 })
        for (const int64_t threads : { 1, 0 })
            Pages(b, r, threads, { 0, 1, 2 });
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void PeerArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "r", "threads", "bits", "page" });
    for (const int64_t r : { 2, 10, 50 })
        for (const int64_t threads : { 1, 0 })
            for (const int64_t bits : { 32, 8 })
                for (const int64_t page : { 0, 1 })
                    if (bits == 32 || page == 0)
                        b->Args({ r, threads, bits, page });
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_GaussOurs)->Apply(OursArguments);
BENCHMARK(BM_GaussOpenCV)->Apply(PeerArguments);
BENCHMARK(BM_GaussOpenCVWeighted)
    ->ArgNames({ "r", "threads", "bits" })
    ->ArgsProduct({ { 2, 10, 50 }, { 1, 0 }, { 32 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
