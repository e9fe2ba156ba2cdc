// Saving an A4 page at 600 dpi (4961 x 7016 line art and tone, opaque) as
// PNG, TIFF and JPEG, each beside the format's library writing the same
// pixels at its default settings to a file, in the same run: libpng from
// RGBA rows, libtiff (its default strips) and libjpeg-turbo (quality 90)
// from RGB rows made before the timing. The counters give the file sizes.
// TIFF is written uncompressed (the layout the program's TIFF reader
// opens); the library reference writes the same layout.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"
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

// The page's rows as RGBA bytes, made once: the libraries' own cost only.
const std::vector<uint8_t>& Rgba()
{
    static const std::vector<uint8_t> bytes = [] {
        const kiln::CImageTile32& page = Page();
        std::vector<uint8_t> out(static_cast<size_t>(page.Width()) * page.Height() * 4);
        std::vector<uint32_t> row(static_cast<size_t>(page.Width()));
        for (int32_t y = 0; y < page.Height(); ++y) {
            page.ReadSpan(row.data(), 0, y, page.Width());
            for (int32_t x = 0; x < page.Width(); ++x) {
                uint8_t* p = &out[(static_cast<size_t>(y) * page.Width() + x) * 4];
                p[0] = static_cast<uint8_t>(row[x] >> 16);
                p[1] = static_cast<uint8_t>(row[x] >> 8);
                p[2] = static_cast<uint8_t>(row[x]);
                p[3] = static_cast<uint8_t>(row[x] >> 24);
            }
        }
        return out;
    }();
    return bytes;
}

// The same rows as RGB bytes, the layout libtiff and libjpeg take.
const std::vector<uint8_t>& Rgb()
{
    static const std::vector<uint8_t> bytes = [] {
        const std::vector<uint8_t>& rgba = Rgba();
        std::vector<uint8_t> out(rgba.size() / 4 * 3);
        for (size_t i = 0; i < rgba.size() / 4; ++i)
            for (size_t c = 0; c < 3; ++c)
                out[3 * i + c] = rgba[4 * i + c];
        return out;
    }();
    return bytes;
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
    const std::vector<uint8_t>& rgba = Rgba();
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
            png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * w * 4]));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

void OursTiff(benchmark::State& state)
{
    Page();
    const std::string path = Scratch("pw-bench-ours.tif");
    for (auto _ : state)
        if (!kiln::WriteTiffImage(path, Page(), 600, nullptr))
            state.SkipWithError("write failed");
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

void LibtiffUncompressed(benchmark::State& state)
{
    const std::vector<uint8_t>& rgb = Rgb();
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
        // libtiff's own strip height (about 8 KB a strip): one strip for
        // the whole page is its slowest layout.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        for (int32_t y = 0; y < h; ++y)
            TIFFWriteScanline(tiff, const_cast<uint8_t*>(&rgb[static_cast<size_t>(y) * w * 3]), y, 0);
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
    const std::vector<uint8_t>& rgb = Rgb();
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
        // A band of rows a call, as many as the library takes at once.
        constexpr int32_t kBand = 16;
        JSAMPROW rows[kBand];
        for (int32_t y = 0; y < h; y += kBand) {
            const int32_t n = std::min(kBand, h - y);
            for (int32_t r = 0; r < n; ++r)
                rows[r] = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(y + r) * w * 3]);
            jpeg_write_scanlines(&info, rows, static_cast<JDIMENSION>(n));
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(file);
    }
    state.counters["MB"] = FileMB(path);
    std::filesystem::remove(path);
}

BENCHMARK(OursPng)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LibpngDefault)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(OursTiff)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LibtiffUncompressed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OursJpeg)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LibjpegRgbRows)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
