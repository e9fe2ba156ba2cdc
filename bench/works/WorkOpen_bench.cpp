// Opening a work of 200 A4 pages at 600 dpi: the work file, then each page
// document's stored thumbnail, size, resolution and guide, against reading
// the same 200 files into memory once, in the same run. The ratio is what
// opening costs over the plain reads of the page files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/NativeDocument.h"
#include "image/CImage32.h"
#include "works/CMangaViewProject.h"

namespace {

constexpr int32_t kPages = 200;
constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;

// The stored thumbnail a page carries: a soft gradient.
void DrawThumbnail(kiln::CMangaEngine&, kiln::CImage32& image)
{
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            image.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / image.width) << 16 | uint32_t(y & 255));
}

// A folder of 200 copies of one inked 1-bit page and the work file listing
// them, made once and removed at exit.
struct WorkFolder {
    std::string dir;
    std::string work;
    std::vector<std::string> pages;

    WorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pw-bench-work-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        dir = pattern + "/";
        kiln::CMangaSystem system;
        kiln::CMangaEngine doc(nullptr, &system);
        doc.NewCanvas(kWidth, kHeight, kiln::TLayerKind::Bits1);
        doc.SetDPI(600);
        kiln::CMangaLayer* ink = doc.GetLayer(0);
        // Dashed diagonal strokes and a frame every few hundred pixels: line
        // art over the whole page.
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (((x + y) % 700 < 3 && (x - y + kHeight) % 400 < 300) || x % 1200 < 4 || y % 1700 < 4)
                    ink->pixels1.SetPixel(x, y, 1);
        const std::string first = dir + "page000.mdp";
        if (!kiln::SaveNativeDocument(doc, first, nullptr, DrawThumbnail))
            return;
        kiln::CMangaViewProject project;
        project.ResetPages(kPages);
        for (int32_t i = 0; i < kPages; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "page%03d.mdp", int(i));
            if (i > 0)
                std::filesystem::copy_file(first, dir + name);
            project.pages[size_t(i)].filename = name;
            pages.push_back(dir + name);
        }
        project.path = work = dir + "work.mdps";
        if (!project.Save())
            work.clear();
    }
    ~WorkFolder()
    {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

const WorkFolder& TheWork()
{
    static const WorkFolder folder;
    return folder;
}

void BM_OpenWork(benchmark::State& state)
{
    const WorkFolder& folder = TheWork();
    for (auto _ : state) {
        kiln::CMangaViewProject work;
        bool changed = false;
        if (!work.Load(folder.work, changed) || changed || work.pages.back().docWidth != kWidth)
            state.SkipWithError("the work did not open");
        benchmark::DoNotOptimize(work.pages.data());
    }
    state.counters["page_file_KB"] = double(std::filesystem::file_size(folder.pages[0])) / 1024;
}
BENCHMARK(BM_OpenWork)->Unit(benchmark::kMillisecond);

void BM_ReadPageFilesIntoMemory(benchmark::State& state)
{
    const WorkFolder& folder = TheWork();
    std::vector<char> bytes;
    for (auto _ : state) {
        for (const std::string& path : folder.pages) {
            FILE* f = std::fopen(path.c_str(), "rb");
            if (!f) {
                state.SkipWithError("a page file is missing");
                break;
            }
            bytes.resize(size_t(std::filesystem::file_size(path)));
            if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
                state.SkipWithError("a page file did not read");
            std::fclose(f);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_ReadPageFilesIntoMemory)->Unit(benchmark::kMillisecond);

} // namespace
