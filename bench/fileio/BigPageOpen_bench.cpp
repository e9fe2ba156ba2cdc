// Opening a big page through the program's entry point: B4 at 600 dpi
// (6071 x 8598), twenty 32-bit layers with every tile painted (a translucent
// ground with a little noise under opaque discs with soft rims), against reading the same file's
// bytes once (its reference: what no open can do faster).
//
// The page is written once per run into a private folder and never kept:
// one painted layer stands for all twenty, so building it costs a small
// part of the open's memory. Run one benchmark per process to read the
// open's peak memory: peak_MB is the process's high-water mark,
// pixels_MB the page's layer tiles, and peak_per_pixels their ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/DocumentContainer.h"
#include "fileio/DocumentParts.h"
#include "fileio/NativeDocument.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "util/CFileRead.h"
#include "util/CTileAllocator.h"
#include "util/FileSystem.h"
#include "util/TaskPool.h"

namespace {

using namespace kiln;

constexpr int32_t kWidth = 6071;
constexpr int32_t kHeight = 8598;
constexpr int kLayers = 20;
constexpr int32_t kTile = 128;
constexpr int kPatterns = 16;

// A translucent ground with a few opaque discs, their rims anti-aliased.
void PaintPattern(std::vector<uint32_t>& px, std::mt19937& rng)
{
    // The ground's colour carries a little noise, as a scanned or textured
    // fill does, so the file's tiles compress about as far as a painted
    // page's (the page's file is about a third of its pixels).
    const uint32_t ground = (rng() & 0x00f0f0f0u) | 0x60000000u;
    for (uint32_t& p : px)
        p = ground | (rng() & 0x000f0f0fu);
    for (int disc = 0; disc < 4; ++disc) {
        const double cx = rng() % kTile, cy = rng() % kTile, radius = 8 + rng() % 48;
        const uint32_t colour = rng() & 0x00ffffffu;
        for (int32_t y = 0; y < kTile; ++y)
            for (int32_t x = 0; x < kTile; ++x) {
                const double edge = radius - std::hypot(x - cx, y - cy);
                if (edge <= -1.0)
                    continue;
                const uint32_t alpha = edge >= 0.0 ? 255u : static_cast<uint32_t>(255 * (edge + 1.0));
                uint32_t& p = px[size_t(y * kTile + x)];
                if (alpha > (p >> 24))
                    p = colour | alpha << 24;
            }
    }
}

struct BenchFolder {
    std::string path;
    BenchFolder()
    {
        std::string pattern = GetTempFolderPath() + "pw-bench-bigpage-XXXXXX";
        if (mkdtemp(pattern.data()))
            path = pattern + "/";
    }
    ~BenchFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

struct BigPage {
    BenchFolder folder;
    std::string path;
    double pixelsMB = 0;
    double fileMB = 0;
};

// Writes the page and hands back every byte that writing it took.
const BigPage& ThePage()
{
    // A static object, so its folder and the page's file go when the run
    // ends.
    static BigPage page;
    static const bool written = [](BigPage* p) {
        p->path = p->folder.path + "b4.mdp";
        {
            std::mt19937 rng(31);
            std::vector<std::vector<uint32_t>> patterns(kPatterns, std::vector<uint32_t>(kTile * kTile));
            for (auto& pattern : patterns)
                PaintPattern(pattern, rng);
            CImageTile32 layer;
            layer.Resize(kWidth, kHeight);
            for (int32_t r = 0; r < layer.TilesDown(); ++r)
                for (int32_t c = 0; c < layer.TilesAcross(); ++c)
                    std::memcpy(layer.GetTile(c, r)->Data(), patterns[rng() % kPatterns].data(), 4u * kTile * kTile);
            TDocumentXml info;
            info.width = kWidth;
            info.height = kHeight;
            info.dpi = 600;
            info.thumbWidth = 181;
            info.thumbHeight = 256;
            std::vector<TLayerImageRef> refs;
            for (int i = 0; i < kLayers; ++i) {
                TLayerXml x;
                x.kind = 2;
                x.width = kWidth;
                x.height = kHeight;
                x.id = i + 1;
                info.layers.push_back(x);
                refs.push_back({ &layer, nullptr, nullptr });
            }
            p->pixelsMB = double(layer.CountTiles()) * kLayers * 65536.0 / 1e6;
            CImage32 thumb(181, 256);
            CTaskPool pool;
            TEncodedParts parts;
            if (!EncodeDocumentParts(info, thumb, refs, parts, nullptr, &pool)
                || !WriteDocumentContainer(p->path, parts.xml, parts.bin.data(), int64_t(parts.bin.size())))
                p->path.clear();
        }
        malloc_trim(0);
        CTileAllocator::Instance().ReleaseSpares();
        p->fileMB = double(GetFileSizeByName(p->path)) / 1e6;
        return true;
    }(&page);
    (void)written;
    return page;
}

double PeakMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The whole open on every core, as File > Open runs it: the file read, the
// tiles expanded and every layer's display levels and thumbnail built.
void BM_OpenBigPage(benchmark::State& state)
{
    const BigPage& page = ThePage();
    if (page.path.empty()) {
        state.SkipWithError("the page could not be written");
        return;
    }
    static CMangaSystem system;
    CTaskPool pool;
    for (auto _ : state) {
        CMangaEngine opened(nullptr, &system);
        if (!OpenNativeDocument(opened, page.path, nullptr, nullptr, nullptr, &pool)
            || opened.GetLayerCount() != kLayers)
            state.SkipWithError("open failed");
        state.PauseTiming();
        // The closed page's memory goes back, so each open starts cold.
        opened.Reset(1, 1);
        malloc_trim(0);
        CTileAllocator::Instance().ReleaseSpares();
        state.ResumeTiming();
    }
    state.counters["threads"] = pool.Threads();
    state.counters["file_MB"] = page.fileMB;
    state.counters["pixels_MB"] = page.pixelsMB;
    state.counters["peak_MB"] = PeakMB();
    state.counters["peak_per_pixels"] = PeakMB() / page.pixelsMB;
}
BENCHMARK(BM_OpenBigPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The reference: the file's bytes read once.
void BM_ReadBigPageBytes(benchmark::State& state)
{
    const BigPage& page = ThePage();
    for (auto _ : state) {
        CFileRead file;
        if (!file.Load(page.path))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(file.GetSize());
    }
    state.counters["file_MB"] = page.fileMB;
}
BENCHMARK(BM_ReadBigPageBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
