// Drawing a page layer into a full-HD frame at zoom 0.3, as the display
// does: from mip level 1 at a residual scale of 0.6, nearest sampling.
// Beside a memcpy of the frame's bytes.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"

#include <cstdint>
#include <memory>

#include "image/BltTileScaled.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "image/MipmapLevel.h"
#include "image/TBltInfo32.h"

namespace {

using kiln::CImageTile32;

constexpr int32_t kPageW = 4961; // A4 at 600 dpi
constexpr int32_t kPageH = 7016;
constexpr int32_t kViewW = 1920;
constexpr int32_t kViewH = 1080;
constexpr double kZoom = 0.3;

// A fully painted layer and its reduction chain, built once.
struct Page {
    Page()
    {
        layer.Resize(kPageW, kPageH);
        uint32_t seed = 1;
        for (int32_t r = 0; r < layer.TilesDown(); ++r)
            for (int32_t c = 0; c < layer.TilesAcross(); ++c) {
                uint32_t* px = layer.GetTile(c, r)->Data();
                for (int32_t i = 0; i < 128 * 128; ++i) {
                    seed = seed * 22695477u + 1;
                    // Mostly opaque ink with some clear and some soft pixels.
                    const uint32_t a = (seed >> 24) < 64 ? 0 : (seed >> 24) < 96 ? 0x80u : 0xffu;
                    px[i] = (a << 24) | ((seed >> 8) & 0xffffffu);
                }
            }
        mip.SetBase(&layer);
        mip.Resize();
        mip.Rebuild();
    }
    CImageTile32 layer;
    kiln::CMangaMipmap32 mip;
};

const Page& ThePage()
{
    static const Page page;
    return page;
}

void BM_BltTileScaled32(benchmark::State& state)
{
    const Page& page = ThePage();
    double factor = 1, residual = 1;
    const int level = kiln::SelectMipLevel(kZoom, factor, residual);
    const CImageTile32& source = *page.mip.Level(level);
    kiln::CImage32 frame(kViewW, kViewH);
    frame.Fill(0xffffffffu);
    kiln::TBltInfo32 blit;
    blit.op = static_cast<kiln::BltOp>(state.range(0));
    // The frame shows the middle of the page.
    const double sw = kViewW / residual, sh = kViewH / residual;
    const double sx = (source.Width() - sw) / 2, sy = (source.Height() - sh) / 2;
    for (auto _ : state) {
        kiln::BltTileScaled32(blit, frame, 0, 0, kViewW, kViewH, source, sx, sy, sw, sh);
        benchmark::DoNotOptimize(frame.Data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t { kViewW } * kViewH);
    state.SetLabel(blit.op == kiln::BltOp::Copy ? "copy" : "normal");
}
BENCHMARK(BM_BltTileScaled32)->Arg(static_cast<int>(kiln::BltOp::Normal))->Arg(static_cast<int>(kiln::BltOp::Copy));

// The stroke refresh at 200 %: the composite of the layers below (whole
// squares of two by two, as a layer drawn at twice the size gives) copied
// into a 1024 x 1024 frame area, then the active layer, soft and
// translucent, blended over it at twice the size. Beside a memcpy of the
// area's bytes.
void BM_BltTileScaled32Doubled(benchmark::State& state)
{
    constexpr int32_t kSide = 1024;
    CImageTile32 layer;
    layer.Resize(kSide / 2 + 64, kSide / 2 + 64);
    for (int32_t y = 0; y < layer.Height(); ++y)
        for (int32_t x = 0; x < layer.Width(); ++x) {
            const uint32_t a = static_cast<uint32_t>((x * 3 + y * 5) % 256);
            layer.SetPixel(x, y, a << 24 | 0x203040u);
        }
    kiln::CImage32 below(kSide, kSide), frame(kSide, kSide);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            // Flat blocks of the layers below, with a checker phase.
            const uint32_t v
                = static_cast<uint32_t>((x / 96) * 40503 + (y / 80) * 977 + ((x / 16 + y / 16) & 1) * 0x10);
            below.SetPixel(x, y, 0xff000000u | (v & 0xffffffu));
        }
    kiln::TBltInfo32 blit;
    blit.op = kiln::BltOp::NormalAlpha;
    blit.sampleShift = 1;
    for (auto _ : state) {
        frame.Copy(below);
        kiln::BltTileScaled32(blit, frame, 0, 0, kSide, kSide, layer, 31, 17, kSide / 2, kSide / 2);
        benchmark::DoNotOptimize(frame.Data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t { kSide } * kSide);
}
BENCHMARK(BM_BltTileScaled32Doubled);

void BM_MemcpyDoubledArea(benchmark::State& state)
{
    MemcpyBytes(state, size_t { 1024 } * 1024 * 4);
}
BENCHMARK(BM_MemcpyDoubledArea);

void BM_MemcpyFrame(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kViewW } * kViewH * 4);
}
BENCHMARK(BM_MemcpyFrame);

} // namespace
