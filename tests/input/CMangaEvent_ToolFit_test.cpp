/*
 * Checks when the handler accepts the current brush or shape tool for the active layer. The
 * fixture wires one handler to a document, view, tool state and control, and the tests change
 * those shared objects directly, then ask again. Nothing is drawn: the answers come from the state
 * at the moment of the call.
 */
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

class ToolFitTest : public ::testing::Test {
protected:
    // Declaration order matters: the engine takes the address of the system, and the page refers
    // to the engine, so each must be built after what it uses.
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    TMangaToolMode tool;
    CMangaControl control;
    CMangaEvent handler;

    void SetUp() override
    {
        doc.NewCanvas(64, 64, TLayerKind::Bits32);
        view.SetDocument(&page);
        view.SetViewSize(100, 100);
        // Undo, tablet and history stay null, since these queries are answered without them.
        handler.Attach(&view, &tool, nullptr, &control, nullptr, nullptr);
    }
    // Inserts at index 0 and activates that index, so the new layer is the one judged; earlier
    // layers stay in the document.
    void UseLayer(TLayerKind kind)
    {
        doc.InsertLayer(0, kind);
        doc.SetActiveLayer(0);
    }
};

TEST_F(ToolFitTest, BrushFitsLayerReadsBrushToolAndActiveLayer)
{
    control.stroke.GetBrushInfo()->type = 5; // blur
    EXPECT_TRUE(handler.BrushFitsLayer()); // 32-bit layer
    UseLayer(TLayerKind::Bits1);
    EXPECT_FALSE(handler.BrushFitsLayer());
    tool.brushMode = 3; // the eraser fits whatever its brush
    EXPECT_TRUE(handler.BrushFitsLayer());
    tool.brushMode = 0;
    system.quickMask = true; // the mask is 8 bits deep
    EXPECT_TRUE(handler.BrushFitsLayer());
    system.quickMask = false;
    control.stroke.SetBrushInfo(nullptr);
    EXPECT_FALSE(handler.BrushFitsLayer());
}

TEST_F(ToolFitTest, BrushFitsTheTargetDepthOfEachBrushTool)
{
    struct Case {
        uint8_t subMode;
        bool quickMask;
        TLayerKind layer;
        uint8_t type;
        bool fits;
    };
    // Only brush mode 0 on a 1-bit layer with the quick mask off refuses types 5 and 8. Type 0
    // fits even there, and the same two types pass once the mode, the depth or the mask differs.
    const Case cases[] = {
        { 0, false, TLayerKind::Bits1, 5, false }, // blur on 1 bit
        { 0, false, TLayerKind::Bits1, 8, false }, // watercolour on 1 bit
        { 0, false, TLayerKind::Bits1, 0, true },
        { 0, false, TLayerKind::Bits8, 5, true },
        { 0, false, TLayerKind::Bits32, 8, true },
        { 0, false, TLayerKind::Vector, 5, true },
        { 3, false, TLayerKind::Bits1, 5, true }, // the eraser
        { 1, false, TLayerKind::Bits1, 8, true }, // dot pen
        { 2, false, TLayerKind::Bits1, 5, true }, // stamp
        { 0, true, TLayerKind::Bits1, 5, true }, // quick mask paints the 8-bit mask
        { 3, true, TLayerKind::Bits1, 5, true },
    };
    for (const Case& c : cases) {
        UseLayer(c.layer);
        tool.brushMode = c.subMode;
        system.quickMask = c.quickMask;
        control.stroke.GetBrushInfo()->type = c.type;
        EXPECT_EQ(handler.BrushFitsLayer(), c.fits)
            << int(c.subMode) << " " << c.quickMask << " " << int(c.layer) << " " << int(c.type);
    }
}

TEST_F(ToolFitTest, BoxShapesRefuseAVectorLayerInATurnedView)
{
    tool.kind = TMangaToolMode::kFill;
    tool.fillMode = 0; // rectangle
    UseLayer(TLayerKind::Vector);
    EXPECT_TRUE(handler.ShapeToolUsable());
    // Refusal needs both the vector layer and the turn: the same rectangle tool was usable just
    // before.
    view.Info().SetRotation(0.5);
    EXPECT_FALSE(handler.ShapeToolUsable());
    tool.fillMode = 2; // polygon stays usable
    EXPECT_TRUE(handler.ShapeToolUsable());

    // With nothing attached, both queries must answer false rather than reach through missing
    // objects.
    CMangaEvent unattached;
    EXPECT_FALSE(unattached.ShapeToolUsable());
    EXPECT_FALSE(unattached.BrushFitsLayer());
}

} // namespace
} // namespace kiln
