// Saving an A4 page at 600 dpi (4961 x 7016 line art and tone, opaque) as
// PNG, TIFF and JPEG, each beside the format's library writing the same
// pixels at its default settings to a file, in the same run: libpng from
// RGBA rows, libtiff (strips of 64 rows) and libjpeg-turbo (quality 90)
// from RGB rows over white, each row read from the page and made inside
// the timing as ours are; the peers with and without flushing the file to
// the disk as our safe save does (range(0), fsync). Compare CPU times: the
// wait for the disk is not the writer's work. The counters give the file
// sizes. TIFF is written uncompressed (the layout the program's TIFF
// reader opens); the library reference writes the same layout.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"
#include "image/RowOpsIsa.h"
#include "support/InkedPage.h"

namespace {

const kiln::CImageTile32& Page()
{
    static const kiln::CImageTile32* page = [] {
        auto* p = new kiln::CImageTile32;
        inked_page::Draw(*p);
        return p;
    }();
    return *page;
}

std::string Scratch(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

double FileMB(const std::string& path)
{
    std::error_code ec;
    return static_cast<double>(std::filesystem::file_size(path, ec)) / (1024.0 * 1024.0);
}

// What a caller of the libraries does inside the timing, as our writers
// do: read each row of the tiled page and make the bytes the library takes
// (RGBA in a plain loop, or RGB over white by our own conversion), into
// buffers made before the timing.
struct TPeerRows {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(inked_page::kWidth));
    std::vector<uint8_t> bytes = std::vector<uint8_t>(static_cast<size_t>(inked_page::kWidth) * 4, 0);

    uint8_t* Rgba(int32_t y)
    {
        Page().ReadSpan(pixels.data(), 0, y, inked_page::kWidth);
        for (int32_t x = 0; x < inked_page::kWidth; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(x)];
            uint8_t* to = &bytes[4 * static_cast<size_t>(x)];
            to[0] = static_cast<uint8_t>(p >> 16);
            to[1] = static_cast<uint8_t>(p >> 8);
            to[2] = static_cast<uint8_t>(p);
            to[3] = static_cast<uint8_t>(p >> 24);
        }
        return bytes.data();
    }
    // Through our own row conversion, in the build ours takes: a plain
    // loop here took a third of libtiff's time, so the pair timed the
    // conversions more than the writers.
    uint8_t* RgbOverWhite(int32_t y)
    {
        Page().ReadSpan(pixels.data(), 0, y, inked_page::kWidth);
        kiln::OverWhiteRgbRow(pixels.data(), bytes.data(), inked_page::kWidth, false);
        return bytes.data();
    }
};

// Our writers flush the file and its folder to the disk before they
// report success; with range(0) set, a peer does the same, so like is
// timed with like (unset: the library's own cost without the wait).
void SyncToDisk(benchmark::State& state, int fd, const std::string& path)
{
    if (state.range(0) == 0)
        return;
    fsync(fd);
    const int folder = open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

void OursPng(benchmark::State& state)
{
    Page();
    const std::string path = Scratch("pw-bench-ours.png");
    for (auto _ : state)
        if (!kiln::WritePngImage(path, Page(), 600, nullptr))
            state.SkipWithError("write failed");
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

void LibpngDefault(benchmark::State& state)
{
    Page();
    TPeerRows rows;
    const std::string path = Scratch("pw-bench-libpng.png");
    const int32_t w = inked_page::kWidth, h = inked_page::kHeight;
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            break;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < h; ++y)
            png_write_row(png, rows.Rgba(y));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fflush(file);
        SyncToDisk(state, fileno(file), path);
        std::fclose(file);
    }
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

// range(0): 1 for the AVX2 build of the row conversions where the
// processor has it, 0 for the baseline build.
void OursTiff(benchmark::State& state)
{
    Page();
    kiln::AllowRowOpsAvx2(state.range(0) != 0);
    const std::string path = Scratch("pw-bench-ours.tif");
    for (auto _ : state)
        if (!kiln::WriteTiffImage(path, Page(), 600, nullptr))
            state.SkipWithError("write failed");
    kiln::AllowRowOpsAvx2(true);
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

void LibtiffUncompressed(benchmark::State& state)
{
    Page();
    TPeerRows rows;
    const std::string path = Scratch("pw-bench-libtiff.tif");
    const int32_t w = inked_page::kWidth, h = inked_page::kHeight;
    for (auto _ : state) {
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Strips of 64 rows, as a program written on libtiff would lay
        // them out: the faster of the two usual layouts here. One strip
        // for the whole page took about 20 times as long (1.5 s against
        // 70 ms of CPU time, AMD EPYC Zen 5 with AVX-512), libtiff's
        // default of about 8 KB a strip about twice as long.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
        for (int32_t y = 0; y < h; ++y)
            TIFFWriteScanline(tiff, rows.RgbOverWhite(y), static_cast<uint32_t>(y), 0);
        TIFFFlush(tiff);
        SyncToDisk(state, TIFFFileno(tiff), path);
        TIFFClose(tiff);
    }
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

void OursJpeg(benchmark::State& state)
{
    Page();
    const std::string path = Scratch("pw-bench-ours.jpg");
    for (auto _ : state)
        if (!kiln::WriteJpegImage(path, Page(), 90, 600, nullptr))
            state.SkipWithError("write failed");
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

void LibjpegRgbRows(benchmark::State& state)
{
    Page();
    TPeerRows rows;
    const std::string path = Scratch("pw-bench-libjpeg.jpg");
    const int32_t w = inked_page::kWidth, h = inked_page::kHeight;
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        jpeg_compress_struct info {};
        jpeg_error_mgr errors {};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = static_cast<JDIMENSION>(w);
        info.image_height = static_cast<JDIMENSION>(h);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        info.density_unit = 1;
        info.X_density = 600;
        info.Y_density = 600;
        jpeg_start_compress(&info, TRUE);
        for (int32_t y = 0; y < h; ++y) {
            JSAMPROW row = rows.RgbOverWhite(y);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fflush(file);
        SyncToDisk(state, fileno(file), path);
        std::fclose(file);
    }
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

BENCHMARK(OursPng)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LibpngDefault)->ArgName("fsync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(OursTiff)->ArgName("avx2")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LibtiffUncompressed)->ArgName("fsync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OursJpeg)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LibjpegRgbRows)->ArgName("fsync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
