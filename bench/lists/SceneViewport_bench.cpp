// One drag step of the scene editor's viewport at 1600 x 1200: the whole
// scene rendered again with its shadows, laid centred over the checkerboard
// and copied onto the window, for a scene of a stage and 199 solids (boxes,
// roofs and stairways), orbiting the camera and moving the active object.
// The reference in the same run is one memcpy of the window image, the
// least a frame costs; a frame must stay well inside 16 ms. The render
// alone (paper, key and lines into images of the same size) shows what of
// a step is the renderer's.
#include <benchmark/benchmark.h>

#include "support/MemcpyReference.h"

#include <cstdint>

#include "image/CImage32.h"
#include "lists/CScene3DView.h"
#include "platform/KeyState.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "view/CViewWindow.h"

namespace {

using namespace kiln;

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1200;

// The window as the editor's bitmap: every present copies the frame in.
class BitmapWindow : public CViewWindow {
public:
    CImage32 screen { kWidth, kHeight };
    void Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) override
    {
        screen.CopyRectAt(dx, dy, image, sx, sy, w, h);
    }
    void SetPixel(int32_t, int32_t, uint32_t) override { }
};

// A stage and 199 solids on a 14 x 14 grid (and three more), the box in the
// middle current.
void FillScene(CObjects3DList& list)
{
    CObject3D& stage = *list.Add(nullptr);
    stage.planeSize.stage = true;
    stage.MakePlane(1400, 1400, 1, 1);
    for (int32_t i = 0; i < 199; ++i) {
        CObject3D& o = *list.Add(nullptr);
        switch (i % 3) {
        case 0:
            o.MakeBox(30 + i % 7 * 4, 20 + i % 5 * 10, 25 + i % 4 * 5);
            break;
        case 1:
            o.MakeRoof(40, 25 + i % 3 * 5, 30, 0.5);
            break;
        default:
            o.MakeStairway(30, 8, 10, 4 + i % 4);
            break;
        }
        o.px = (i % 14) * 90.0 - 600;
        o.pz = (i / 14) * 90.0 - 600;
        o.ry = i * 0.2;
    }
    list.SelectOnly(100);
}

struct Viewport {
    CObjects3DList list;
    CScene3D scene;
    CScene3DView view { &scene };
    BitmapWindow window;

    explicit Viewport(TSceneTool tool)
    {
        FillScene(list);
        scene.SetObjects(&list);
        scene.distance = 1500.0;
        view.tool = tool;
        view.Resize(&window, kWidth, kHeight);
    }
};

// Left drag steps back and forth over 200 pixels, a pixel a step.
void DragSteps(benchmark::State& state, TSceneTool tool, bool alt)
{
    Viewport v(tool);
    SetKeyDown(VK_MENU, alt);
    v.view.MouseDown(&v.window, 800, 600, 0);
    int32_t x = 800;
    int32_t step = 1;
    for (auto _ : state) {
        x += step;
        if (x > 900 || x < 700)
            step = -step;
        benchmark::DoNotOptimize(v.view.MouseMove(&v.window, x, 600));
    }
    v.view.MouseUp();
    SetKeyDown(VK_MENU, false);
    state.SetBytesProcessed(state.iterations() * int64_t { kWidth } * kHeight * 4);
}

// Alt + left drag: every step turns the camera by a pixel's worth.
void BM_DragStepOrbit(benchmark::State& state)
{
    DragSteps(state, ToolSelect, true);
}
BENCHMARK(BM_DragStepOrbit)->Unit(benchmark::kMillisecond);

// Move tool: the active object follows the pointer on the ground.
void BM_DragStepMove(benchmark::State& state)
{
    DragSteps(state, ToolMove, false);
}
BENCHMARK(BM_DragStepMove)->Unit(benchmark::kMillisecond);

// The scene renderer's share of a step: paper, key and the render alone,
// as the viewport would do it without its layout, blend and present.
void BM_RenderAlone(benchmark::State& state)
{
    Viewport v(ToolSelect);
    CImage32 picture(kWidth, kHeight), shadow(kWidth, kHeight);
    for (auto _ : state) {
        v.scene.ry += 0.001;
        v.scene.UpdateEye();
        picture.Fill(0xFFFFFFFFu);
        shadow.Fill(0xFFFF0000u);
        v.scene.Render(&picture, &shadow, NRECT(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(picture.PixelPtr(0, 0));
    }
    state.SetBytesProcessed(state.iterations() * int64_t { kWidth } * kHeight * 4);
}
BENCHMARK(BM_RenderAlone)->Unit(benchmark::kMillisecond);

// The reference: one copy of the 1600 x 1200 window image.
void BM_MemcpyWindowImage(benchmark::State& state)
{
    MemcpyBytes(state, size_t { kWidth } * kHeight * 4);
}
BENCHMARK(BM_MemcpyWindowImage)->Unit(benchmark::kMillisecond);

} // namespace
