// Undo and redo of the steps that restore whole layers, on pages of
// 2048 x 2896 painted 32-bit layers, each on a page of one layer (two for
// the merge) and of ten: a merge down of the top layer, a move of objects on
// a vector layer (the whole layer recorded, as the object commands record
// it), a quarter turn of the top layer, and image size x2 of a page of
// 1024 x 1448 layers. One iteration times one step (undo or redo); the step
// back is not timed. Each reports the peak rise of resident memory over one
// such step (the tile pool's spare chunks and malloc's free memory handed
// back before it, so reused memory is not hidden) in MiB. A one-layer step
// should cost the same on a page of one layer as on one of ten.
//
// The peer is the same source built at an earlier commit; run both
// interleaved and compare the medians.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/CommandPage.h"
#include "commands/DocCanvasSize.h"
#include "commands/DocRotate.h"
#include "commands/SizeDialogStubs.h"
#include "commands/layers/LayerStack.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "support/AnsweringBoxes.h"
#include "util/CTileAllocator.h"

namespace {

using namespace kiln;

// A number of kB from /proc/self/status.
int64_t StatusKB(const char* key)
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file)
        return 0;
    char line[256];
    int64_t value = 0;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, key, length) == 0) {
            value = std::strtoll(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(file);
    return value;
}

// The resident memory's high-water mark counted from now (Linux resets it
// through clear_refs).
class ResidentRise {
public:
    ResidentRise()
    {
        if (FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", file);
            std::fclose(file);
        }
        m_start = StatusKB("VmRSS:");
    }
    double MiB() const { return double(StatusKB("VmHWM:") - m_start) / 1024.0; }

private:
    int64_t m_start = 0;
};

// A page of `layers` painted 32-bit layers of width x height, the top one
// active, with the view, undo store and edit context the commands reach it
// through; with `vector`, a vector layer of twenty rectangles on top
// instead of the last painted one.
struct UndoPage : CommandPage {
    test::AnsweringBoxes boxes { kResultOk };
    SilentUndoDisplay display;

    UndoPage(int32_t width, int32_t height, int32_t layers, bool vector)
        : CommandPage(width, height, TLayerKind::Bits32)
    {
        SetMessageBoxBackend(&boxes);
        CMangaLayer& first = *doc.GetLayer(0);
        // Strokes of colour over two thirds of the pixels: LZ4 packs them
        // to about a third.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if ((x + y) % 3 != 0)
                    first.pixels32.SetPixel(
                        x, y, 0xff000000u | (static_cast<uint32_t>((x * 31 + y * 17) ^ (x * y >> 5)) & 0xffffffu));
        first.UpdateAllCaches();
        first.UpdateHistogram();
        const int32_t painted = vector ? layers - 1 : layers;
        for (int32_t i = 1; i < painted; ++i) {
            CMangaLayer& layer = *doc.AddLayer32(nullptr);
            layer.CopyFrom(first, &doc);
            layer.prop.alpha = static_cast<uint8_t>(200 + i);
        }
        if (vector) {
            CMangaLayer& frames = *doc.AddVectorLayer(nullptr);
            for (int32_t i = 0; i < 20; ++i)
                doc.AddVectorObject(&frames, i)->SetRect(40 + i * 60, 50 + i * 90, 300, 200);
        }
        doc.SetActiveLayer(doc.GetLayerCount() - 1);
    }
    ~UndoPage() { SetMessageBoxBackend(nullptr); }
    void Step(int mode) { ExecuteUndoRedo(mode, doc, undo, display); }
};

// Times steps of mode (0 undo, 1 redo) on a page that stands before them,
// the other step between them untimed, so each step reuses the memory the
// steps before it freed, as in the program. The memory is measured on a
// first step of its own, untimed, with the spare memory handed back first.
void TimeSteps(benchmark::State& state, UndoPage& page, int mode)
{
    CTileAllocator::Instance().ReleaseSpares();
    malloc_trim(0);
    {
        const ResidentRise rise;
        page.Step(mode);
        state.counters["peak_rise_MiB"] = rise.MiB();
        page.Step(1 - mode);
    }
    for (auto _ : state) {
        page.Step(mode);
        state.PauseTiming();
        page.Step(1 - mode);
        state.ResumeTiming();
    }
}

// The edit done, then undone when redo is timed.
template <class Edit> void EditThenSteps(benchmark::State& state, UndoPage& page, Edit edit)
{
    const int mode = static_cast<int>(state.range(1));
    edit(page);
    if (mode == 1)
        page.Step(0);
    TimeSteps(state, page, mode);
}

constexpr int32_t kW = 2048;
constexpr int32_t kH = 2896;
// A4 at 600 dpi.
constexpr int32_t kA4Width = 4961;
constexpr int32_t kA4Height = 7016;

void BM_MergeDown(benchmark::State& state)
{
    UndoPage page(kW, kH, static_cast<int32_t>(state.range(0)), false);
    EditThenSteps(state, page, [](UndoPage& p) { LayerCombine(p.context); });
}

void BM_ObjectMove(benchmark::State& state)
{
    UndoPage page(kW, kH, static_cast<int32_t>(state.range(0)), true);
    EditThenSteps(state, page, [](UndoPage& p) {
        EditVectorLayer(p.context, "Move Vector", [](CMangaEngine&, CMangaLayer& layer) {
            for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i)
                layer.vectors.objects.Get(i)->Move(37, -12);
        });
    });
}

