// The noise filter on a full 4096 x 4096 layer at 32 bits (per channel) and
// 8 bits, beside a plain reference loop that does the same arithmetic on a
// flat buffer (one generator step per term and a saturating add, no tiles,
// no rows), in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "filters/Noise.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace {

constexpr int32_t kSide = 4096;

template <class Tiles, class P> void FillLayer(Tiles& layer, P value)
{
    layer.Resize(kSide, kSide);
    std::vector<P> row(kSide, value);
    for (int32_t y = 0; y < kSide; ++y)
        layer.WriteRow(row.data(), 0, y, kSide);
}

void BM_Noise32(benchmark::State& state)
{
    kiln::CImageTile32 layer;
    FillLayer(layer, 0xff806040u);
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kSide, kSide);
    kiln::SetNoiseSeed(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(kiln::AddNoise32(scope, layer, 32.0, 0));
}

void BM_Noise8(benchmark::State& state)
{
    kiln::CImageTile8 layer;
    FillLayer(layer, uint8_t { 128 });
    kiln::TFilterScope scope;
    scope.area = kiln::NRECT(0, 0, kSide, kSide);
    kiln::SetNoiseSeed(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(kiln::AddNoise8(scope, layer, 32.0));
}

// The reference: terms from the same generator rule, added with
// saturation to every channel of a flat buffer.
void BM_ReferenceNoise32(benchmark::State& state)
{
    std::vector<uint32_t> pixels(size_t { kSide } * kSide, 0xff806040u);
    uint32_t s = 7;
    const auto term = [&s] {
        s = s * 22695477u + 1u;
        return static_cast<int32_t>((s >> 16) & 0x7fff) % 32 - 16;
    };
    for (auto _ : state) {
        for (uint32_t& p : pixels) {
            const int32_t r = std::clamp(static_cast<int32_t>((p >> 16) & 0xff) + term(), 0, 255);
            const int32_t g = std::clamp(static_cast<int32_t>((p >> 8) & 0xff) + term(), 0, 255);
            const int32_t b = std::clamp(static_cast<int32_t>(p & 0xff) + term(), 0, 255);
            p = (p & 0xff000000u) | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8
                | static_cast<uint32_t>(b);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_ReferenceNoise8(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t { kSide } * kSide, 128);
    uint32_t s = 7;
    for (auto _ : state) {
        for (uint8_t& p : pixels) {
            s = s * 22695477u + 1u;
            p = static_cast<uint8_t>(std::clamp(p + static_cast<int32_t>((s >> 16) & 0x7fff) % 32 - 16, 0, 255));
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK(BM_Noise32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceNoise32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceNoise8)->Unit(benchmark::kMillisecond);

} // namespace
