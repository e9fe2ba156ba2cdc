#include "script/CLuaScriptHost.h"

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln {
namespace {

// A program brush drawn by the stroke renderer with the real script host.
class ScriptStrokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.SetProgramType();
        info.pressWidth = false;
        stroke.SetBrushInfo(&info);
        layer.Resize(160, 60);
        brush.SetKind(14);
        brush.SetTarget32(&stroke, &layer, nullptr, nullptr, nullptr, nullptr, nullptr);
        option.scale = 10.0;
        AddPoint(20, 30);
        AddPoint(70, 30);
    }
    void TearDown() override { brush.CloseScript(); }
    void AddPoint(double x, double y)
    {
        TStrokePoint p;
        p.x = x;
        p.y = y;
        p.pressure = 1.0;
        stroke.points.push_back(p);
    }
    int MarkedOnRowZero() const
    {
        int n = 0;
        for (int x = 0; x < layer.Width(); ++x)
            n += layer.GetPixel(x, 0) != 0;
        return n;
    }

    CBrushInfo info;
    CBrushStroke stroke;
    CLuaScriptHost host { std::string(PW_TEST_DATA) + "/script/" };
    CMangaBrush brush { host };
    CImageTile32 layer;
    TBrushDrawOption option;
};

TEST_F(ScriptStrokeTest, MainRunsForEverySampleOfTheOpenedScript)
{
    info.file = "count.bs";
    const int32_t strokes = ScriptStrokeCount;
    NRECT area;
    ASSERT_TRUE(brush.DrawStroke(stroke, area, option, 0, 1));
    EXPECT_TRUE(brush.scriptLoaded);
    EXPECT_EQ(ScriptStrokeCount, strokes + 1);
    // A hundredth of t per sample; every sample is far enough on.
    EXPECT_EQ(MarkedOnRowZero(), 100);
    EXPECT_EQ(area, NRECT(-1, -2, 104, 5)); // pixels 1..100 of row 0, grown by 2
    EXPECT_DOUBLE_EQ(brush.width, 10.0);
    EXPECT_DOUBLE_EQ(brush.direction.x, 1.0);
    EXPECT_NEAR(brush.normal.y, 1.0, 1e-12);

    // A redraw from 0 opens the script afresh: its count starts again.
    layer.FreeTiles();
    brush.DrawStroke(stroke, area, option, 0, 1);
    EXPECT_EQ(MarkedOnRowZero(), 100);
    EXPECT_EQ(ScriptStrokeCount, strokes + 2);
}

TEST_F(ScriptStrokeTest, FailingMainKeepsWhatItDrewAndTheWalkGoesOn)
{
    info.file = "main_error.bs";
    NRECT area;
    EXPECT_TRUE(brush.DrawStroke(stroke, area, option, 0, 1));
    int marked = 0;
    for (int x = 0; x < 160; ++x)
        marked += layer.GetPixel(x, 30) != 0;
    EXPECT_GE(marked, 45); // one pixel per sample along the 50 pixels
    EXPECT_EQ(area.y, 28);
    EXPECT_EQ(area.height, 5);
}

TEST_F(ScriptStrokeTest, UnknownScriptDrawsTheRedCrosses)
{
    info.file = "no_such_script.bs";
    NRECT area;
    EXPECT_TRUE(brush.DrawStroke(stroke, area, option, 0, 1));
    EXPECT_FALSE(brush.scriptLoaded);
    EXPECT_EQ(layer.GetPixel(20, 30), 0xffff0000u);
}

} // namespace
} // namespace kiln