void BM_LayerTurn(benchmark::State& state)
{
    UndoPage page(kW, kH, static_cast<int32_t>(state.range(0)), false);
    EditThenSteps(state, page, [](UndoPage& p) { DocRotateLayer90(p.context, 0); });
}

void BM_ImageSizeX2(benchmark::State& state)
{
    UndoPage page(kW / 2, kH / 2, static_cast<int32_t>(state.range(0)), false);
    EditThenSteps(state, page, [](UndoPage& p) {
        ImageSizeStub dialog(kW, kH, "600");
        DocResample(p.context, dialog, nullptr);
    });
}

// The steps of an A4 page at 600 dpi (4961 x 7016) of ten painted layers,
// each timed alone on a page made for it, after the steps it follows:
// 0 undo and 1 redo of a merge down, 2 image size x2, 3 its undo, 4 its
// redo, 5 canvas size cut by 100 pixels a side, 6 its undo, 7 a page turn
// to the right, 8 its undo, and 9 image size x2 with its undo and redo
// together. Besides the rise of resident memory over the timed steps,
// peak_resident_MiB is the process's high-water mark over them, the page
// included. Run one case per process (--benchmark_filter=BM_A4Steps/N$).
void BM_A4Steps(benchmark::State& state)
{
    enum Action { Merge, Size, Cut, Turn, Undo, Redo };
    struct Part {
        Action action;
        bool timed;
    };
    static const std::vector<std::vector<Part>> kSteps = {
        { { Merge, false }, { Undo, true } },
        { { Merge, false }, { Undo, false }, { Redo, true } },
        { { Size, true } },
        { { Size, false }, { Undo, true } },
        { { Size, false }, { Undo, false }, { Redo, true } },
        { { Cut, true } },
        { { Cut, false }, { Undo, true } },
        { { Turn, true } },
        { { Turn, false }, { Undo, true } },
        { { Size, true }, { Undo, true }, { Redo, true } },
    };
    const auto act = [](UndoPage& p, Action action) {
        switch (action) {
        case Merge:
            LayerCombine(p.context);
            break;
        case Size: {
            ImageSizeStub dialog(2 * kA4Width, 2 * kA4Height, "600");
            DocResample(p.context, dialog, nullptr);
            break;
        }
        case Cut: {
            CanvasSizeStub dialog(kA4Width - 200, kA4Height - 200, 4);
            DocResize(p.context, dialog, nullptr);
            break;
        }
        case Turn:
            RotateCanvas(p.context, 0);
            break;
        case Undo:
            p.Step(0);
            break;
        case Redo:
            p.Step(1);
            break;
        }
    };
    const std::vector<Part>& parts = kSteps[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<UndoPage>(kA4Width, kA4Height, 10, false);
        for (const Part& part : parts)
            if (!part.timed)
                act(*page, part.action);
        CTileAllocator::Instance().ReleaseSpares();
        malloc_trim(0);
        const ResidentRise rise;
        state.ResumeTiming();
        for (const Part& part : parts)
            if (part.timed)
                act(*page, part.action);
        state.PauseTiming();
        state.counters["peak_rise_MiB"] = rise.MiB();
        state.counters["peak_resident_MiB"] = double(StatusKB("VmHWM:")) / 1024.0;
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_A4Steps)->DenseRange(0, 9)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: layers on the page, then 0 undo or 1 redo.
BENCHMARK(BM_MergeDown)->ArgsProduct({ { 2, 10 }, { 0, 1 } })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjectMove)->ArgsProduct({ { 1, 10 }, { 0, 1 } })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerTurn)->ArgsProduct({ { 1, 10 }, { 0, 1 } })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageSizeX2)->ArgsProduct({ { 1, 10 }, { 0, 1 } })->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
