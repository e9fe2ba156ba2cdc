// The page-wide commands through their command roads (the undo step
// recorded): Image Size to twice the size, Canvas Size cut by 100 pixels a
// side about the centre, and a quarter turn of the page, on a 2048 x 2896
// page of 1 or 10 painted 32-bit layers; and the layer panel's conversion
// of the active one of them to 8 bits and to line art. Besides the time, peak_rise_MB is
// how far the resident memory's high-water mark rose above what the page
// held before the command (reset through /proc/self/clear_refs), each page
// made anew outside the timing; freed memory the heap keeps hides the rise
// of later runs, so run one case per process (--benchmark_filter) for the
// memory. Run against an older build of the same file to compare roads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "commands/DocCanvasSize.h"
#include "commands/DocRotate.h"
#include "commands/TEditContext.h"
#include "commands/layers/LayerConvert.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "platform/MessageBox.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"

namespace {

using namespace kiln;

constexpr int32_t kWidth = 2048;
constexpr int32_t kHeight = 2896;

// A line of /proc/self/status ("VmHWM:", "VmRSS:") in MiB.
double StatusMB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

struct Page {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CMangaUndo undo;
    TEditContext context;
    explicit Page(int32_t layers)
    {
        doc.NewCanvas(kWidth, kHeight, TLayerKind::Bits32);
        for (int32_t i = 1; i < layers; ++i)
            doc.AddLayer32(nullptr);
        for (int32_t i = 0; i < layers; ++i) {
            CImageTile32& pixels = doc.GetLayer(i)->pixels32;
            pixels.Fill(0xff102030u + static_cast<uint32_t>(i) * 0x010203u);
            for (int32_t y = 0; y < kHeight; y += 7)
                pixels.SetPixel((y * 13 + i) % kWidth, y, 0xff000000u);
            doc.GetLayer(i)->UpdateAllCaches();
        }
        doc.SnapshotActiveLayer();
        view.SetDocument(&page);
        view.SetViewSize(200, 150);
        context.view = &view;
        context.undo = &undo;
    }
};

// OK to the enlargement question.
class AnswerOk final : public MessageBoxBackend {
public:
    MessageResult Show(void*, const std::string&, const std::string&, MessageIcon, MessageButtons) override
    {
        return kResultOk;
    }
};

class TwiceSize final : public IImageSizeDialog {
public:
    bool Execute(CMangaEngine& document, TImageSizeRequest& request) override
    {
        request.newWidth = document.width * 2;
        request.newHeight = document.height * 2;
        request.dpiText = "600";
        return true;
    }
};

class CutSize final : public ICanvasSizeDialog {
public:
    bool Execute(CMangaEngine& document, TCanvasSizeRequest& request) override
    {
        request.newWidth = document.width - 200;
        request.newHeight = document.height - 200;
        request.anchor = 4;
        return true;
    }
};

template <class Command> void RunOnFreshPages(benchmark::State& state, Command command)
{
    AnswerOk boxes;
    SetMessageBoxBackend(&boxes);
    double rise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<Page>(static_cast<int32_t>(state.range(0)));
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusMB("VmRSS:");
        state.ResumeTiming();
        command(*page);
        state.PauseTiming();
        rise = std::max(rise, StatusMB("VmHWM:") - before);
        page.reset();
        state.ResumeTiming();
    }
    SetMessageBoxBackend(nullptr);
    state.counters["peak_rise_MB"] = rise;
}

void BM_ImageSizeTwice(benchmark::State& state)
{
    RunOnFreshPages(state, [](Page& page) {
        TwiceSize dialog;
        DocResample(page.context, dialog, nullptr);
    });
}
BENCHMARK(BM_ImageSizeTwice)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CanvasSizeCut(benchmark::State& state)
{
    RunOnFreshPages(state, [](Page& page) {
        CutSize dialog;
        DocResize(page.context, dialog, nullptr);
    });
}
BENCHMARK(BM_CanvasSizeCut)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TurnPageRight(benchmark::State& state)
{
    RunOnFreshPages(state, [](Page& page) { RotateCanvas(page.context, 0); });
}
BENCHMARK(BM_TurnPageRight)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LayerToGrey(benchmark::State& state)
{
    RunOnFreshPages(state, [](Page& page) { LayerConvert(page.context, TLayerConversion::To8bpp, 0, nullptr); });
}
BENCHMARK(BM_LayerToGrey)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LayerLineArt(benchmark::State& state)
{
    RunOnFreshPages(
        state, [](Page& page) { LayerConvert(page.context, TLayerConversion::LineArt, 0xff2060a0u, nullptr); });
}
BENCHMARK(BM_LayerLineArt)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
