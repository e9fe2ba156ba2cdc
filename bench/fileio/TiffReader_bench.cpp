// Reading a 4961 x 7016 RGB TIFF (A4 at 600 dpi, uncompressed, one strip)
// into the tiles of a page against libtiff's own TIFFReadScanline filling a
// plain 32-bit picture of the same size, in the same run. Both sides open
// the file, read every row and store opaque 0xAARRGGBB pixels, each into
// the same kind of memory: fresh from the system (cold) or what the pass
// before used (warm), see support/PassMemory.h.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

#include "fileio/TiffReader.h"
#include "image/CImageTile.h"
#include "support/PassMemory.h"

namespace {

using namespace kiln;

constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A colour scan's worth of content: smooth gradients with a little noise.
// The directory comes first, at offset 8, as the reader asks; libtiff's
// own writer puts it after the pixels, so the file is laid out here.
const std::string& TiffPath()
{
    static const std::string path = [] {
        const std::string p
            = (std::filesystem::temp_directory_path() / ("pw-bench-" + std::to_string(getpid()) + ".tif")).string();
        const uint32_t entries = 10, bits = 8 + 2 + 12 * entries + 4, resolution = bits + 6, pixels = resolution + 8;
        std::vector<uint8_t> file { 'I', 'I', 42, 0 };
        Put(file, 8, 4);
        Put(file, entries, 2);
        const uint32_t table[][4] = { { 256, 4, 1, kWidth }, { 257, 4, 1, kHeight }, { 258, 3, 3, bits },
            { 259, 3, 1, 1 }, { 262, 3, 1, 2 }, { 273, 4, 1, pixels }, { 277, 3, 1, 3 }, { 278, 4, 1, kHeight },
            { 279, 4, 1, uint32_t { kWidth } * kHeight * 3 }, { 282, 5, 1, resolution } };
        for (const auto& e : table) {
            Put(file, e[0], 2);
            Put(file, e[1], 2);
            Put(file, e[2], 4);
            Put(file, e[3], 4);
        }
        Put(file, 0, 4);
        for (int i = 0; i < 3; ++i)
            Put(file, 8, 2);
        Put(file, 600, 4);
        Put(file, 1, 4);
        file.reserve(file.size() + size_t { kWidth } * kHeight * 3);
        uint32_t state = 12345;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                state = state * 1664525u + 1013904223u;
                file.push_back(static_cast<uint8_t>(x / 20 + (state >> 29)));
                file.push_back(static_cast<uint8_t>(y / 28 + (state >> 30)));
                file.push_back(static_cast<uint8_t>((x + y) / 48));
            }
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        std::atexit([] { std::filesystem::remove(TiffPath()); });
        return p;
    }();
    return path;
}

void BM_ReadTiffImage(benchmark::State& state)
{
    const std::string& path = TiffPath();
    std::unique_ptr<CImageTile32> image32;
    kiln::bench::TimePasses(
        state,
        [&] {
            image32 = std::make_unique<CImageTile32>();
            CImageTile8 image8;
            CImageTile1 image1;
            int32_t dpi = 0, depth = 0;
            if (!ReadTiffImage(image32.get(), &image8, &image1, dpi, depth, path, nullptr) || depth != 24)
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(image32->GetPixel(kWidth - 1, kHeight - 1));
        },
        [&] { image32.reset(); });
}
BENCHMARK(BM_ReadTiffImage)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LibtiffReadScanline(benchmark::State& state)
{
    const std::string& path = TiffPath();
    std::unique_ptr<uint32_t, decltype(&std::free)> picture(nullptr, &std::free);
    const auto pass = [&] {
        if (!picture)
            picture.reset(static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * kWidth * kHeight)));
        uint32_t* pixels = picture.get();
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tif)));
        for (int32_t y = 0; y < kHeight; ++y) {
            TIFFReadScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
            uint32_t* out = pixels + size_t { kWidth } * y;
            for (int32_t x = 0; x < kWidth; ++x)
                out[x]
                    = 0xFF000000u | uint32_t { row[3 * x] } << 16 | uint32_t { row[3 * x + 1] } << 8 | row[3 * x + 2];
        }
        TIFFClose(tif);
        benchmark::DoNotOptimize(pixels[size_t { kWidth } * kHeight - 1]);
    };
    kiln::bench::TimePasses(state, pass, [&] {
        if (state.range(0))
            picture.reset();
    });
}
BENCHMARK(BM_LibtiffReadScanline)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
