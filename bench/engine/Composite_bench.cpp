// The whole-page composite of a 20-layer A4 page at 600 dpi (4961 x 7016)
// onto white, against pixman compositing the same layers with OVER in the
// same run. Rates are page pixels per second. pixman runs twice: layer
// by layer over the whole page, and in the compositor's own band order.
//
// Each layer has a fifth of its tiles painted (opaque discs with
// anti-aliased rims on a clear ground, as line art looks); the rest are
// absent. pixman gets each painted tile as its own premultiplied 128 x 128
// image, so both sides read the same bytes and skip the same empty tiles.
//
// The same page also runs onto a transparent base with every layer at its
// own partial opacity (a merge, a thumbnail or an export without paper):
// from the second layer on, tiles land on pixels that earlier layers left
// translucent, where the blend divides by the resulting alpha. pixman
// composites the same tiles OVER through a solid mask of each layer's
// opacity onto a clear page, and keeps page tiles only where a layer
// painted, as the compositor does.
//
// A second pair times the blend alone on the same tiles held in cache, so
// the page figures can be split into the blend and the memory around it.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/CImageTile.h"
#include "image/RowOps.h"
#include "image/RowOps32Builds.h"
#include "image/RowOpsIsa.h"
#include "image/TBltInfo32.h"
#include "support/TranslucentPixels.h"
#include "util/CTileAllocator.h"

namespace {

using kiln::CImageTile32;

constexpr int32_t kPageW = 4961;
constexpr int32_t kPageH = 7016;
constexpr int32_t kLayers = 20;
constexpr int32_t kPaintedPercent = 20;
constexpr int32_t kTile = 128;
constexpr int kPatterns = 16;

// A few discs painted into a tile's pixels.
void PaintPattern(uint32_t* px, std::mt19937& rng)
{
    for (int disc = 0; disc < 4; ++disc) {
        const double cx = rng() % kTile, cy = rng() % kTile, radius = 8 + rng() % 48;
        const uint32_t colour = rng() & 0x00ffffffu;
        for (int32_t y = 0; y < kTile; ++y) {
            for (int32_t x = 0; x < kTile; ++x) {
                const double edge = radius - std::hypot(x - cx, y - cy);
                if (edge <= -1.0)
                    continue;
                const uint32_t alpha = edge >= 0.0 ? 255u : static_cast<uint32_t>(255 * (edge + 1.0));
                uint32_t& p = px[y * kTile + x];
                if (alpha > (p >> 24))
                    p = colour | alpha << 24;
            }
        }
    }
}

// The opacity of layer k on the translucent page: from 245 down to 112,
// no two neighbours alike.
uint8_t LayerOpacity(int32_t k)
{
    return static_cast<uint8_t>(245 - (k * 47) % 134);
}

// One painted tile of a layer: its grid position and its premultiplied
// pixels for pixman.
struct PixmanTile {
    int32_t x, y;
    std::unique_ptr<uint32_t[]> pixels;
    pixman_image_t* image;
};

struct Page {
    kiln::CMangaSystem system;
    kiln::CMangaEngine doc { nullptr, &system };
    std::vector<std::vector<PixmanTile>> pixman;

