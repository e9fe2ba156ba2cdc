// The Gaussian blur of a 4000 x 6000 page, every pixel painted, beside
// OpenCV's GaussianBlur with the same kernel (sigma r, size 2 trunc(3r) + 1,
// reflected border) in the same run, at radii 2, 10 and 50, on one thread
// and on every processor (ours through a task pool, OpenCV through its own
// threads). range(0): radius, range(1): threads (0: every processor),
// range(2): bits per pixel (32 or 8).
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>
#include <vector>

#include "support/RingsPage.h"

#include "filters/GaussianBlur.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "util/TaskPool.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 6000;

struct Page {
    kiln::CImageTile32 tiles32;
    kiln::CImageTile8 tiles8;
    cv::Mat mat32, mat8;
    Page()
        : mat32(kHeight, kWidth, CV_8UC4)
        , mat8(kHeight, kWidth, CV_8UC1)
    {
        tiles32.Resize(kWidth, kHeight);
        tiles8.Resize(kWidth, kHeight);
        for (int32_t y = 0; y < kHeight; ++y) {
            uint32_t* row32 = tiles32.RowBuffer();
            uint8_t* row8 = tiles8.RowBuffer();
            auto* mat32Row = mat32.ptr<uint32_t>(y);
            auto* mat8Row = mat8.ptr<uint8_t>(y);
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t p = kiln::bench::RingsPixel(x, y);
                row32[x] = mat32Row[x] = p;
                row8[x] = mat8Row[x] = static_cast<uint8_t>(p >> 16);
            }
            tiles32.WriteRow(row32, 0, y, kWidth);
            tiles8.WriteRow(row8, 0, y, kWidth);
        }
    }
};

const Page& ThePage()
{
    static const Page page;
    return page;
}

int32_t Threads(const benchmark::State& state)
{
    return state.range(1) == 0 ? kiln::GetProcessorCount() : static_cast<int32_t>(state.range(1));
}

template <class Tiles>
void Ours(benchmark::State& state, const Tiles& page, int (*blur)(kiln::TFilterScope&, const Tiles&, Tiles&, double))
{
    const int32_t threads = Threads(state);
    std::unique_ptr<kiln::CTaskPool> pool;
    if (threads > 1)
        pool = std::make_unique<kiln::CTaskPool>(threads);
    Tiles layer;
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kWidth, kHeight);
    scope.pool = pool.get();
    for (auto _ : state) {
        state.PauseTiming();
        layer.Assign(page);
        state.ResumeTiming();
        benchmark::DoNotOptimize(blur(scope, layer, layer, static_cast<double>(state.range(0))));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_GaussOurs(benchmark::State& state)
{
    if (state.range(2) == 32)
        Ours(state, ThePage().tiles32, kiln::GaussianBlur32);
    else
        Ours(state, ThePage().tiles8, kiln::GaussianBlur8);
}

void BM_GaussOpenCV(benchmark::State& state)
{
    cv::setNumThreads(Threads(state));
    const auto r = static_cast<double>(state.range(0));
    const int size = 2 * static_cast<int>(std::trunc(3.0 * r)) + 1;
    const cv::Mat& source = state.range(2) == 32 ? ThePage().mat32 : ThePage().mat8;
    cv::Mat out(source.size(), source.type());
    for (auto _ : state) {
        cv::GaussianBlur(source, out, cv::Size(size, size), r, r, cv::BORDER_REFLECT_101);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "r", "threads", "bits" })
        ->ArgsProduct({ { 2, 10, 50 }, { 1, 0 }, { 32, 8 } })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(BM_GaussOurs)->Apply(Arguments);
BENCHMARK(BM_GaussOpenCV)->Apply(Arguments);

} // namespace
