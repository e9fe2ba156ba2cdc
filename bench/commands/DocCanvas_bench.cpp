// The whole-page commands on print-sized pages, each beside its reference
// in the same run:
// - the flatten ("Combine Layers"'s raster) of a B4 page at 600 dpi
//   (6071 x 8598) with a white 32-bit paper layer, an 8-bit ink layer
//   holding line art and a half-transparent 32-bit colour layer over a third
//   of it, against memcpy of the bytes the three layers and the result hold;
// - a quarter turn of that page (RotateCanvas kind 0), against memcpy of
//   its layers' bytes;
// - Image Size of an A4 page at 600 dpi (4961 x 7016) whose ten 32-bit
//   layers each hold a tenth of a line-art page, to 50 % and 150 %,
//   against QImage::scaled (smooth) of one page of the same pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/DocRasterize.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"
#include "support/InkedPage.h"
#include "support/MemcpyReference.h"

#include <QImage>

namespace {

using namespace kiln;

constexpr int32_t kB4W = 6071;
constexpr int32_t kB4H = 8598;

class OkDialog final : public IRasterizeOptionDialog {
public:
    bool Execute(TRasterizeRequest&) override { return true; }
};

// The B4 page: paper, line art (the inked page's black as ink) and colour.
struct B4Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    B4Page()
    {
        doc.NewCanvas(kB4W, kB4H, TLayerKind::Bits32);
        doc.GetLayer(0)->pixels32.Fill(0xffffffffu);
        int32_t index = 0;
        CMangaLayer& ink = *doc.AddLayer8(&index);
        CImageTile32 art;
        inked_page::Draw(art);
        for (int32_t y = 0; y < kB4H; ++y)
            for (int32_t x = 0; x < kB4W; ++x)
                if (art.GetPixel(x % inked_page::kWidth, y % inked_page::kHeight) == inked_page::kBlack)
                    ink.pixels8.SetPixel(x, y, 255);
        CMangaLayer& colour = *doc.AddLayer32(&index);
        for (int32_t y = kB4H / 3; y < 2 * kB4H / 3; ++y)
            for (int32_t x = 0; x < kB4W; ++x)
                colour.pixels32.SetPixel(x, y, 0x80c04020u);
    }
};

// Bytes of the three layers (the colour layer covers a third).
constexpr int64_t kB4LayerBytes
    = int64_t { kB4W } * kB4H * 4 + int64_t { kB4W } * kB4H + int64_t { kB4W } * (kB4H / 3) * 4;
constexpr int64_t kB4ResultBytes = int64_t { kB4W } * kB4H * 4;

B4Page& SharedB4()
{
    static B4Page page;
    return page;
}

void BM_FlattenB4(benchmark::State& state)
{
    B4Page& page = SharedB4();
    OkDialog dialog;
    for (auto _ : state) {
        CImageTile32 image32;
        CImageTile8 image8;
        int32_t dpi = 0;
        benchmark::DoNotOptimize(DocRasterizeVisible(page.doc, dialog, image32, image8, dpi));
    }
    state.SetBytesProcessed(state.iterations() * (kB4LayerBytes + kB4ResultBytes));
}
BENCHMARK(BM_FlattenB4)->Unit(benchmark::kMillisecond);

void BM_MemcpyFlattenB4(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(kB4LayerBytes + kB4ResultBytes));
}
BENCHMARK(BM_MemcpyFlattenB4)->Unit(benchmark::kMillisecond);

void BM_TurnB4(benchmark::State& state)
{
    B4Page& page = SharedB4();
    for (auto _ : state)
        page.doc.RotateCanvas(0, nullptr);
    state.SetBytesProcessed(state.iterations() * kB4LayerBytes);
}
BENCHMARK(BM_TurnB4)->Unit(benchmark::kMillisecond);

void BM_MemcpyTurnB4(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(kB4LayerBytes));
}
BENCHMARK(BM_MemcpyTurnB4)->Unit(benchmark::kMillisecond);

// The A4 line-art page, once.
const CImageTile32& InkedA4()
{
    static CImageTile32 page;
    if (page.Width() == 0)
        inked_page::Draw(page);
    return page;
}

// Ten layers, layer i holding rows i/10 .. (i+1)/10 of the page.
void MakeTenLayers(CMangaEngine& doc)
{
    const int32_t w = inked_page::kWidth, h = inked_page::kHeight;
    doc.NewCanvas(w, h, TLayerKind::Bits32);
    for (int32_t i = 0; i < 10; ++i) {
        int32_t index = 0;
        CMangaLayer& layer = i == 0 ? *doc.GetLayer(0) : *doc.AddLayer32(&index);
        const int32_t top = h * i / 10, bottom = h * (i + 1) / 10;
        layer.pixels32.Blt({}, 0, top, InkedA4(), 0, top, w, bottom - top);
        layer.ResizeMipmap();
    }
}

void BM_ImageSizeA4(benchmark::State& state)
{
    const double scale = state.range(0) / 100.0;
    const auto w = static_cast<int32_t>(inked_page::kWidth * scale);
    const auto h = static_cast<int32_t>(inked_page::kHeight * scale);
    for (auto _ : state) {
        state.PauseTiming();
        auto system = std::make_unique<CMangaSystem>();
        auto doc = std::make_unique<CMangaEngine>(nullptr, system.get());
        MakeTenLayers(*doc);
        state.ResumeTiming();
        doc->ScaleCanvas(w, h, nullptr);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t { inked_page::kWidth } * inked_page::kHeight);
}
BENCHMARK(BM_ImageSizeA4)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_QImageScaledA4(benchmark::State& state)
{
    const double scale = state.range(0) / 100.0;
    const int32_t w = inked_page::kWidth, h = inked_page::kHeight;
    QImage page(w, h, QImage::Format_ARGB32);
    std::vector<uint32_t> row(static_cast<size_t>(InkedA4().TilesAcross()) * 128);
    for (int32_t y = 0; y < h; ++y) {
        InkedA4().ReadRow(row.data(), 0, y, w);
        std::memcpy(page.scanLine(y), row.data(), size_t { 4 } * static_cast<size_t>(w));
    }
    for (auto _ : state) {
        const QImage scaled = page.scaled(
            static_cast<int>(w * scale), static_cast<int>(h * scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t { w } * h);
}
BENCHMARK(BM_QImageScaledA4)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

} // namespace
