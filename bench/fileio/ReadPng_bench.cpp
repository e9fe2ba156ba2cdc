// Opening an 8000 x 11000 RGB PNG into a page's tiles against libpng's
// own png_read_image into one buffer, in the same run. Both decode the
// same file; the tiled read converts each row to 0xAARRGGBB and stores it
// in 128 x 128 tiles, holding one row buffer instead of the whole picture.
// Both decode into the same kind of memory: fresh from the system (cold)
// or what the pass before used (warm), see support/PassMemory.h; warm, the
// tiles beyond the tile allocator's 256 MB of spares (about a quarter of
// this page's) still come fresh.
//
// Peak memory is the process's, so run one benchmark per process to read
// it (--benchmark_filter=BM_ReadPngTiles, then BM_PngReadImage): peak_MB
// is the run's peak and added_MB what the read added to the peak before it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <png.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "fileio/CPngDecoder.h"
#include "fileio/ReadPng.h"
#include "image/CImageTile.h"
#include "support/PassMemory.h"

namespace {

using namespace kiln;

constexpr int32_t kWidth = 8000;
constexpr int32_t kHeight = 11000;

double PeakMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void Report(benchmark::State& state, double peakBefore)
{
    state.counters["peak_MB"] = PeakMB();
    state.counters["added_MB"] = PeakMB() - peakBefore;
    state.counters["Mpixel/s"]
        = benchmark::Counter(double(kWidth) * kHeight / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// A scan-like picture: smooth shading with fine noise, so the file is
// neither trivially small nor incompressible. Written once a run.
const std::string& PictureFile()
{
    static const std::string path = [] {
        const std::string file
            = (std::filesystem::temp_directory_path() / ("pw-bench-" + std::to_string(getpid()) + ".png")).string();
        FILE* out = std::fopen(file.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, out);
        png_set_compression_level(png, 3);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(kWidth) * 3);
        uint32_t state = 12345;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                state = state * 1664525u + 1013904223u;
                const uint32_t noise = (state >> 28) & 3;
                row[size_t(x) * 3] = png_byte((x / 40 + noise) & 255);
                row[size_t(x) * 3 + 1] = png_byte((y / 50 + noise) & 255);
                row[size_t(x) * 3 + 2] = png_byte(((x + y) / 90) & 255);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        // On disk before any timing starts, so no write-back runs beside the
        // first benchmark.
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
        // Plain storage: it outlives the string when the exit handler runs.
        static char removeAtExit[512];
        std::snprintf(removeAtExit, sizeof removeAtExit, "%s", file.c_str());
        std::atexit([] { std::remove(removeAtExit); });
        return file;
    }();
    return path;
}

void BM_ReadPngTiles(benchmark::State& state)
{
    const std::string& path = PictureFile();
    const double before = PeakMB();
    std::unique_ptr<CImageTile32> image;
    kiln::bench::TimePasses(
        state,
        [&] {
            image = std::make_unique<CImageTile32>();
            CPngDecoder decoder;
            if (!decoder.Open(path) || !ReadPngImage32(decoder, image.get(), nullptr))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(image->CountTiles());
        },
        [&] { image.reset(); });
    Report(state, before);
}
BENCHMARK(BM_ReadPngTiles)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: libpng decoding the whole picture into one RGB buffer.
void BM_PngReadImage(benchmark::State& state)
{
    const std::string& path = PictureFile();
    const double before = PeakMB();
    const size_t rowBytes = size_t(kWidth) * 3;
    std::vector<png_bytep> rows(kHeight);
    std::unique_ptr<png_byte, decltype(&std::free)> pixels(nullptr, &std::free);
    const auto pass = [&] {
        if (!pixels) {
            pixels.reset(static_cast<png_byte*>(std::malloc(rowBytes * kHeight)));
            for (int32_t y = 0; y < kHeight; ++y)
                rows[size_t(y)] = pixels.get() + rowBytes * size_t(y);
        }
        FILE* file = std::fopen(path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_user_limits(png, 32760, 32760);
        png_read_info(png, info);
        if (png_get_rowbytes(png, info) != rowBytes)
            state.SkipWithError("unexpected row size");
        png_read_image(png, rows.data());
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.get());
    };
    kiln::bench::TimePasses(state, pass, [&] {
        if (state.range(0))
            pixels.reset();
    });
    Report(state, before);
}
BENCHMARK(BM_PngReadImage)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
