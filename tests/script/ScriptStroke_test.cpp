#include "script/CLuaScriptHost.h"

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"
#include "script/ScriptSandbox.h"
#include "support/DefaultClock.h"
#include "support/ScratchFolder.h"

#include <lua.hpp>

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

uint32_t StoppedClock()
{
    return 5000;
}

// A number global of the brush's open state, read past the sandbox.
double ScriptGlobal(CMangaBrush& b, const char* name)
{
    lua_getglobal(b.script, name);
    const double v = lua_tonumber(b.script, -1);
    lua_pop(b.script, 1);
    return v;
}

// Scripts that never finish a stroke, with the program's own limits and a
// clock that never moves, so only the count of instructions can stop
// them: each loop turn is four (get n, add, set n, loop). A live stroke's
// openings share one stroke's budget: the stroke stops within it, draws
// nothing more (no red crosses either), and its redraw from the first
// point runs nothing; the next stroke has a budget again.
TEST_F(ScriptStrokeTest, AStrokeOfALoopingScriptStopsWithinTheStrokesBudget)
{
    struct Case {
        const char* body;
        int callsRun; // main calls that finished before the stroke ran out
    };
    const Case cases[] = {
        { "while true do n = n + 1 end", 0 },
        // 8 million instructions a call, within a call's budget: the stroke's
        // own budget stops it.
        { "for i = 1, 2000000 do n = n + 1 end", int(kScriptStrokeBudget / 8'000'000) },
    };
    test::ScratchFolder scratch;
    host.SetFolder(scratch.Path());
    info.file = "loop.bs";
    SetTickSource(StoppedClock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        scratch.Put(
            "loop.bs", std::string("n = 0 calls = 0\nfunction main(x, y, p) ") + c.body + " calls = calls + 1 end\n");
        brush.StartScriptStroke();
        NRECT area;
        brush.DrawStroke(stroke, area, option, 0, 1);
        ASSERT_TRUE(brush.scriptRanOut);
        EXPECT_EQ(ScriptGlobal(brush, "calls"), c.callsRun);
        const double instructions = 4 * ScriptGlobal(brush, "n");
        // The count is kept in steps of the budget hook's: a call may run
        // a step past it.
        EXPECT_LE(instructions, double(kScriptStrokeBudget) * 1.0001);
        EXPECT_GT(instructions, double(c.callsRun ? kScriptStrokeBudget - 8'000'000 : kScriptCallBudget) * 0.99);

        layer.FreeTiles();
        brush.DrawStroke(stroke, area, option, 0, 1);
        EXPECT_EQ(ScriptGlobal(brush, "n"), 0) << "the redraw runs nothing";
        EXPECT_TRUE(brush.scriptRanOut);
        EXPECT_FALSE(layer.HasAnyTile()) << "nor draws crosses";

        brush.StartScriptStroke();
        brush.OpenScript(stroke);
        EXPECT_TRUE(brush.scriptLoaded) << "a new stroke runs it again";
        EXPECT_FALSE(brush.scriptRanOut);
    }
    test::RestoreTestClock();
}

} // namespace
} // namespace kiln
