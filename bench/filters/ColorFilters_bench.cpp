// The colour filters on an A4 page at 600 dpi (4961 x 7016, 32 bits, every
// tile allocated): the table driver without a mask, with an aligned and with
// an offset selection, the hue/saturation/value filter and the luminance
// grey. Each runs beside a reference written here over the same pixels in
// one flat buffer, in the same run: a three-table lookup loop (what a
// library LUT call does), a floating-point HSV round trip per pixel (what
// a library's RGB-to-HSV and back conversion does), and a weighted grey
// loop; the table driver (levels and curves run through it) also beside
// OpenCV's LUT over the same pixels on one thread.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/FilterHSV.h"
#include "filters/FilterLut.h"
#include "filters/FilterMono.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace {

using kiln::CImageTile32;
using kiln::CImageTile8;

constexpr int32_t kWidth = 4961, kHeight = 7016;

// Colour ramps across the page with a soft ellipse selection over most of
// it; the same pixels also lie in one flat buffer for the references.
struct Page {
    CImageTile32 layer;
    CImageTile8 selection;
    std::vector<uint32_t> flat;
    Page()
    {
        layer.Resize(kWidth, kHeight);
        selection.Resize(kWidth, kHeight);
        flat.resize(static_cast<size_t>(kWidth) * kHeight);
        std::vector<uint8_t> mask(kWidth);
        for (int32_t y = 0; y < kHeight; ++y) {
            uint32_t* row = flat.data() + static_cast<size_t>(y) * kWidth;
            for (int32_t x = 0; x < kWidth; ++x) {
                const auto r = static_cast<uint32_t>(x * 255 / kWidth), g = static_cast<uint32_t>(y * 255 / kHeight);
                const auto b = static_cast<uint32_t>((x + y) & 0xff);
                row[x] = 0xff000000u | r << 16 | g << 8 | b;
                const double e = std::hypot((x - kWidth / 2.0) / 2200.0, (y - kHeight / 2.0) / 3200.0);
                mask[static_cast<size_t>(x)] = static_cast<uint8_t>(std::clamp((1.0 - e) * 2000.0, 0.0, 255.0));
            }
            layer.WriteRow(row, 0, y, kWidth);
            selection.WriteRow(mask.data(), 0, y, kWidth);
        }
    }
};

const Page& ThePage()
{
    static const Page page;
    return page;
}

struct Tables {
    uint8_t r[256], g[256], b[256];
    Tables()
    {
        for (int i = 0; i < 256; ++i) {
            r[i] = static_cast<uint8_t>(255 - i);
            g[i] = static_cast<uint8_t>(i * i / 255);
            b[i] = static_cast<uint8_t>(std::min(255, i + 30));
        }
    }
};

// range(0): 0 no mask, 1 aligned selection, 2 offset selection (the layer
// 37 pixels right of and 21 below the canvas origin).
kiln::TFilterScope ScopeFor(int path)
{
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kWidth, kHeight);
    if (path > 0)
        scope.mask = &ThePage().selection;
    if (path == 2) {
        scope.maskX = 37;
        scope.maskY = 21;
    }
    return scope;
}

template <class Run> void OnLayer(benchmark::State& state, Run run)
{
    CImageTile32 layer;
    const kiln::TFilterScope scope = ScopeFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        layer.Assign(ThePage().layer);
        state.ResumeTiming();
        run(scope, layer);
        benchmark::ClobberMemory();
    }
}

