#include "view/UndoRedoView.h"

#include <gtest/gtest.h>

#include <vector>

#include "FakeViewDocument.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "util/NRECT.h"
#include "view/CMangaView.h"
#include "view/ViewSurface.h"

namespace kiln {
namespace {

struct NullSurface final : IViewSurface {
    void Repaint(int32_t, int32_t, int32_t, int32_t) override { }
};

// Records the frames asked for.
struct RecordingRenderer final : IViewRenderer {
    void Redraw(CMangaView&, IViewSurface* window, bool, bool, bool) override { frames.push_back({ window, NRECT() }); }
    void RedrawRect(CMangaView&, IViewSurface* window, int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        frames.push_back({ window, NRECT(x, y, w, h) });
    }
    struct Frame {
        IViewSurface* window;
        NRECT rect;
    };
    std::vector<Frame> frames;
};

// Undo and redo reach the view's redraw paths with the document window
// as the surface to show them on.
TEST(UndoRedoView, StepsRedrawThroughTheInstalledRenderer)
{
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    doc.NewCanvas(300, 200, TLayerKind::Bits32);
    test::FakeViewDocument page(300, 200, false);
    CMangaView view;
    view.SetDocument(&page);
    CMangaUndo undo;
    NullSurface window;
    RecordingRenderer renderer;

    undo.PushPixels32(doc.GetLayer(0)->pixels32, NRECT(130, 5, 10, 10), 0, "Fill (Rect)");
    undo.PushLayerMove(0, 3, 0, "Move Layer");
    EXPECT_EQ(ExecuteUndoRedo(0, &window, doc, view, undo), 0x11u) << "no renderer: nothing shown, still a step";
    SetViewRenderer(&renderer);
    EXPECT_EQ(ExecuteUndoRedo(0, &window, doc, view, undo), 0x11u);
    EXPECT_EQ(ExecuteUndoRedo(1, &window, doc, view, undo), 0x11u);
    SetViewRenderer(nullptr);
    ASSERT_EQ(renderer.frames.size(), 2u);
    EXPECT_EQ(renderer.frames[0].window, &window);
    EXPECT_EQ(renderer.frames[0].rect, NRECT(128, 0, 128, 128));
    EXPECT_EQ(renderer.frames[1].rect, NRECT(128, 0, 128, 128));
}

} // namespace
} // namespace kiln
