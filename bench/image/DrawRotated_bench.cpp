// The canvas view's frame: an A4 page at 600 dpi (4961 x 7016) drawn turned
// by 30 degrees into a 1920 x 1080 window buffer, plain and smoothed, and the
// whole page turned into a 256 x 256 thumbnail. Reference in the same run: a
// memcpy of the same number of destination bytes, the floor for any frame.
// And the page turned at zoom 0.3 and 0.6 into the same window buffer
// beside pixman drawing the same pixels through the same transform and
// filter, for three pages: white with lines, painted (colours that change
// slowly, crossed by soft strokes) and noisy (every pixel its own, as grain
// or a scanned tone looks), since the smoothed path costs differ with what
// the neighbouring pixels hold.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "image/CImage32.h"

namespace {

constexpr int32_t kPageW = 4961;
constexpr int32_t kPageH = 7016;
const double kAngle = std::acos(-1.0) / 6;

enum class PageKind { Lines, Painted, Noisy };

kiln::CImage32 MakePage(PageKind kind)
{
    kiln::CImage32 p(kPageW, kPageH);
    // Painted: red follows x and green y in slow waves, blue both; every
    // 97th row and column a dark stroke with a softened edge.
    std::vector<uint32_t> waveX(kPageW), waveY(kPageH);
    for (int32_t x = 0; x < kPageW; ++x)
        waveX[static_cast<size_t>(x)] = static_cast<uint32_t>(128 + 100 * std::sin(x / 310.0));
    for (int32_t y = 0; y < kPageH; ++y)
        waveY[static_cast<size_t>(y)] = static_cast<uint32_t>(128 + 90 * std::cos(y / 170.0));
    std::mt19937 rng(5);
    for (int32_t y = 0; y < kPageH; ++y) {
        uint32_t* row = p.PixelPtr(0, y);
        for (int32_t x = 0; x < kPageW; ++x) {
            switch (kind) {
            case PageKind::Lines:
                row[x] = (x % 8 == 0 || y % 8 == 0) ? 0xff202020u : 0xffffffffu;
                break;
            case PageKind::Painted: {
                const uint32_t r = waveX[static_cast<size_t>(x)], g = waveY[static_cast<size_t>(y)];
                const uint32_t b = (r + g) / 2;
                const int32_t edge = std::min(x % 97, y % 97);
                const uint32_t shade = edge == 0 ? 4 : (edge == 1 ? 2 : 1);
                row[x] = 0xff000000u | (r / shade) << 16 | (g / shade) << 8 | b / shade;
                break;
            }
            case PageKind::Noisy:
                row[x] = rng() | 0xff000000u;
                break;
            }
        }
    }
    return p;
}

// The pages, each made once when first asked for.
const kiln::CImage32& Page(PageKind kind = PageKind::Lines)
{
    static kiln::CImage32 lines = MakePage(PageKind::Lines);
    if (kind == PageKind::Lines)
        return lines;
    if (kind == PageKind::Painted) {
        static kiln::CImage32 painted = MakePage(PageKind::Painted);
        return painted;
    }
    static kiln::CImage32 noisy = MakePage(PageKind::Noisy);
    return noisy;
}

void DrawPage(benchmark::State& state, int32_t w, int32_t h, double zoom, bool smooth, PageKind kind = PageKind::Lines)
{
    const kiln::CImage32& page = Page(kind);
    kiln::CImage32 view(w, h);
    view.Fill(0xff808080u);
    for (auto _ : state) {
        view.DrawRotated(page, kAngle, zoom, smooth, nullptr, kPageW / 2, kPageH / 2);
        benchmark::DoNotOptimize(view.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_DrawRotatedScreen(benchmark::State& state)
{
    DrawPage(state, 1920, 1080, 1.0, state.range(0) != 0);
}
BENCHMARK(BM_DrawRotatedScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawRotatedThumbnail(benchmark::State& state)
{
    // The whole page fits: its diagonal over the thumbnail's side.
    const double zoom = 256.0 / std::hypot(kPageW, kPageH);
    DrawPage(state, 256, 256, zoom, state.range(0) != 0);
}
BENCHMARK(BM_DrawRotatedThumbnail)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Zoom 0.3: each window pixel some three source pixels from the last, so
// the sampler's reads spread over many source rows; zoom 0.6, under two.
// The window is the largest square the page turned at zoom 0.3 still
// covers, so pixman takes its own fast road (samples never outside the
// source). args: bilinear (0/1), zoom in tenths, page (0 lines, 1 painted,
// 2 noisy)
constexpr int32_t kFarSide = 1024;

double FarZoom(const benchmark::State& state)
{
    return static_cast<double>(state.range(1)) / 10.0;
}

void BM_DrawRotatedZoomedOut(benchmark::State& state)
{
    DrawPage(state, kFarSide, kFarSide, FarZoom(state), state.range(0) != 0, static_cast<PageKind>(state.range(2)));
}
BENCHMARK(BM_DrawRotatedZoomedOut)
    ->ArgsProduct({ { 0, 1 }, { 3, 6 }, { 0, 1, 2 } })
    ->ArgNames({ "bilinear", "zoom10", "page" })
    ->Unit(benchmark::kMillisecond);

// pixman with the same mapping: window centre to page centre, turned back
// and unzoomed; SRC, so every window pixel is written as ours are.
void BM_PixmanRotatedZoomedOut(benchmark::State& state)
{
    const kiln::CImage32& page = Page(static_cast<PageKind>(state.range(2)));
    const double zoom = FarZoom(state);
    kiln::CImage32 view(kFarSide, kFarSide);
    view.Fill(0xff808080u);
    pixman_image_t* source
        = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageW, kPageH, const_cast<uint32_t*>(page.Data()), kPageW * 4);
    pixman_image_t* target
        = pixman_image_create_bits(PIXMAN_a8r8g8b8, view.width, view.height, view.Data(), view.width * 4);
    pixman_f_transform f;
    pixman_f_transform_init_translate(&f, -view.width / 2.0, -view.height / 2.0);
    pixman_f_transform_scale(&f, nullptr, 1.0 / zoom, 1.0 / zoom);
    pixman_f_transform_rotate(&f, nullptr, std::cos(kAngle), std::sin(kAngle));
    pixman_f_transform_translate(&f, nullptr, kPageW / 2.0, kPageH / 2.0);
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(source, &t);
    pixman_image_set_filter(source, state.range(0) != 0 ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, view.width, view.height);
        benchmark::DoNotOptimize(view.Data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
    state.SetItemsProcessed(state.iterations() * view.width * view.height);
}
BENCHMARK(BM_PixmanRotatedZoomedOut)
    ->ArgsProduct({ { 0, 1 }, { 3, 6 }, { 0, 1, 2 } })
    ->ArgNames({ "bilinear", "zoom10", "page" })
    ->Unit(benchmark::kMillisecond);

void BM_ReferenceMemcpy(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
    std::vector<uint8_t> src(bytes, 1), dst(bytes, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReferenceMemcpy)->Args({ 1920, 1080 })->Args({ 256, 256 })->Unit(benchmark::kMicrosecond);

} // namespace