    Page()
    {
        // Freed tiles stay with the allocator instead of going back to the
        // system: otherwise whether an iteration starts on memory it must
        // fault in again depends on where the last one's blocks happened to
        // lie, which swings both sides by several times their own work.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        std::mt19937 rng(23);
        std::vector<std::vector<uint32_t>> patterns(kPatterns, std::vector<uint32_t>(kTile * kTile));
        for (auto& pattern : patterns)
            PaintPattern(pattern.data(), rng);
        doc.Reset(kPageW, kPageH);
        pixman.resize(kLayers);
        for (int32_t k = 0; k < kLayers; ++k) {
            kiln::CMangaLayer& layer = *doc.InsertLayer(k, kiln::TLayerKind::Bits32);
            for (int32_t r = 0; r < layer.pixels32.TilesDown(); ++r) {
                for (int32_t c = 0; c < layer.pixels32.TilesAcross(); ++c) {
                    if (static_cast<int32_t>(rng() % 100) >= kPaintedPercent)
                        continue;
                    const std::vector<uint32_t>& pattern = patterns[rng() % kPatterns];
                    std::memcpy(layer.pixels32.GetTile(c, r)->Data(), pattern.data(), pattern.size() * 4);
                    PixmanTile tile { c * kTile, r * kTile, std::make_unique<uint32_t[]>(pattern.size()), nullptr };
                    for (size_t i = 0; i < pattern.size(); ++i)
                        tile.pixels[i] = Premultiplied(pattern[i]);
                    tile.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTile, kTile, tile.pixels.get(), kTile * 4);
                    pixman[k].push_back(std::move(tile));
                }
            }
        }
    }
    ~Page()
    {
        for (auto& layer : pixman)
            for (PixmanTile& tile : layer)
                pixman_image_unref(tile.image);
    }
};

Page& ThePage()
{
    static Page page;
    return page;
}

// The page's layers at their partial opacities for the life of the
// object, back at full opacity after.
struct TranslucentLayers {
    kiln::CMangaEngine& doc;
    bool on;
    TranslucentLayers(kiln::CMangaEngine& d, bool translucent)
        : doc(d)
        , on(translucent)
    {
        for (int32_t k = 0; on && k < doc.GetLayerCount(); ++k)
            doc.GetLayer(k)->prop.alpha = LayerOpacity(k);
    }
    ~TranslucentLayers()
    {
        for (int32_t k = 0; on && k < doc.GetLayerCount(); ++k)
            doc.GetLayer(k)->prop.alpha = 255;
    }
};

// Arguments: sse2 (1 forces the SSE2 build of the row operations where the
// processor has AVX2), translucent (0 onto white, 1 onto a transparent base
// with the layers at partial opacity).
void BM_RenderCombinedTiles32(benchmark::State& state)
{
    kiln::AllowRowOpsAvx2(state.range(0) == 0);
    state.SetLabel(kiln::RowOpsUseAvx2() ? "avx2" : "sse2");
    Page& page = ThePage();
    const bool translucent = state.range(1) != 0;
    const TranslucentLayers layers(page.doc, translucent);
    CImageTile32 target;
    target.Resize(kPageW, kPageH);
    kiln::TCompositeOption option;
    option.background = translucent ? 0u : 0xffffffffu;
    for (auto _ : state) {
        target.FreeTiles();
        page.doc.RenderCombinedTiles32(target, option, 0, kPageH, nullptr);
        benchmark::DoNotOptimize(target.FindTile(0, 0));
    }
    kiln::AllowRowOpsAvx2(true);
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}
BENCHMARK(BM_RenderCombinedTiles32)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "sse2", "translucent" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// pixman's masks of the layers' opacities: none onto white, a solid alpha
// each on the translucent page. Released with the object.
struct PixmanMasks {
    std::vector<pixman_image_t*> masks;
    explicit PixmanMasks(bool translucent)
        : masks(kLayers, nullptr)
    {
        for (int32_t k = 0; translucent && k < kLayers; ++k) {
            const pixman_color_t alpha { 0, 0, 0, static_cast<uint16_t>(LayerOpacity(k) * 257) };
            masks[static_cast<size_t>(k)] = pixman_image_create_solid_fill(&alpha);
        }
    }
    ~PixmanMasks()
    {
        for (pixman_image_t* mask : masks)
            if (mask)
                pixman_image_unref(mask);
    }
};

