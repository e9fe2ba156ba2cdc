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
        handler.Attach(&view, &tool, nullptr, &control, nullptr, nullptr);
    }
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

TEST_F(ToolFitTest, BoxShapesRefuseAVectorLayerInATurnedView)
{
    tool.kind = TMangaToolMode::kFill;
    tool.fillMode = 0; // rectangle
    UseLayer(TLayerKind::Vector);
    EXPECT_TRUE(handler.ShapeToolUsable());
    view.Info().SetRotation(0.5);
    EXPECT_FALSE(handler.ShapeToolUsable());
    tool.fillMode = 2; // polygon stays usable
    EXPECT_TRUE(handler.ShapeToolUsable());

    CMangaEvent unattached;
    EXPECT_FALSE(unattached.ShapeToolUsable());
    EXPECT_FALSE(unattached.BrushFitsLayer());
}

} // namespace
} // namespace kiln
