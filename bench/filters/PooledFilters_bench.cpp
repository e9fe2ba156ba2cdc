// The filters that split their work over the task pool, on a 4000 x 6000
// page with every pixel painted, on one thread and on every processor, each
// beside its nearest OpenCV operation in the same run (setNumThreads(1), and
// OpenCV's own default): levels and curves against LUT, the motion blur
// against filter2D with the blur's own line kernel, the mosaic against an
// area resize and its nearest enlargement. The others (HSV, balance,
// monochrome, posterize, channel, radial blur, noise, cloud and sand) show
// their one-thread time against every processor. range(0): threads (1, or 0
// for every processor). Each kernel works on a fresh copy of the page made
// outside the timing, as the filter's caller holds one.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "MotionLineKernel.h"
#include "PaintedPage.h"

#include "filters/CloudNoise.h"
#include "filters/FilterBalance.h"
#include "filters/FilterHSV.h"
#include "filters/FilterLevel.h"
#include "filters/FilterMono.h"
#include "filters/FilterPosterize.h"
#include "filters/FilterToneCurve.h"
#include "filters/Mosaic.h"
#include "filters/MotionBlur.h"
#include "filters/Noise.h"
#include "filters/RadialBlur.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "util/TaskPool.h"

namespace pooled_filters {
namespace {

constexpr int32_t kWidth = kiln::bench::kPageWidth;
constexpr int32_t kHeight = kiln::bench::kPageHeight;
constexpr double kMotionStrength = 10.0;
constexpr double kMotionAngle = 0.3;
constexpr int32_t kMosaicCell = 16;

const kiln::bench::PaintedPage& ThePage()
{
    return kiln::bench::ThePaintedPage();
}

int32_t Threads(const benchmark::State& state)
{
    return kiln::bench::BenchThreads(state, 0);
}

template <class Tiles>
void Ours(benchmark::State& state, const Tiles& page,
    const std::function<void(kiln::TFilterScope&, const Tiles&, Tiles&)>& kernel)
{
    kiln::bench::RunOnCopies(state, page, Threads(state), kernel);
}

void Ours32(benchmark::State& state,
    const std::function<void(kiln::TFilterScope&, const kiln::CImageTile32&, kiln::CImageTile32&)>& kernel)
{
    Ours(state, ThePage().tiles32, kernel);
}

void Ours8(benchmark::State& state,
    const std::function<void(kiln::TFilterScope&, const kiln::CImageTile8&, kiln::CImageTile8&)>& kernel)
{
    Ours(state, ThePage().tiles8, kernel);
}

kiln::TLevelParam Level()
{
    kiln::TLevelParam level;
    level.low = 20;
    level.mid = 110;
    level.high = 235;
    level.gamma = 1.3;
    return level;
}

const std::vector<double>& Curve()
{
    static const std::vector<double> curve = [] {
        std::vector<double> c(256);
        for (int i = 0; i < 256; ++i)
            c[static_cast<size_t>(i)] = 255.0 * std::pow(i / 255.0, 0.7);
        return c;
    }();
    return curve;
}

void BM_PooledLevels32(benchmark::State& state)
{
    const kiln::TLevelParam level = Level();
    Ours32(state, [&](auto& scope, auto&, auto& layer) { kiln::FilterLevel32(scope, layer, level, level, level); });
}
void BM_PooledLevels8(benchmark::State& state)
{
    const kiln::TLevelParam level = Level();
    Ours8(state, [&](auto& scope, auto&, auto& layer) { kiln::FilterLevel8(scope, layer, level); });
}
void BM_PooledCurve32(benchmark::State& state)
{
    const double* c = Curve().data();
    Ours32(state, [&](auto& scope, auto&, auto& layer) { kiln::FilterToneCurve32(scope, layer, c, c, c); });
}
void BM_PooledHSV32(benchmark::State& state)
{
    Ours32(state, [](auto& scope, auto&, auto& layer) { kiln::FilterHSV32(scope, layer, 40.0, 0.8, 1.1); });
}
void BM_PooledBalance32(benchmark::State& state)
{
    kiln::TBalanceParam balance;
    balance.red = 90;
    balance.blue = 40;
    Ours32(state, [&](auto& scope, auto&, auto& layer) { kiln::FilterBalance32(scope, layer, balance); });
}
void BM_PooledMonoY32(benchmark::State& state)
{
    Ours32(state, [](auto& scope, auto&, auto& layer) { kiln::FilterMonoY32(scope, layer); });
}
void BM_PooledPosterize32(benchmark::State& state)
{
    Ours32(state, [](auto& scope, auto&, auto& layer) { kiln::FilterPosterize32(scope, layer, 4); });
}
void BM_PooledChannel32(benchmark::State& state)
{
    Ours32(state, [](auto& scope, auto&, auto& layer) { kiln::FilterChannel32(scope, layer, 80, 100, 120); });
}
void BM_PooledMotion32(benchmark::State& state)
{
    Ours32(state, [](auto& scope, auto& page, auto& layer) {
        kiln::MotionBlurFrom32(scope, page, layer, kMotionStrength, kMotionAngle);
    });
}
void BM_PooledRadial32(benchmark::State& state)
{
    Ours32(state,
        [](auto& scope, auto& page, auto& layer) { kiln::RadialBlurFrom32(scope, page, layer, 10.0, 1500, 2200); });
}
void BM_PooledMosaic32(benchmark::State& state)
{
    Ours32(state,
        [](auto& scope, auto& page, auto& layer) { kiln::Mosaic32(scope, page, layer, kMosaicCell, kMosaicCell, 0); });
}
void BM_PooledMosaic8(benchmark::State& state)
{
    Ours8(state,
        [](auto& scope, auto& page, auto& layer) { kiln::Mosaic8(scope, page, layer, kMosaicCell, kMosaicCell, 0); });
}
void BM_PooledNoise32(benchmark::State& state)
{
    kiln::SetNoiseSeed(7);
    Ours32(state, [](auto& scope, auto& page, auto& layer) { kiln::AddNoiseFrom32(scope, page, layer, 32.0, 0); });
}
void BM_PooledNoise8(benchmark::State& state)
{
    kiln::SetNoiseSeed(7);
    Ours8(state, [](auto& scope, auto& page, auto& layer) { kiln::AddNoiseFrom8(scope, page, layer, 32.0); });
}
void BM_PooledCloud32(benchmark::State& state)
{
    kiln::SetCloudSeed(3);
    Ours32(state, [](auto& scope, auto&, auto& layer) { kiln::RenderCloud32(scope, layer, 0xff2040c0u, 0xffe0a010u); });
}
void BM_PooledSand32(benchmark::State& state)
{
    kiln::SetCloudSeed(3);
    Ours32(state, [](auto& scope, auto&, auto& layer) { kiln::RenderSand32(scope, layer, 0xff2040c0u, 0xffe0a010u); });
}

// The peers: OpenCV on one thread, or with its default threads.
void PeerThreads(const benchmark::State& state)
{
    cv::setNumThreads(state.range(0) == 1 ? 1 : -1);
}

// The levels table on each colour channel (alpha kept).
void OpenCVLut(benchmark::State& state, const cv::Mat& source, bool inPlace = false)
{
    PeerThreads(state);
    uint8_t table[256];
    kiln::MakeLevelTable(table, Level());
    cv::Mat lut(1, 256, source.channels() == 4 ? CV_8UC4 : CV_8UC1);
    for (int i = 0; i < 256; ++i) {
        if (source.channels() == 4)
            lut.at<cv::Vec4b>(0, i) = cv::Vec4b(table[i], table[i], table[i], static_cast<uint8_t>(i));
        else
            lut.at<uint8_t>(0, i) = table[i];
    }
    // Touched before the timing, as the layer's tiles are.
    cv::Mat out(source.size(), source.type(), cv::Scalar::all(0));
    for (auto _ : state) {
        // In place on a fresh copy of the page, as ours works on the layer
        // copied before each run: the same memory, read and written once.
        if (inPlace) {
            state.PauseTiming();
            source.copyTo(out);
            state.ResumeTiming();
        }
        cv::LUT(inPlace ? out : source, lut, out);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
void BM_PooledOpenCVLut32(benchmark::State& state)
{
    OpenCVLut(state, ThePage().mat32);
}
void BM_PooledOpenCVLut8(benchmark::State& state)
{
    OpenCVLut(state, ThePage().mat8);
}
void BM_PooledOpenCVLut8InPlace(benchmark::State& state)
{
    OpenCVLut(state, ThePage().mat8, true);
}

// The motion blur's own samples as a kernel.
void BM_PooledOpenCVFilter2DLine(benchmark::State& state)
{
    PeerThreads(state);
    const kiln::bench::MotionKernel line = kiln::bench::MotionLineKernel(kMotionStrength, kMotionAngle);
    const cv::Mat& source = ThePage().mat32;
    cv::Mat out(source.size(), source.type(), cv::Scalar::all(0));
    for (auto _ : state) {
        cv::filter2D(source, out, -1, line.kernel, line.anchor, 0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Cells averaged by an area resize and spread back by a nearest one (cells
// cut by the page's edge are stretched, and colour is not weighted by
// alpha: a little less work than the mosaic's).
void OpenCVMosaic(benchmark::State& state, const cv::Mat& source)
{
    PeerThreads(state);
    const cv::Size cells((kWidth + kMosaicCell - 1) / kMosaicCell, (kHeight + kMosaicCell - 1) / kMosaicCell);
    cv::Mat small(cells, source.type(), cv::Scalar::all(0)), out(source.size(), source.type(), cv::Scalar::all(0));
    for (auto _ : state) {
        cv::resize(source, small, cells, 0, 0, cv::INTER_AREA);
        cv::resize(small, out, source.size(), 0, 0, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
void BM_PooledOpenCVMosaic32(benchmark::State& state)
{
    OpenCVMosaic(state, ThePage().mat32);
}
void BM_PooledOpenCVMosaic8(benchmark::State& state)
{
    OpenCVMosaic(state, ThePage().mat8);
}

void Threaded(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_PooledLevels32)->Apply(Threaded);
BENCHMARK(BM_PooledCurve32)->Apply(Threaded);
BENCHMARK(BM_PooledOpenCVLut32)->Apply(Threaded);
BENCHMARK(BM_PooledLevels8)->Apply(Threaded);
BENCHMARK(BM_PooledOpenCVLut8)->Apply(Threaded);
BENCHMARK(BM_PooledOpenCVLut8InPlace)->Apply(Threaded);
BENCHMARK(BM_PooledHSV32)->Apply(Threaded);
BENCHMARK(BM_PooledBalance32)->Apply(Threaded);
BENCHMARK(BM_PooledMonoY32)->Apply(Threaded);
BENCHMARK(BM_PooledPosterize32)->Apply(Threaded);
BENCHMARK(BM_PooledChannel32)->Apply(Threaded);
BENCHMARK(BM_PooledMotion32)->Apply(Threaded);
BENCHMARK(BM_PooledOpenCVFilter2DLine)->Apply(Threaded);
BENCHMARK(BM_PooledRadial32)->Apply(Threaded);
BENCHMARK(BM_PooledMosaic32)->Apply(Threaded);
BENCHMARK(BM_PooledOpenCVMosaic32)->Apply(Threaded);
BENCHMARK(BM_PooledMosaic8)->Apply(Threaded);
BENCHMARK(BM_PooledOpenCVMosaic8)->Apply(Threaded);
BENCHMARK(BM_PooledNoise32)->Apply(Threaded);
BENCHMARK(BM_PooledNoise8)->Apply(Threaded);
BENCHMARK(BM_PooledCloud32)->Apply(Threaded);
BENCHMARK(BM_PooledSand32)->Apply(Threaded);

} // namespace
} // namespace pooled_filters
