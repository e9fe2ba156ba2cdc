// The open dialog's preview of a 16384 x 16384 picture (a grey TIFF of
// Deflate strips, a grey PSD of PackBits rows without a thumbnail, a grey
// run-length TGA, a colour PNG, a colour baseline JPEG, a colour TIFF of
// Deflate strips), from the file to the 150 x 150 picture shown: the
// reduced read the dialog's worker makes and its resampling. Beside it, in the same
// run, opening the same file through File > Open's road (into a page's
// tiles), and the preview's former road, the whole picture decoded and then
// reduced. Run one benchmark per process to read its peak resident memory
// (peak_MB), e.g. --benchmark_filter='^Preview/0$' (0 TIFF, 1 PSD, 2 TGA,
// 3 PNG, 4 JPEG, 5 colour TIFF). The colour files are written row by row,
// so writing them costs no picture.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/ImageFile.h"
#include "fileio/ImageReduced.h"
#include "fileio/PsdReader.h"
#include "fileio/TiffReader.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "support/BigPage.h"

#include "../tests/support/BigPictureFiles.h"

namespace {

using kiln::bench::PeakResidentMB;

constexpr int32_t kSide = 16384;
constexpr int32_t kPreviewSide = 150;
// The dialog reads the picture keeping four pixels for each one it shows.
constexpr int32_t kPreviewReducedSide = 4 * kPreviewSide;

constexpr int kTypes = 6;
const char* const kExtensions[kTypes] = { ".tif", ".psd", ".tga", ".png", ".jpg", ".tif" };
const char* const kNames[kTypes] = { "tif", "psd", "tga", "png", "jpg", "tif-colour" };

// Colour row y of the picture: ramps across and down with a fine weave.
void ColourRow(std::vector<uint8_t>& rgb, int32_t y)
{
    for (int32_t x = 0; x < kSide; ++x) {
        uint8_t* p = rgb.data() + size_t(x) * 3;
        p[0] = static_cast<uint8_t>(255 - x / 64);
        p[1] = static_cast<uint8_t>((x + y) / 128);
        p[2] = static_cast<uint8_t>(y / 64 ^ (x & 0x18));
    }
}

// libpng's errors jump back here: no object with a destructor lives in
// this frame.
bool WritePngRows(png_structp png, png_infop info, std::FILE* file, std::vector<uint8_t>& rgb)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < kSide; ++y) {
        ColourRow(rgb, y);
        png_write_row(png, rgb.data());
    }
    png_write_end(png, nullptr);
    return true;
}

bool WritePng(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> rgb(size_t { kSide } * 3);
    const bool written = info && WritePngRows(png, info, file, rgb);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

bool WriteJpeg(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct coder {};
    jpeg_error_mgr errors {};
    coder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&coder);
    jpeg_stdio_dest(&coder, file);
    coder.image_width = coder.image_height = kSide;
    coder.input_components = 3;
    coder.in_color_space = JCS_RGB;
    jpeg_set_defaults(&coder);
    jpeg_set_quality(&coder, 90, TRUE);
    jpeg_start_compress(&coder, TRUE);
    std::vector<uint8_t> rgb(size_t { kSide } * 3);
    for (int32_t y = 0; y < kSide; ++y) {
        ColourRow(rgb, y);
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&coder, &row, 1);
    }
    jpeg_finish_compress(&coder);
    jpeg_destroy_compress(&coder);
    return std::fclose(file) == 0;
}

// RGB in Deflate strips of 16 rows.
bool WriteColourTiff(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kSide));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kSide));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<uint8_t> rgb(size_t { kSide } * 3);
    bool written = true;
    for (int32_t y = 0; written && y < kSide; ++y) {
        ColourRow(rgb, y);
        written = TIFFWriteScanline(tif, rgb.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tif);
    return written;
}

// The files, written once into a folder of their own that goes when the
// run ends.
struct TFiles {
    std::string folder
        = (std::filesystem::temp_directory_path() / ("pw-preview-bench-" + std::to_string(getpid()))).string();
    std::string paths[kTypes];
    TFiles()
    {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kTypes; ++i)
            paths[i] = folder + "/big-" + kNames[i] + kExtensions[i];
        std::ofstream(paths[0], std::ios::binary) << kiln::test::BigGreyTiff(kSide, false);
        std::ofstream(paths[1], std::ios::binary) << kiln::test::BigGreyPsd(kSide);
        std::ofstream(paths[2], std::ios::binary) << kiln::test::BigGreyTga(kSide);
        WritePng(paths[3]);
        WriteJpeg(paths[4]);
        WriteColourTiff(paths[5]);
    }
    ~TFiles()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

const std::string& FilePath(int type)
{
    static const TFiles files;
    return files.paths[type];
}

void Label(benchmark::State& state, int type)
{
    state.SetLabel(kNames[type]);
    state.counters["fileMB"] = double(std::filesystem::file_size(FilePath(type))) / (1024.0 * 1024.0);
}

// The picture fitted into the preview's square, as the dialog resamples it.
bool Show(const kiln::CImage32& image)
{
    kiln::CImage32 shown;
    return shown.Resize(kPreviewSide, kPreviewSide) && shown.StretchFrom(image, 1, nullptr);
}

void Preview(benchmark::State& state)
{
    const int type = int(state.range(0));
    Label(state, type);
    for (auto _ : state) {
        kiln::TReducedPicture picture;
        if (!kiln::LoadImageReduced(
                picture, FilePath(type), kExtensions[type], kPreviewReducedSide, 0, 0, kiln::TReducedUse::kSmallOnly)
            || !Show(picture.reduced))
            state.SkipWithError("the preview did not read");
    }
    state.counters["peak_MB"] = PeakResidentMB();
}

// File > Open: TIFF, TGA, PNG and JPEG into a page's tiles, PSD into a
// page.
void Open(benchmark::State& state)
{
    const int type = int(state.range(0));
    Label(state, type);
    for (auto _ : state) {
        bool read = false;
        if (type == 1) {
            kiln::CMangaSystem system;
            kiln::CMangaEngine doc(nullptr, &system);
            read = kiln::ReadPsdDocument(FilePath(type), doc, true, false, nullptr);
        } else if (type == 0 || type == 5) {
            kiln::CImageTile32 image32;
            kiln::CImageTile8 image8;
            kiln::CImageTile1 image1;
            int32_t dpi = 600, depth = 0;
            read = kiln::ReadTiffImage(&image32, &image8, &image1, dpi, depth, FilePath(type), nullptr);
        } else {
            kiln::CImageTile32 tiles;
            int32_t dpi = 600;
            read = kiln::LoadImageTiles(tiles, FilePath(type), kExtensions[type], dpi, nullptr);
        }
        if (!read)
            state.SkipWithError("the file did not open");
    }
    state.counters["peak_MB"] = PeakResidentMB();
}

// The preview's former road: the whole picture decoded, then reduced.
void PreviewWhole(benchmark::State& state)
{
    const int type = int(state.range(0));
    Label(state, type);
    for (auto _ : state) {
        kiln::CImage32 whole;
        kiln::TReducedPicture picture;
        int32_t dpi = 0;
        if (!kiln::LoadImageFile(whole, FilePath(type), kExtensions[type], dpi)
            || !kiln::ReducePicture(whole, kPreviewReducedSide, 0, 0, picture) || !Show(picture.reduced))
            state.SkipWithError("the whole picture did not read");
    }
    state.counters["peak_MB"] = PeakResidentMB();
}

BENCHMARK(Preview)->DenseRange(0, kTypes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->DenseRange(0, kTypes - 1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PreviewWhole)->DenseRange(0, kTypes - 1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
