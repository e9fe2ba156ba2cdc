// The first start of the program with an 8192 x 8192 picture in pattern
// group 0 (its cache pictures not yet written, as on the start after the
// file was put there), against the same start with the group empty: the
// main window made with every window, the pattern list loaded, and closed.
// The picture truly codes its pixels (smooth colour with squares), as a
// JPEG and as a PNG; each iteration deletes the cache pictures first.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/app/app_bench --benchmark_filter=Start
#include <benchmark/benchmark.h>

#include "support/QtBenchApplication.h"

#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/Application.h"
#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int32_t kSide = 8192;

// A settings home whose pattern group 0 holds file (none when empty).
struct SettingsHome {
    std::filesystem::path root;
    std::string group;
    explicit SettingsHome(const std::string& name, const std::string& file)
    {
        root = std::filesystem::temp_directory_path() / ("pw_pattern_start_" + name + std::to_string(getpid()));
        group = (root / "panelwise" / "pattern" / "--").string() + "/";
        std::filesystem::create_directories(group);
        if (file.empty())
            return;
        kiln::CImageTile32 picture;
        picture.Resize(kSide, kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const uint32_t b = (x / 256 + y / 256) % 2 ? 0xC0u : 0x30u;
                picture.SetPixel(x, y, 0xFF000000u | uint32_t(x >> 5) << 16 | uint32_t(y >> 5) << 8 | b);
            }
        if (file.ends_with(".png"))
            kiln::WritePngImage(group + file, picture, 72, nullptr);
        else
            kiln::WriteJpegImage(group + file, picture, 90, 72, nullptr);
    }
    ~SettingsHome() { std::filesystem::remove_all(root); }
};

void StartProgram(benchmark::State& state, const SettingsHome& home)
{
    kiln::bench::QtBenchApplication();
    setenv("XDG_CONFIG_HOME", home.root.c_str(), 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(home.group + "thumb");
        std::filesystem::remove_all(home.group + "loop");
        state.ResumeTiming();
        kiln::TAppServices services;
        std::unique_ptr<kiln::TMainForm> main(kiln::CreateMainWindow(services));
        benchmark::DoNotOptimize(main.get());
        main.reset();
    }
}

void BM_StartWithEmptyPatternGroup(benchmark::State& state)
{
    static const SettingsHome home("empty", "");
    StartProgram(state, home);
}
BENCHMARK(BM_StartWithEmptyPatternGroup)->Unit(benchmark::kMillisecond);

void BM_StartWith8192JpegPattern(benchmark::State& state)
{
    static const SettingsHome home("jpeg", "big.jpg");
    StartProgram(state, home);
}
BENCHMARK(BM_StartWith8192JpegPattern)->Unit(benchmark::kMillisecond);

void BM_StartWith8192PngPattern(benchmark::State& state)
{
    static const SettingsHome home("png", "big.png");
    StartProgram(state, home);
}
BENCHMARK(BM_StartWith8192PngPattern)->Unit(benchmark::kMillisecond);

} // namespace
