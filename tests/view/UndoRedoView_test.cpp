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

// A pixel step on a layer moved by unequal amounts whose restored pixels
// reach the last row and column of a layer tile (layer x 127, y 255): the
// rectangle the step refreshes holds them, so the window shows what a
// whole frame shows, in both displays and at two zooms.
TEST_F(UndoRedoView, APixelStepOnAMovedLayerRefreshesAllItRestored)
{
    for (const bool direct : { false, true })
        for (const double zoom : { 1.0, 2.0 }) {
            SCOPED_TRACE(testing::Message() << "direct " << direct << ", zoom " << zoom);
            MakePage(300, 220, direct, 400, 300);
            system.marginBuffer = false;
            Paint(0, 0, 0, 300, 220, 0xFFF0E8D0u);
            CMangaLayer& ink = *doc.InsertLayer(1, TLayerKind::Bits32);
            ink.pixels32.Resize(256, 256);
            ink.prop.ofsx = 37;
            ink.prop.ofsy = -128;
            doc.UpdateLayerMipmaps(ink);
            view.Info().SetZoom(zoom);
            view.CenterOn(140.0, 95.0);
            view.UpdateLayout(true, false, -1);
            RecordingWindow window(400, 300);
            view.Redraw(&window, true, false, false);

            CMangaUndo undo;
            const NRECT filled(90, 228, 38, 28); // page (127, 100) to (164, 127)
            undo.PushPixels32(ink.pixels32, filled, 1, "Fill (Rect)");
            Paint(1, filled.x, filled.y, filled.width, filled.height, 0xFF2040C0u);
            view.Redraw(&window, true, false, false);
            const auto expectWhole = [&](const char* when) {
                const CImage32 shown = window.screen;
                view.Redraw(&window, true, false, false);
                int differing = 0;
                for (int32_t y = 0; y < shown.height; ++y)
                    for (int32_t x = 0; x < shown.width; ++x)
                        differing += shown.GetPixel(x, y) != window.screen.GetPixel(x, y);
                EXPECT_EQ(differing, 0) << when;
            };
            window.blocks.clear();
            ExecuteUndoRedo(0, &window, doc, view, undo);
            ASSERT_FALSE(window.blocks.empty());
            EXPECT_LT(window.blocks[0].w, 400) << "only the restored rectangle";
            expectWhole("undone");
            ExecuteUndoRedo(1, &window, doc, view, undo);
            expectWhole("redone");
        }
}

} // namespace
} // namespace kiln
