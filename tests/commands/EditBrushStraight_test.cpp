/*
 * Tests the command that draws one straight brush line between two page points. The fixture lends
 * the command handler its own brush tools, the command draws on the active layer, and the checks
 * read that layer's pixels, the undo list and the stroke state. The stroke window set before each
 * call must come back and the point list must end empty, whether or not anything was drawn.
 */
#include "commands/EditBrushStraight.h"

#include <gtest/gtest.h>

#include <vector>

#include "brush/CBrushInfo.h"
#include "commands/CommandPage.h"
#include "engine/TUndoData.h"
#include "input/CMangaControl.h"

namespace kiln {
namespace {

struct LinePage : CommandPage {
    CMangaControl tools;
    LinePage()
        : CommandPage(400, 120, TLayerKind::Bits32)
    {
        // The handler gets the address of this member, so the tools live as long as the page.
        handler.control = &tools;
        tools.defaultBrush.size = 9.0;
    }
    bool Inked(int32_t x, int32_t y) { return (Layer().pixels32.GetPixel(x, y) >> 24) != 0; }
    std::vector<uint32_t> Row(int32_t y)
    {
        std::vector<uint32_t> out;
        for (int32_t x = 0; x < 400; ++x)
            out.push_back(Layer().pixels32.GetPixel(x, y));
        return out;
    }
};

TEST(EditBrushStraight, OneUndoStepAtTheLayersOwnPixels)
{
    LinePage page;
    // With the layer 100 to the right, page x 150 to 250 becomes layer x 50 to 150.
    page.Layer().prop.ofsx = 100;
    page.tools.stroke.window = 8;
    const std::vector<uint32_t> before = page.Row(10);
    EditBrushStraight(page.handler, 150, 10, 250, 10);

    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Brush (Straight)");
    EXPECT_EQ(page.tools.stroke.window, 8);
    EXPECT_TRUE(page.tools.stroke.points.empty());
    // Layer x 50..150, as wide as the brush at full pressure.
    const double radius = page.tools.defaultBrush.PressureRadius(1.0);
    // The cast drops the radius's fraction, so ink may still touch reach + 1; the blank checks
    // start at reach + 2.
    const auto reach = static_cast<int32_t>(radius);
    EXPECT_TRUE(page.Inked(50, 10));
    EXPECT_TRUE(page.Inked(100, 10));
    EXPECT_TRUE(page.Inked(150, 10));
    EXPECT_FALSE(page.Inked(50 - reach - 2, 10));
    EXPECT_FALSE(page.Inked(150 + reach + 2, 10));
    EXPECT_TRUE(page.Inked(100, 10 + reach / 2 - 1));
    EXPECT_FALSE(page.Inked(100, 10 + reach + 2));
    EXPECT_FALSE(page.Inked(250, 10)) << "page x, not layer x";
    // The dirty rectangle is in page coordinates: page x 200 is layer x 100, the middle of the
    // line.
    EXPECT_TRUE(page.doc.dirtyRect.Contains(200, 10));

    SilentUndoDisplay display;
    ExecuteUndoRedo(0, page.doc, page.undo, display);
    EXPECT_EQ(page.Row(10), before);
}

TEST(EditBrushStraight, HiddenAndVectorLayersGetNothingAndTheWindowComesBack)
{
    for (const bool vector : { false, true }) {
        LinePage page;
        if (vector) {
            page.doc.InsertLayer(1, TLayerKind::Vector);
            page.doc.SetActiveLayer(1);
        } else {
            page.Layer().prop.visible = false;
        }
        page.tools.stroke.window = 5;
        EditBrushStraight(page.handler, 10, 10, 200, 10);
        EXPECT_EQ(page.undo.GetCount(), 0) << vector;
        EXPECT_EQ(page.tools.stroke.window, 5) << vector;
        EXPECT_TRUE(page.tools.stroke.points.empty()) << vector;
    }
}

} // namespace
} // namespace kiln