// A page tile of the peers below, from the allocator the compositor's own
// tiles come from, so every side meets the same memory: fresh chunks it
// maps, or blocks the last iteration freed.
struct PageTileFree {
    void operator()(uint32_t* p) const { kiln::CTileAllocator::Free(p); }
};
using PageTile = std::unique_ptr<uint32_t[], PageTileFree>;
PageTile NewPageTile()
{
    return PageTile(
        static_cast<uint32_t*>(kiln::CTileAllocator::Instance().Allocate(sizeof(uint32_t) * kTile * kTile)));
}

// pixman in the compositor's order: the page in bands of 256 rows, each
// band filled white (or clear), every layer's tiles meeting it composited
// OVER it while it stays in cache, and the band then copied into the
// page's tiles (as a tiled page keeps them; on the clear page only those a
// layer painted), the same work the compositor does. Like the compositor's
// target, the page is new in every iteration: the last one's tiles are
// freed first and new ones allocated as the bands reach them, so both
// sides meet the same allocator and the same first touches of fresh
// memory. Argument: translucent (0/1), as the compositor's.
void BM_PixmanOverBands(benchmark::State& state)
{
    Page& page = ThePage();
    const bool translucent = state.range(0) != 0;
    const PixmanMasks masks(translucent);
    constexpr int32_t kBand = 256;
    std::vector<uint32_t> band(static_cast<size_t>(kPageW) * kBand);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageW, kBand, band.data(), kPageW * 4);
    const int32_t across = (kPageW + kTile - 1) / kTile, down = (kPageH + kTile - 1) / kTile;
    std::vector<PageTile> tiles(static_cast<size_t>(across) * down);
    // Which page tiles of the band a layer painted.
    std::vector<char> painted(static_cast<size_t>(across) * (kBand / kTile));
    const uint16_t base = translucent ? 0 : 0xffff;
    const pixman_color_t background { base, base, base, base };
    const pixman_box32_t all { 0, 0, kPageW, kBand };
    for (auto _ : state) {
        for (PageTile& t : tiles)
            t.reset();
        for (int32_t top = 0; top < kPageH; top += kBand) {
            pixman_image_fill_boxes(PIXMAN_OP_SRC, dest, &background, 1, &all);
            std::fill(painted.begin(), painted.end(), !translucent);
            for (int32_t k = 0; k < kLayers; ++k)
                for (const PixmanTile& tile : page.pixman[static_cast<size_t>(k)])
                    if (tile.y >= top && tile.y < top + kBand) {
                        pixman_image_composite32(PIXMAN_OP_OVER, tile.image, masks.masks[static_cast<size_t>(k)], dest,
                            0, 0, 0, 0, tile.x, tile.y - top, kTile, kTile);
                        painted[static_cast<size_t>(tile.x / kTile + (tile.y - top) / kTile * across)] = 1;
                    }
            for (int32_t r = top / kTile; r < std::min(down, (top + kBand) / kTile); ++r)
                for (int32_t c = 0; c < across; ++c) {
                    if (!painted[static_cast<size_t>(c + (r * kTile - top) / kTile * across)])
                        continue;
                    PageTile& t = tiles[static_cast<size_t>(c + r * across)];
                    // The band's rows are copied over it, so a new tile is
                    // not zeroed first (the compositor's are not either).
                    if (!t)
                        t = NewPageTile();
                    const int32_t w = std::min(kTile, kPageW - c * kTile);
                    for (int32_t y = 0; y < kTile && r * kTile + y < kPageH; ++y)
                        std::memcpy(&t[static_cast<size_t>(y * kTile)],
                            &band[static_cast<size_t>(r * kTile - top + y) * kPageW + c * kTile], w * 4u);
                }
        }
        benchmark::DoNotOptimize(tiles.data());
    }
    pixman_image_unref(dest);
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}
BENCHMARK(BM_PixmanOverBands)->ArgName("translucent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// pixman layer by layer over the whole page. Argument: translucent (0/1).
void BM_PixmanOver(benchmark::State& state)
{
    Page& page = ThePage();
    const bool translucent = state.range(0) != 0;
    const PixmanMasks masks(translucent);
    std::vector<uint32_t> pixels(static_cast<size_t>(kPageW) * kPageH);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageW, kPageH, pixels.data(), kPageW * 4);
    const uint16_t base = translucent ? 0 : 0xffff;
    const pixman_color_t background { base, base, base, base };
    const pixman_box32_t all { 0, 0, kPageW, kPageH };
    for (auto _ : state) {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dest, &background, 1, &all);
        for (int32_t k = 0; k < kLayers; ++k)
            for (const PixmanTile& tile : page.pixman[static_cast<size_t>(k)])
                pixman_image_composite32(PIXMAN_OP_OVER, tile.image, masks.masks[static_cast<size_t>(k)], dest, 0, 0, 0,
                    0, tile.x, tile.y, kTile, kTile);
        benchmark::DoNotOptimize(pixels.data());
    }
    pixman_image_unref(dest);
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}
BENCHMARK(BM_PixmanOver)->ArgName("translucent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory floor of the page: every painted layer tile read once and
// every page tile written once, in the bands' order, with fresh page tiles
// as both composites above get. No single-threaded compositor of these
// layers moves fewer bytes; the reads fold each tile's words so they cannot
// be skipped, and each page tile is written with a plain memset.
void BM_MemoryFloor(benchmark::State& state)
{
    Page& page = ThePage();
    constexpr int32_t kBand = 256;
    const int32_t across = (kPageW + kTile - 1) / kTile, down = (kPageH + kTile - 1) / kTile;
    // The layers' tiles by tile row, as the bands meet them.
    std::vector<std::vector<const uint32_t*>> rows(static_cast<size_t>(down));
    for (int32_t k = 0; k < page.doc.GetLayerCount(); ++k) {
        const CImageTile32& layer = page.doc.GetLayer(k)->pixels32;
        for (int32_t r = 0; r < down; ++r)
            for (int32_t c = 0; c < across; ++c)
                if (const kiln::CImage32* tile = layer.FindTile(c, r))
                    rows[static_cast<size_t>(r)].push_back(tile->Data());
    }
    std::vector<PageTile> tiles(static_cast<size_t>(across) * down);
    for (auto _ : state) {
        for (PageTile& t : tiles)
            t.reset();
        for (int32_t top = 0; top < kPageH; top += kBand) {
            uint32_t folded = 0;
            for (int32_t r = top / kTile; r < std::min(down, (top + kBand) / kTile); ++r) {
                for (const uint32_t* px : rows[static_cast<size_t>(r)]) {
                    uint32_t any = 0;
                    for (int32_t i = 0; i < kTile * kTile; ++i)
                        any |= px[i];
                    folded |= any;
                }
            }
            for (int32_t r = top / kTile; r < std::min(down, (top + kBand) / kTile); ++r)
                for (int32_t c = 0; c < across; ++c) {
                    PageTile& t = tiles[static_cast<size_t>(c + r * across)];
                    t = NewPageTile();
                    std::memset(t.get(), static_cast<int>(folded >> 24), sizeof(uint32_t) * kTile * kTile);
                }
        }
        benchmark::DoNotOptimize(tiles.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t { kPageW } * kPageH);
}
BENCHMARK(BM_MemoryFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The blend alone, with memory out of the way: the sixteen tile patterns
// of the page blended onto four tiles, all of it in cache, against pixman's
// OVER of the same premultiplied tiles. The four tiles are white (a page)
// or translucent (a layer under a merge, or a buffer not yet opaque, where
// the blend divides by the resulting alpha); pixman's are the same pixels
// premultiplied. Both sides put their tiles back before each pass, inside
// the timing. Rates are tiles per second; the page benchmarks above add the
// reads of fresh tiles from memory and the page's own writes.
struct CachedTiles {
    std::vector<std::vector<uint32_t>> straight, premultiplied;
    CachedTiles()
        : straight(kPatterns, std::vector<uint32_t>(kTile * kTile))
    {
        std::mt19937 rng(23);
        for (auto& pattern : straight) {
            PaintPattern(pattern.data(), rng);
            premultiplied.emplace_back(pattern.size());
            std::transform(pattern.begin(), pattern.end(), premultiplied.back().begin(), Premultiplied);
        }
    }
};
constexpr int32_t kCachedTargets = 4;

// The four target tiles: white, or every pixel of its own colour and of an
// alpha between 1 and 254.
std::vector<uint32_t> CachedTargets(bool translucent)
{
    std::vector<uint32_t> target(static_cast<size_t>(kTile) * kTile * kCachedTargets, 0xffffffffu);
    if (translucent) {
        std::mt19937 rng(29);
        for (uint32_t& p : target)
            p = (rng() & 0x00ffffffu) | (1 + rng() % 254) << 24;
    }
    return target;
}

// Argument: widest build (0 baseline, 1 AVX2, 2 AVX-512, each where the
// processor has it), translucent target (0/1).
void BM_BlendTilesInCache(benchmark::State& state)
{
    const kiln::ERowOps32Build taken = kiln::LimitRowOps32Build(static_cast<kiln::ERowOps32Build>(state.range(0)));
    state.SetLabel(taken == kiln::ERowOps32Build::kAvx512 ? "avx512"
            : taken == kiln::ERowOps32Build::kAvx2        ? "avx2"
                                                          : "sse2");
    const CachedTiles tiles;
    const std::vector<uint32_t> base = CachedTargets(state.range(1) != 0);
    std::vector<uint32_t> target = base;
    kiln::TBltInfo32 info;
    info.op = kiln::BltOp::NormalAlpha;
    info.destHasAlpha = true;
    for (auto _ : state) {
        std::copy(base.begin(), base.end(), target.begin());
        for (int k = 0; k < kPatterns; ++k)
            kiln::BltRows32(&info, tiles.straight[k].data(), 0, kTile,
                &target[static_cast<size_t>(k % kCachedTargets) * kTile * kTile], 0, kTile, kTile, kTile);
        benchmark::DoNotOptimize(target.data());
    }
    kiln::LimitRowOps32Build(kiln::ERowOps32Build::kAvx512);
    state.SetItemsProcessed(state.iterations() * kPatterns);
}
BENCHMARK(BM_BlendTilesInCache)
    ->ArgsProduct({ { 2, 1, 0 }, { 0, 1 } })
    ->ArgNames({ "build", "translucent" })
    ->Unit(benchmark::kMicrosecond);

// Argument: translucent target (0/1).
void BM_PixmanOverTilesInCache(benchmark::State& state)
{
    CachedTiles tiles;
    std::vector<pixman_image_t*> sources;
    for (auto& pattern : tiles.premultiplied)
        sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kTile, kTile, pattern.data(), kTile * 4));
    std::vector<uint32_t> base = CachedTargets(state.range(0) != 0);
    std::transform(base.begin(), base.end(), base.begin(), Premultiplied);
    std::vector<uint32_t> target = base;
    pixman_image_t* dest
        = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTile, kTile * kCachedTargets, target.data(), kTile * 4);
    for (auto _ : state) {
        std::copy(base.begin(), base.end(), target.begin());
        for (int k = 0; k < kPatterns; ++k)
            pixman_image_composite32(
                PIXMAN_OP_OVER, sources[k], nullptr, dest, 0, 0, 0, 0, 0, (k % kCachedTargets) * kTile, kTile, kTile);
        benchmark::DoNotOptimize(target.data());
    }
    for (pixman_image_t* source : sources)
        pixman_image_unref(source);
    pixman_image_unref(dest);
    state.SetItemsProcessed(state.iterations() * kPatterns);
}
BENCHMARK(BM_PixmanOverTilesInCache)->ArgName("translucent")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
