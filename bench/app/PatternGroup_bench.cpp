// Opening a warm pattern group of 500 patterns (every cache picture already
// written, so no pattern is decoded) against QImage reading the same 1000
// cache BMPs: the reference in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>

#include "app/panels/brushes/PatternLibrary.h"
#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"
#include "support/QtBenchApplication.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Both benchmarks read one shared group folder in the temporary directory, made on first use and
// removed when the program ends. Making it includes one load of the group, so the caches exist
// before either loop starts. The first benchmark times that same load again; the second opens the
// thumb and loop pictures by name.
constexpr int kPatterns = 500;

// A group folder of kPatterns small PNGs with their caches written once.
struct WarmGroup {
    std::filesystem::path root;
    std::string folder;
    WarmGroup()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("pw_pattern_bench_" + std::to_string(getpid()));
        // Ends in a slash because file and folder names are appended to it directly.
        folder = (root / "pattern" / "--").string() + "/";
        std::filesystem::create_directories(folder + "thumb");
        std::filesystem::create_directories(folder + "loop");
        kiln::CImageTile32 pattern;
        pattern.Resize(64, 48);
        for (int i = 0; i < kPatterns; ++i) {
            // Bit 3 decides the colour, giving 8-pixel squares: for i = 0, (8, 0) is black and (8,
            // 8) half-clear white. Patterns 8 to 15 have the two swapped.
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    pattern.SetPixel(x, y, ((x ^ y ^ i) & 8) ? 0xFF000000u : 0x80FFFFFFu);
            // Counting from 1000 keeps every name at four digits, p1000 to p1499.
            kiln::WritePngImage(folder + "p" + std::to_string(1000 + i) + ".png", pattern, 72, nullptr);
        }
        // Must come after all the PNGs are written: this load leaves the caches that make the
        // group warm.
        kiln::LoadPatternGroupFiles(folder);
    }
    ~WarmGroup() { std::filesystem::remove_all(root); }
};

WarmGroup& Group()
{
    static WarmGroup group;
    return group;
}

void BM_OpenWarmPatternGroup(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    const std::string& folder = Group().folder;
    for (auto _ : state) {
        const std::vector<kiln::CTextureInfo> entries = kiln::LoadPatternGroupFiles(folder);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kPatterns);
}
BENCHMARK(BM_OpenWarmPatternGroup)->Unit(benchmark::kMillisecond);

void BM_QImageReadsTheCacheFiles(benchmark::State& state)
{
    kiln::bench::QtBenchApplication();
    const std::string& folder = Group().folder;
    for (auto _ : state) {
        for (int i = 0; i < kPatterns; ++i) {
            // Must match the cache's naming, p1000.png becoming p1000_png.bmp: a QImage that finds
            // no file is just null and reports nothing.
            const std::string name = "p" + std::to_string(1000 + i) + "_png.bmp";
            QImage thumb(QString::fromStdString(folder + "thumb/" + name));
            QImage loop(QString::fromStdString(folder + "loop/" + name));
            benchmark::DoNotOptimize(thumb.constBits());
            benchmark::DoNotOptimize(loop.constBits());
        }
    }
    // One item is a pattern, that is two files, to match the other benchmark's count.
    state.SetItemsProcessed(state.iterations() * kPatterns);
}
BENCHMARK(BM_QImageReadsTheCacheFiles)->Unit(benchmark::kMillisecond);

} // namespace
