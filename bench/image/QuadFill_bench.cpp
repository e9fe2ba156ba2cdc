// The transform preview: a 2000 x 2000 tiled image turned 30 degrees and
// drawn through its quad into a 1920 x 1080 frame, beside
// CImage32::DrawRotated of the same pixels held as one flat image (nearest
// sampling both). Every source pixel is opaque, so both paint every
// covered pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numbers>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/QuadFill.h"

namespace {

using namespace kiln;

constexpr int32_t kSide = 2000;
constexpr double kAngle = std::numbers::pi / 6;

uint32_t PixelAt(int32_t x, int32_t y)
{
    return 0xff000000u | ((static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u)) >> 8;
}

const CImage32& Flat()
{
    static CImage32 image(kSide, kSide);
    static bool filled = false;
    if (!filled) {
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                image.SetPixel(x, y, PixelAt(x, y));
        filled = true;
    }
    return image;
}

const CImageTile32& Tiled()
{
    static CImageTile32 tiles;
    if (tiles.Width() == 0)
        tiles.CopyFromImage(Flat());
    return tiles;
}

void BM_TransformPreview30Degrees(benchmark::State& state)
{
    const CImageTile32& source = Tiled();
    CImage32 frame(1920, 1080);
    frame.Fill(0xffffffffu);
    for (auto _ : state) {
        DrawTransformedImage32(frame, 960, 540, kAngle, 1.0, 1.0, source, TQuadDrawInfo());
        benchmark::DoNotOptimize(frame.Data());
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

void BM_DrawRotatedFlat30Degrees(benchmark::State& state)
{
    const CImage32& source = Flat();
    CImage32 frame(1920, 1080);
    frame.Fill(0xffffffffu);
    for (auto _ : state) {
        frame.DrawRotated(source, kAngle, 1.0, false, nullptr, kSide / 2.0, kSide / 2.0);
        benchmark::DoNotOptimize(frame.Data());
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

BENCHMARK(BM_TransformPreview30Degrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRotatedFlat30Degrees)->Unit(benchmark::kMillisecond);

} // namespace
