// The noise filter (BM_Noise32 and BM_Noise8 of Noise_bench.cpp), the cloud
// and sand noise and the square dilation beside OpenCV in the same run:
// noise against randu plus a saturating add on the same 4096 x 4096 picture, cloud and sand against a bilinear resize
// of grids of the same sizes to the whole area, summed, and the dilation against dilate with a square kernel, OpenCV on
// one thread as the kernels run. Sand over a 32760-pixel side reports the memory its grids take (up to 16384 x 16384).
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/resource.h>
#include <vector>

#include "filters/CloudNoise.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace {

constexpr int32_t kSide = 4096;

// Peak resident memory of the process so far, in MiB.
double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Run alone (--benchmark_filter) for a peak that is its own.
void BM_SandPeakMemory32760(benchmark::State& state)
{
    kiln::CImageTile8 target;
    target.Resize(32760, 16);
    kiln::TFilterScope scope;
    // One side of 32760: size 32768, eight grids of 128 .. 16384 cells.
    scope.area = kiln::NRECT(0, 0, 32760, 16);
    kiln::SetCloudSeed(5);
    const double before = PeakMiB();
    for (auto _ : state)
        benchmark::DoNotOptimize(kiln::RenderSand8(scope, target, 255, 0));
    const kiln::TNoiseOctaves octaves = kiln::SandOctaves(32760, 16);
    double grids = 0;
    for (int32_t i = 0; i < octaves.count; ++i)
        grids += static_cast<double>(octaves.side[i]) * octaves.side[i];
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["peak_rise_MiB"] = PeakMiB() - before;
    state.counters["grid_MiB"] = grids / (1024.0 * 1024.0);
}

// OpenCV on one thread, as the kernels run.
void OneThread()
{
    cv::setNumThreads(1);
}

// Terms of -16 .. 15 drawn by randu, added with saturation.
void OpenCVNoise(benchmark::State& state, int channels)
{
    OneThread();
    cv::Mat picture(kSide, kSide, CV_8UC(channels), cv::Scalar::all(128));
    cv::Mat terms(kSide, kSide, CV_16SC(channels));
    cv::RNG rng(7);
    for (auto _ : state) {
        rng.fill(terms, cv::RNG::UNIFORM, -16, 16);
        cv::add(picture, terms, picture, cv::noArray(), CV_8U);
        benchmark::DoNotOptimize(picture.data);
    }
}

void BM_OpenCVNoise32(benchmark::State& state)
{
    OpenCVNoise(state, 4);
}

void BM_OpenCVNoise8(benchmark::State& state)
{
    OpenCVNoise(state, 1);
}

void Cloud(benchmark::State& state, bool sand, bool colour)
{
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kSide, kSide);
    kiln::SetCloudSeed(3);
    kiln::CImageTile32 target32;
    kiln::CImageTile8 target8;
    target32.Resize(kSide, kSide);
    target8.Resize(kSide, kSide);
    for (auto _ : state) {
        if (colour)
            benchmark::DoNotOptimize(sand ? kiln::RenderSand32(scope, target32, 0xff2040c0u, 0xffe0a010u)
                                          : kiln::RenderCloud32(scope, target32, 0xff2040c0u, 0xffe0a010u));
        else
            benchmark::DoNotOptimize(
                sand ? kiln::RenderSand8(scope, target8, 255, 0) : kiln::RenderCloud8(scope, target8, 255, 0));
    }
}

void BM_Cloud32(benchmark::State& state)
{
    Cloud(state, false, true);
}
void BM_Cloud8(benchmark::State& state)
{
    Cloud(state, false, false);
}
void BM_Sand32(benchmark::State& state)
{
    Cloud(state, true, true);
}
void BM_Sand8(benchmark::State& state)
{
    Cloud(state, true, false);
}

// The same grids (random cells) resized bilinearly to the whole area and
// summed with saturation: the reference for the 8-bit runs.
void OpenCVGrids(benchmark::State& state, bool sand)
{
    OneThread();
    const kiln::TNoiseOctaves octaves = sand ? kiln::SandOctaves(kSide, kSide) : kiln::CloudOctaves(kSide, kSide);
    std::vector<cv::Mat> grids;
    cv::RNG rng(3);
    for (int32_t i = 0; i < octaves.count; ++i) {
        grids.emplace_back(octaves.side[i], octaves.side[i], CV_8UC1);
        rng.fill(grids.back(), cv::RNG::UNIFORM, 0, 256);
    }
    cv::Mat sum(kSide, kSide, CV_16SC1), layer(kSide, kSide, CV_8UC1), out(kSide, kSide, CV_8UC1);
    for (auto _ : state) {
        sum.setTo(cv::Scalar::all(128 - 128 * octaves.count));
        for (const cv::Mat& grid : grids) {
            cv::resize(grid, layer, layer.size(), 0, 0, cv::INTER_LINEAR);
            cv::add(sum, layer, sum, cv::noArray(), CV_16S);
        }
        sum.convertTo(out, CV_8U);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OpenCVCloudGrids(benchmark::State& state)
{
    OpenCVGrids(state, false);
}
void BM_OpenCVSandGrids(benchmark::State& state)
{
    OpenCVGrids(state, true);
}

// A 2048 x 2048 page of text-like marks: short strokes of 255 with soft
// edges, most of the page empty.
kiln::CImage8 Marks()
{
    kiln::CImage8 image(2048, 2048);
    image.Fill(0);
    cv::RNG rng(11);
    for (int i = 0; i < 6000; ++i) {
        const int32_t x = rng.uniform(0, 2040), y = rng.uniform(0, 2040);
        for (int32_t k = 0; k < 8; ++k) {
            image.SetPixel(x + k, y, 255);
            image.SetPixel(x + k, y + 1, 120);
        }
    }
    return image;
}

void BM_Dilate(benchmark::State& state)
{
    const kiln::CImage8 marks = Marks();
    kiln::CImage8 image;
    const auto r = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        image = marks;
        state.ResumeTiming();
        image.MaxFilter(r, nullptr);
        benchmark::DoNotOptimize(image.Data());
    }
}

void BM_OpenCVDilate(benchmark::State& state)
{
    OneThread();
    const kiln::CImage8 marks = Marks();
    const cv::Mat source(2048, 2048, CV_8UC1, const_cast<uint8_t*>(marks.Data()));
    cv::Mat out;
    const int r = static_cast<int>(state.range(0));
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * r + 1, 2 * r + 1));
    for (auto _ : state) {
        cv::dilate(source, out, kernel);
        benchmark::DoNotOptimize(out.data);
    }
}

BENCHMARK(BM_SandPeakMemory32760)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenCVNoise32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVNoise8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cloud32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cloud8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVCloudGrids)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sand32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sand8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVSandGrids)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dilate)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVDilate)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