template <class Run> void OnFlat(benchmark::State& state, Run run)
{
    std::vector<uint32_t> pixels;
    for (auto _ : state) {
        state.PauseTiming();
        pixels = ThePage().flat;
        state.ResumeTiming();
        run(pixels);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_FilterLut32(benchmark::State& state)
{
    static const Tables t;
    OnLayer(state,
        [](const kiln::TFilterScope& scope, CImageTile32& layer) { kiln::FilterLut32(scope, layer, t.r, t.g, t.b); });
}
BENCHMARK(BM_FilterLut32)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ReferenceLut(benchmark::State& state)
{
    static const Tables t;
    OnFlat(state, [](std::vector<uint32_t>& pixels) {
        for (uint32_t& p : pixels)
            p = (p & 0xff000000u) | uint32_t { t.r[(p >> 16) & 0xff] } << 16 | uint32_t { t.g[(p >> 8) & 0xff] } << 8
                | t.b[p & 0xff];
    });
}
BENCHMARK(BM_ReferenceLut)->Unit(benchmark::kMillisecond);

// The same three tables as one four-channel table of OpenCV's (alpha kept),
// into an output had before the timing.
void BM_OpenCVLut(benchmark::State& state)
{
    static const Tables t;
    cv::setNumThreads(1);
    cv::Mat table(1, 256, CV_8UC4);
    for (int i = 0; i < 256; ++i)
        table.at<cv::Vec4b>(0, i) = cv::Vec4b(t.b[i], t.g[i], t.r[i], static_cast<uint8_t>(i));
    const cv::Mat source(kHeight, kWidth, CV_8UC4, const_cast<uint32_t*>(ThePage().flat.data()));
    // Touched before the timing, as the layer's tiles are.
    cv::Mat out(source.size(), source.type(), cv::Scalar::all(0));
    for (auto _ : state) {
        cv::LUT(source, table, out);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCVLut)->Unit(benchmark::kMillisecond);

void BM_FilterHSV32(benchmark::State& state)
{
    OnLayer(state,
        [](const kiln::TFilterScope& scope, CImageTile32& layer) { kiln::FilterHSV32(scope, layer, 40.0, 0.8, 1.1); });
}
BENCHMARK(BM_FilterHSV32)->Arg(0)->Unit(benchmark::kMillisecond);

// RGB to HSV and back in floats, hue turned and saturation and value
// scaled in between.
void BM_ReferenceHsvRoundTrip(benchmark::State& state)
{
    OnFlat(state, [](std::vector<uint32_t>& pixels) {
        for (uint32_t& p : pixels) {
            const float r = static_cast<float>((p >> 16) & 0xff) / 255.0f;
            const float g = static_cast<float>((p >> 8) & 0xff) / 255.0f;
            const float b = static_cast<float>(p & 0xff) / 255.0f;
            const float max = std::max({ r, g, b }), min = std::min({ r, g, b }), delta = max - min;
            float h = 0;
            if (delta > 0)
                h = max == r   ? 60.0f * (g - b) / delta
                    : max == g ? 120.0f + 60.0f * (b - r) / delta
                               : 240.0f + 60.0f * (r - g) / delta;
            h = std::fmod(h + 400.0f, 360.0f);
            const float s = std::min(1.0f, (max > 0 ? delta / max : 0.0f) * 0.8f);
            const float v = std::min(1.0f, max * 1.1f);
            const float sector = h / 60.0f;
            const int i = static_cast<int>(sector) % 6;
            const float f = sector - std::floor(sector);
            const float a = v * (1 - s), c = v * (1 - s * f), d = v * (1 - s * (1 - f));
            const float rgb[6][3] = { { v, d, a }, { c, v, a }, { a, v, d }, { a, c, v }, { d, a, v }, { v, a, c } };
            p = (p & 0xff000000u) | static_cast<uint32_t>(rgb[i][0] * 255.0f) << 16
                | static_cast<uint32_t>(rgb[i][1] * 255.0f) << 8 | static_cast<uint32_t>(rgb[i][2] * 255.0f);
        }
    });
}
BENCHMARK(BM_ReferenceHsvRoundTrip)->Unit(benchmark::kMillisecond);

void BM_FilterMonoY32(benchmark::State& state)
{
    OnLayer(state, [](const kiln::TFilterScope& scope, CImageTile32& layer) { kiln::FilterMonoY32(scope, layer); });
}
BENCHMARK(BM_FilterMonoY32)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ReferenceGrey(benchmark::State& state)
{
    OnFlat(state, [](std::vector<uint32_t>& pixels) {
        for (uint32_t& p : pixels) {
            const uint32_t y = (((p >> 16) & 0xff) * 19595u + ((p >> 8) & 0xff) * 38469u + (p & 0xff) * 7471u) / 65535u;
            p = (p & 0xff000000u) | y * 0x010101u;
        }
    });
}
BENCHMARK(BM_ReferenceGrey)->Unit(benchmark::kMillisecond);

} // namespace
