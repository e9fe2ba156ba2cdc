// A big picture placed as an image object beside the same file opened as a
// page (File > Open): the place road decodes into tiles and the object
// takes them, as the page does; the road it replaced decoded into tiles,
// laid them into a plain picture, copied that (no move) and blitted it
// into the object's tiles. The files are 16384 x 16384 (a JPEG of a few
// megabytes and a PNG, written row by row so writing them costs no
// picture).
//
// Run one benchmark per process, the peak being the process's high-water
// mark:
//   fileio_bench --benchmark_filter=BM_PlacedJpegTakingTiles
//   fileio_bench --benchmark_filter=BM_OpenedJpegPage
//   fileio_bench --benchmark_filter=BM_PlacedJpegWhole
// and the same with Png. peak_per_pixels is the peak over the picture's
// pixels (1 GiB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <memory>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/BigPage.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/ImageFile.h"
#include "fileio/NewDocumentFromImage.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

namespace {

using namespace kiln;
using kiln::bench::PeakResidentMB;

constexpr int32_t kSide = 16384;

// One RGB row of the picture: soft gradients with a fine pattern.
void FillRow(std::vector<uint8_t>& row, int32_t y)
{
    for (int32_t x = 0; x < kSide; ++x) {
        row[size_t(x) * 3] = static_cast<uint8_t>(x / 64);
        row[size_t(x) * 3 + 1] = static_cast<uint8_t>(y / 64);
        row[size_t(x) * 3 + 2] = static_cast<uint8_t>((x ^ y) & 0x30);
    }
}

std::string TempPath(const char* extension)
{
    return (std::filesystem::temp_directory_path() / ("pw-bench-placed-" + std::to_string(getpid()) + extension))
        .string();
}

const std::string& BigJpegPath()
{
    static const std::string path = [] {
        const std::string p = TempPath(".jpg");
        std::FILE* file = std::fopen(p.c_str(), "wb");
        if (!file)
            return std::string();
        jpeg_compress_struct info {};
        jpeg_error_mgr error {};
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = kSide;
        info.image_height = kSide;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 80, TRUE);
        jpeg_start_compress(&info, TRUE);
        std::vector<uint8_t> row(size_t { kSide } * 3);
        for (int32_t y = 0; y < kSide; ++y) {
            FillRow(row, y);
            JSAMPROW rows[1] = { row.data() };
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(file);
        std::atexit([] { std::filesystem::remove(BigJpegPath()); });
        return p;
    }();
    return path;
}

const std::string& BigPngPath()
{
    static const std::string path = [] {
        const std::string p = TempPath(".png");
        std::FILE* file = std::fopen(p.c_str(), "wb");
        if (!file)
            return std::string();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(file);
            return std::string();
        }
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<uint8_t> row(size_t { kSide } * 3);
        for (int32_t y = 0; y < kSide; ++y) {
            FillRow(row, y);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::atexit([] { std::filesystem::remove(BigPngPath()); });
        return p;
    }();
    return path;
}

CMangaSystem& BenchSystem()
{
    static CMangaSystem system;
    return system;
}

// A page with a vector layer the picture is placed on.
std::unique_ptr<CMangaEngine> VectorPage(CMangaLayer*& layer)
{
    auto page = std::make_unique<CMangaEngine>(nullptr, &BenchSystem());
    page->Reset(1000, 800);
    int32_t index = 0;
    layer = page->AddVectorLayer(&index);
    return page;
}

// Runs one road over the file and reports time and the process's peak.
template <class Road> void Run(benchmark::State& state, const std::string& path, const char* extension, Road road)
{
    if (path.empty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    for (auto _ : state) {
        if (!road(path, extension))
            state.SkipWithError("the picture did not arrive");
    }
    const double pixelsMB = double(kSide) * kSide * 4 / (1 << 20);
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["peak_per_pixels"] = PeakResidentMB() / pixelsMB;
}

// The place road: decoded into tiles the object takes.
bool PlaceTakingTiles(const std::string& path, const char* extension)
{
    CMangaLayer* layer = nullptr;
    auto page = VectorPage(layer);
    CImageTile32 tiles;
    int32_t dpi = 0;
    if (!layer || !LoadImageTiles(tiles, path, extension, dpi, nullptr))
        return false;
    CMangaVector* object = page->AddVectorObject(layer, 0);
    object->SetRasterTiles32(std::move(tiles), TMangaVectorKind::Image);
    benchmark::DoNotOptimize(object);
    return object->image32.Width() == kSide;
}

// The road it replaced: tiles, a plain picture laid from them and copied
// (the image had no move) while the tiles still lived, then blitted into
// the object's tiles.
bool PlaceWhole(const std::string& path, const char* extension)
{
    CMangaLayer* layer = nullptr;
    auto page = VectorPage(layer);
    CImage32 picture;
    {
        CImageTile32 tiles;
        CImage32 whole;
        int32_t dpi = 0;
        if (!layer || !LoadImageTiles(tiles, path, extension, dpi, nullptr)
            || !whole.Resize(tiles.Width(), tiles.Height()))
            return false;
        uint32_t* row = tiles.RowBuffer();
        for (int32_t y = 0; y < whole.height; ++y) {
            if (!tiles.ReadRow(row, 0, y, whole.width))
                std::fill_n(row, whole.width, 0u);
            std::copy_n(row, whole.width, whole.PixelPtr(0, y));
        }
        const CImage32& copied = whole;
        picture = copied;
    }
    CMangaVector* object = page->AddVectorObject(layer, 0);
    object->SetRasterImage32(picture, TMangaVectorKind::Image);
    benchmark::DoNotOptimize(object);
    return object->image32.Width() == kSide;
}

// File > Open's road: decoded into tiles the new page takes.
bool OpenPage(const std::string& path, const char* extension)
{
    CImageTile32 tiles;
    int32_t dpi = 0;
    if (!LoadImageTiles(tiles, path, extension, dpi, nullptr))
        return false;
    auto page = NewDocumentTakingImage(nullptr, &BenchSystem(), &tiles, nullptr, nullptr, dpi);
    benchmark::DoNotOptimize(page.get());
    return page && page->width == kSide;
}

void BM_PlacedJpegTakingTiles(benchmark::State& state)
{
    Run(state, BigJpegPath(), ".jpg", PlaceTakingTiles);
}
void BM_OpenedJpegPage(benchmark::State& state)
{
    Run(state, BigJpegPath(), ".jpg", OpenPage);
}
void BM_PlacedJpegWhole(benchmark::State& state)
{
    Run(state, BigJpegPath(), ".jpg", PlaceWhole);
}
void BM_PlacedPngTakingTiles(benchmark::State& state)
{
    Run(state, BigPngPath(), ".png", PlaceTakingTiles);
}
void BM_OpenedPngPage(benchmark::State& state)
{
    Run(state, BigPngPath(), ".png", OpenPage);
}
void BM_PlacedPngWhole(benchmark::State& state)
{
    Run(state, BigPngPath(), ".png", PlaceWhole);
}
BENCHMARK(BM_PlacedJpegTakingTiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OpenedJpegPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlacedJpegWhole)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlacedPngTakingTiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OpenedPngPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlacedPngWhole)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
