// The open dialog's preview of a 16384 x 16384 picture (a grey TIFF of
// Deflate strips, a grey PSD of PackBits rows without a thumbnail, a grey
// run-length TGA), from the file to the 150 x 150 picture shown: the
// reduced read the dialog makes and its resampling. Beside it, in the same
// run, opening the same file through File > Open's road (into a page's
// tiles), and the preview's former road, the whole picture decoded and then
// reduced. Run one benchmark per process to read its peak resident memory
// (peak_MB), e.g. --benchmark_filter='^Preview/0$' (0 TIFF, 1 PSD, 2 TGA).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

const char* const kExtensions[] = { ".tif", ".psd", ".tga" };

// The three files, written once into a folder of their own that goes when
// the run ends.
struct TFiles {
    std::string folder
        = (std::filesystem::temp_directory_path() / ("pw-preview-bench-" + std::to_string(getpid()))).string();
    std::string paths[3];
    TFiles()
    {
        std::filesystem::create_directories(folder);
        const std::string files[]
            = { kiln::test::BigGreyTiff(kSide, false), kiln::test::BigGreyPsd(kSide), kiln::test::BigGreyTga(kSide) };
        for (int i = 0; i < 3; ++i) {
            paths[i] = folder + "/big" + kExtensions[i];
            std::ofstream(paths[i], std::ios::binary) << files[i];
        }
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
    state.SetLabel(kExtensions[type] + 1);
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
        if (!kiln::LoadImageReduced(picture, FilePath(type), kExtensions[type], kPreviewReducedSide, 0, 0)
            || !Show(picture.reduced))
            state.SkipWithError("the preview did not read");
    }
    state.counters["peak_MB"] = PeakResidentMB();
}

// File > Open: TIFF and TGA into a page's tiles, PSD into a page.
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
        } else if (type == 0) {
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

BENCHMARK(Preview)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PreviewWhole)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
