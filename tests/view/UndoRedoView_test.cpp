#include "view/UndoRedoView.h"

#include <gtest/gtest.h>

#include "ViewFrameFixture.h"
#include "engine/CMangaUndo.h"
#include "support/ChangeText.h"

namespace kiln {
namespace {

using test::RecordingWindow;

class UndoRedoView : public test::ViewFrameTest { };

// A pixel step puts only its rectangle on the window; a whole-layer step a
// whole frame.
TEST_F(UndoRedoView, StepsShowTheirChangeOnTheWindow)
{
    MakePage(300, 200, false, 400, 300);
    view.UpdateLayout(true, false, -1);
    RecordingWindow window(400, 300);
    view.Redraw(&window, true, false, false);
    const size_t fullFrame = window.blocks.size();
    ASSERT_GT(fullFrame, 0u);

    CMangaUndo undo;
    undo.PushLayer(*doc.GetLayer(0), 0, "Layer (fix)");
    undo.PushPixels32(doc.GetLayer(0)->pixels32, NRECT(10, 10, 20, 20), 0, "Fill (Rect)");
    Paint(0, 10, 10, 20, 20, 0xFFFF0000u);

    window.blocks.clear();
    EXPECT_EQ(ChangeText(ExecuteUndoRedo(0, &window, doc, view, undo)), "pixels 0 at 0,0 128x128");
    ASSERT_FALSE(window.blocks.empty());
    EXPECT_LT(window.blocks[0].w, 400) << "only the restored rectangle";
    window.blocks.clear();
    EXPECT_EQ(ChangeText(ExecuteUndoRedo(0, &window, doc, view, undo)), "properties 0 pixels 0 whole objects 0");
    EXPECT_EQ(window.blocks.size(), fullFrame);
}

} // namespace
} // namespace kiln
