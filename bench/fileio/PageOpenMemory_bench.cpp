// The peak memory of opening a big TIFF as a page: the open road (rows
// decoded into tiles, the page taking those tiles) beside the road it
// replaced, which built the page from a copy of the decoded tiles. The file
// is a 8192 x 8192 RGB picture in Deflate strips (a few megabytes that truly
// code 64 M pixels: gradients with fine stripes).
//
// Run one benchmark per process, the peak being the process's high-water
// mark:
//   fileio_bench --benchmark_filter=BM_TiffPageTakingTiles
//   fileio_bench --benchmark_filter=BM_TiffPageCopyingTiles
// peak_per_pixels is the peak over the page's pixels (256 MB).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

#include "support/BigPage.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/NewDocumentFromImage.h"
#include "fileio/TiffReader.h"
#include "image/CImageTile.h"

namespace {

using namespace kiln;
using kiln::bench::PeakResidentMB;

constexpr int32_t kSide = 8192;

const std::string& BigTiffPath()
{
    static const std::string path = [] {
        const std::string p
            = (std::filesystem::temp_directory_path() / ("pw-bench-big-" + std::to_string(getpid()) + ".tif")).string();
        TIFF* tif = TIFFOpen(p.c_str(), "w");
        if (!tif)
            return std::string();
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t { kSide });
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t { kSide });
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t { 3 });
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t { 8 });
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t { 64 });
        std::vector<uint8_t> row(size_t { kSide } * 3);
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                row[size_t(x) * 3] = static_cast<uint8_t>(x / 32);
                row[size_t(x) * 3 + 1] = static_cast<uint8_t>(y / 32);
                row[size_t(x) * 3 + 2] = static_cast<uint8_t>((x + y) % 7 == 0 ? 255 : 40);
            }
            TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
        }
        TIFFClose(tif);
        std::atexit([] { std::filesystem::remove(BigTiffPath()); });
        return p;
    }();
    return path;
}

CMangaSystem& BenchSystem()
{
    static CMangaSystem system;
    return system;
}

// Reads the file as the open does and makes the page with make.
template <class Make> void OpenTiffPage(benchmark::State& state, Make make)
{
    const std::string& path = BigTiffPath();
    if (path.empty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<CMangaEngine> page;
        {
            CImageTile32 image32;
            CImageTile8 image8;
            CImageTile1 image1;
            int32_t dpi = 600, depth = 0;
            if (ReadTiffImage(&image32, &image8, &image1, dpi, depth, path, nullptr) && depth == 24)
                page = make(image32);
        }
        if (!page || page->width != kSide)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(page.get());
    }
    const double pixelsMB = double(kSide) * kSide * 4 / (1 << 20);
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["pixels_MB"] = pixelsMB;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["peak_per_pixels"] = PeakResidentMB() / pixelsMB;
}

// The open road: the page takes the decoded tiles.
void BM_TiffPageTakingTiles(benchmark::State& state)
{
    OpenTiffPage(state, [](CImageTile32& image) {
        return NewDocumentTakingImage(nullptr, &BenchSystem(), &image, nullptr, nullptr, 600);
    });
}
BENCHMARK(BM_TiffPageTakingTiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The road it replaced: the page made from a copy of the decoded tiles.
void BM_TiffPageCopyingTiles(benchmark::State& state)
{
    OpenTiffPage(state, [](const CImageTile32& image) {
        return NewDocumentFromImage(nullptr, &BenchSystem(), &image, nullptr, nullptr, 600);
    });
}
BENCHMARK(BM_TiffPageCopyingTiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
