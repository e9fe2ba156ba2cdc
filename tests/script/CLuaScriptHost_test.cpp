/*
 * Runs Lua brush scripts through CMangaBrush and a CLuaScriptHost and checks what comes out:
 * parameters, pixels, debug text and the flags that tell whether a script may still run. A brush
 * info names the file, a stroke carries that info, opening the script loads it from the host's
 * folder, and CallScriptMain then runs main against the attached target. The later fixtures build
 * on the first: one writes a script per case into a scratch folder, the next compares fills with a
 * second brush that draws directly. The stroke count and the tick source are global, so a case
 * that changes them puts them back.
 */
#include "script/ScriptHost.h"

#include "script/CLuaScriptHost.h"
#include "script/ScriptArgs.h"
#include "script/ScriptSandbox.h"
#include "support/DefaultClock.h"

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "geometry/CShape.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"
#include "support/ScratchFolder.h"

#include <lua.hpp>

#include <gtest/gtest.h>

namespace kiln {
namespace {

const std::string kFixtures = std::string(PW_TEST_DATA) + "/script/";

class ScriptHostTest : public ::testing::Test {
protected:
    // LoadScriptParams leaves an info of type 0 untouched, so the type is set before anything is
    // loaded. The stroke is given the address of info, and the cases rely on later changes to
    // info.file being seen when the stroke is opened.
    void SetUp() override
    {
        info.SetProgramType();
        stroke.SetBrushInfo(&info);
        layer.Resize(32, 32);
    }
    // Reports nothing itself: a caller reads scriptLoaded to learn whether the file ran. Opening
    // again replaces the script and begins a new stroke, which also clears scriptRanOut.
    void Open(const std::string& file)
    {
        info.file = file;
        brush.OpenScript(stroke);
    }
    void AttachLayer() { brush.SetTarget32(nullptr, &layer, nullptr, nullptr, nullptr, nullptr, nullptr); }

    test::ScratchFolder scratch;
    // Stands before brush because the brush is built on it. Members are destroyed in reverse
    // order, so the host outlives the brush and the script that the brush holds.
    CLuaScriptHost host { kFixtures };
    CBrushInfo info;
    CBrushStroke stroke;
    CMangaBrush brush { host };
    CImageTile32 layer;
};

// Loads the same file twice, first with the values reset to the script's defaults and then with
// the values already in info kept. Both loads clamp to the script's range; the flag decides just
// where a value comes from.
TEST_F(ScriptHostTest, ParametersAreOrderedClampedAndCounted)
{
    info.file = "params.bs";
    info.property.names[3] = "kept";
    info.property.values[3] = 77;
    info.property.mins[3] = 0;
    info.property.maxs[3] = 100;
    CBrushInfo::LoadScriptParams(host, info, true);
    const CBrushProperty& p = info.property;
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.names[0], "size");
    EXPECT_EQ(p.mins[0], 10);
    EXPECT_EQ(p.maxs[0], 80);
    EXPECT_EQ(p.values[0], 50);
    EXPECT_EQ(p.names[1], "spread");
    EXPECT_EQ(p.mins[1], 0);
    EXPECT_EQ(p.maxs[1], 100);
    EXPECT_EQ(p.values[1], 100); // default 400, clamped when values are reset
    // 2.5, 3.5 and 0.5 round to even: 2, 4 and 0, which the clamp raises.
    EXPECT_EQ(p.mins[2], 2);
    EXPECT_EQ(p.maxs[2], 4);
    EXPECT_EQ(p.values[2], 2);
    // A slot whose function is missing keeps what it had.
    EXPECT_EQ(p.names[3], "kept");
    EXPECT_EQ(p.values[3], 77);
    EXPECT_TRUE(info.useBase); // use_base returned 0, which Lua holds true

    // With the flag false, 5 is below the minimum of 10 and becomes 10, while 3 lies within 2..4
    // and stays; a reset would have turned it back into 2.
    info.property.values[0] = 5;
    info.property.values[2] = 3;
    CBrushInfo::LoadScriptParams(host, info, false);
    EXPECT_EQ(p.values[0], 10);
    EXPECT_EQ(p.values[2], 3);
}

TEST_F(ScriptHostTest, ReadScriptParamGivesTheRawDefault)
{
    info.file = "params.bs";
    std::string name;
    int32_t min = -1, max = -1, value = -1;
    // The index counts from 0, so 1 asks for the second parameter. Its default of 400 comes back
    // as the script gave it, although the range ends at 100.
    ASSERT_TRUE(brush.ReadScriptParam(stroke, 1, name, min, max, value));
    EXPECT_EQ(name, "spread");
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);
    EXPECT_EQ(value, 400);
    // Indices outside 0..9 read param1; a missing function leaves the outputs.
    ASSERT_TRUE(brush.ReadScriptParam(stroke, 12, name, min, max, value));
    EXPECT_EQ(name, "size");
    EXPECT_FALSE(brush.ReadScriptParam(stroke, 5, name, min, max, value));
    EXPECT_EQ(name, "size");
    EXPECT_EQ(brush.script, nullptr);
}

TEST_F(ScriptHostTest, ScriptWithoutUseBaseClearsTheFlag)
{
    info.file = "no_base.bs";
    info.useBase = true;
    info.property.count = 4;
    CBrushInfo::LoadScriptParams(host, info, true);
    EXPECT_FALSE(info.useBase);
    EXPECT_EQ(info.property.count, 0);

    info.type = 0; // not a program brush: untouched
    info.property.count = 4;
    CBrushInfo::LoadScriptParams(host, info, true);
    EXPECT_EQ(info.property.count, 4);
}

TEST_F(ScriptHostTest, TopLevelErrorLeavesTheScriptUnloaded)
{
    AttachLayer();
    Open("top_error.bs");
    // The script pointer is set even though the top level failed; scriptLoaded, not the pointer,
    // tells whether main can be called.
    EXPECT_NE(brush.script, nullptr);
    EXPECT_EQ(brush.scriptLoaded, 0);
    EXPECT_FALSE(brush.CallScriptMain(0, 0, 1));
    EXPECT_EQ(layer.GetPixel(1, 1), 0u);
    EXPECT_FALSE(brush.TestScript(stroke));
}

TEST_F(ScriptHostTest, TestScriptRunsMainOnceWithoutATarget)
{
    info.file = "draws.bs";
    EXPECT_TRUE(brush.TestScript(stroke));
    EXPECT_EQ(brush.script, nullptr);
    EXPECT_EQ(brush.scriptLoaded, 0);
    EXPECT_STREQ(brush.debugText.GetData(), "drawn\r\n");
    EXPECT_EQ(CurrentScriptBrush, nullptr);
    for (const char* file : { "main_error.bs", "missing.bs", "" }) {
        SCOPED_TRACE(file);
        info.file = file;
        EXPECT_FALSE(brush.TestScript(stroke));
    }
}

TEST_F(ScriptHostTest, FailedMainKeepsWhatItDrewAndEmptiesTheStack)
{
    AttachLayer();
    Open("main_error.bs");
    ASSERT_EQ(brush.scriptLoaded, 1);
    // Fifty failures in a row would pile up on the Lua stack if each call left its error message
    // there.
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(brush.CallScriptMain(i % 8, 3, 1));
        EXPECT_EQ(lua_gettop(brush.script), 0);
    }
    EXPECT_EQ(layer.GetPixel(5, 3), 0xff000000u);
    Open("draws.bs");
    EXPECT_TRUE(brush.CallScriptMain(0, 0, 1));
    EXPECT_EQ(lua_gettop(brush.script), 0);
}

// A reader on a temporary brush must neither take over nor leave the
// global pointing at a brush that is gone.
TEST_F(ScriptHostTest, CurrentBrushFollowsEachCall)
{
    AttachLayer();
    Open("draws.bs");
    EXPECT_EQ(CurrentScriptBrush, &brush);
    CBrushInfo other = info;
    other.file = "params.bs";
    // The reading ends with the pointer at null rather than back at brush, although brush still
    // has its script open. The next CallScriptMain sets it again.
    CBrushInfo::LoadScriptParams(host, other, true);
    EXPECT_EQ(CurrentScriptBrush, nullptr);
    EXPECT_TRUE(brush.CallScriptMain(10, 10, 1));
    EXPECT_EQ(CurrentScriptBrush, &brush);
    EXPECT_EQ(layer.GetPixel(12, 12), 0xff000000u);
    {
        // Leaving the block destroys this brush while the global pointer names it, so its
        // destruction has to reset the pointer to null.
        CMangaBrush shortLived(host);
        shortLived.OpenScript(stroke);
        EXPECT_EQ(CurrentScriptBrush, &shortLived);
    }
    EXPECT_EQ(CurrentScriptBrush, nullptr);
    brush.CloseScript();
    EXPECT_EQ(brush.script, nullptr);
}

// The folder part of a brush's file name is thrown away, whether written with slashes or
// backslashes, and the last part is looked up in the host's folder. So /tmp/params.bs loads the
// fixture params.bs, and C:\a\b.bs becomes kFixtures + "b.bs".
TEST_F(ScriptHostTest, BrushFileNamesOnlyAFileInTheScriptFolder)
{
    const struct {
        const char* file;
        bool loads;
    } cases[] = {
        { "params.bs", true },
        { "C:\\Program Files\\Comic\\bs\\params.bs", true },
        { "../script/params.bs", true },
        { "/tmp/params.bs", true },
        { "..", false },
        { "bs\\", false },
        { "", false },
        { "missing.bs", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Open(c.file);
        EXPECT_EQ(brush.scriptLoaded, c.loads ? 1 : 0);
    }
    EXPECT_EQ(ScriptPathFor(host.Folder(), "C:\\a\\b.bs"), kFixtures + "b.bs");
    host.SetFolder("");
    EXPECT_EQ(ScriptPathFor(host.Folder(), "b.bs"), "");
    Open("params.bs");
    EXPECT_EQ(brush.scriptLoaded, 0);
}

// Each fails its own calls, at once, and leaves the brush usable.
TEST_F(ScriptHostTest, HostileScriptsFailTheirCallsOnly)
{
    host.SetFolder(kFixtures + "hostile/");
    AttachLayer();
    for (const char* file : { "unpack.bs", "xpcall.bs", "print.bs" }) {
        SCOPED_TRACE(file);
        Open(file);
        ASSERT_EQ(brush.scriptLoaded, 1);
        EXPECT_FALSE(brush.CallScriptMain(1, 2, 0.5));
        EXPECT_EQ(lua_gettop(brush.script), 0);
        EXPECT_FALSE(brush.CallScriptMain(1, 2, 0.5));

        info.file = file;
        std::string name;
        int32_t min = -1, max = -1, value = -1;
        EXPECT_TRUE(brush.ReadScriptParam(stroke, 0, name, min, max, value));
        EXPECT_EQ(name, "size");
        EXPECT_EQ(max, 90);
        EXPECT_FALSE(brush.ReadScriptParam(stroke, 1, name, min, max, value));
    }
}

uint32_t g_stepNow = 0;
uint32_t SecondPerReading()
{
    return g_stepNow += 1000;
}

// Drawing calls run in C between two instructions; their time counts all the
// same. With every reading of the clock a second later, the third drawing
// call finds the call's limit passed. A call that ran out turns the script
// off for the rest of its stroke; the next stroke runs it again.
TEST_F(ScriptHostTest, DrawingCallsCountAgainstTheTimeLimit)
{
    host.SetFolder(kFixtures + "hostile/");
    AttachLayer();
    Open("draw_loop.bs");
    ASSERT_EQ(brush.scriptLoaded, 1);
    // Put in after Open, so loading the file is not timed by the stepping clock. The old clock is
    // back before the checks, and the second stroke below can run to its end.
    SetTickSource(SecondPerReading);
    const bool finished = brush.CallScriptMain(0, 0, 1);
    test::RestoreTestClock();
    EXPECT_FALSE(finished);
    EXPECT_EQ(layer.GetPixel(0, 1), 0xff000000u);
    EXPECT_EQ(layer.GetPixel(27, 1), 0u);
    EXPECT_TRUE(brush.scriptRanOut);

    layer.FreeTiles();
    EXPECT_FALSE(brush.CallScriptMain(0, 0, 1));
    EXPECT_FALSE(layer.HasAnyTile());
    Open("draw_loop.bs");
    EXPECT_FALSE(brush.scriptRanOut);
    EXPECT_TRUE(brush.CallScriptMain(0, 0, 1));
    EXPECT_EQ(layer.GetPixel(27, 2), 0xff000000u);
}

// One stroke's calls share a budget: a script that spends a good part of
// each call's limit every time is turned off once the stroke's is used,
// and a preview (or a question the program waits on) gets far less. A
// script error alone turns nothing off.
TEST_F(ScriptHostTest, AStrokeAndAPreviewHaveABudgetOfTheirOwn)
{
    // One call of busy.bs costs about 300,000 instructions, far below the 1,000,000 allowed per
    // call, so what runs out here is the budget shared by the calls of a stroke or a preview.
    TScriptCallLimits limits;
    limits.budget = 1'000'000;
    limits.strokeBudget = 2'500'000;
    limits.previewBudget = 1'100'000;
    CLuaScriptHost counted(scratch.Path(), limits);
    // The loop body is one addition and one loop step, two instructions a round, so 150,000 rounds
    // make about 300,000. A negative x takes the error path before the loop.
    scratch.Put("busy.bs",
        "function main(x) if x < 0 then error('no') end local n = 0 for i = 1, 150000 do n = n + i end end\n");
    CMangaBrush stroked(counted);
    info.file = "busy.bs";
    for (bool preview : { false, true }) {
        SCOPED_TRACE(preview);
        stroked.scriptPreview = preview;
        stroked.OpenScript(stroke);
        ASSERT_EQ(stroked.scriptLoaded, 1);
        EXPECT_FALSE(stroked.CallScriptMain(-1, 0, 1));
        EXPECT_FALSE(stroked.scriptRanOut);
        // Eight calls use about 2,400,000 of the stroke's 2,500,000 and the ninth does not fit; in
        // a preview three use about 900,000 of 1,100,000 and the fourth does not. The call that
        // runs out returns false and is not counted.
        int calls = 0;
        while (calls < 100 && stroked.CallScriptMain(0, 0, 1))
            ++calls;
        // About 300000 instructions a call.
        EXPECT_EQ(calls, preview ? 3 : 8);
        EXPECT_TRUE(stroked.scriptRanOut);
        EXPECT_FALSE(stroked.CallScriptMain(0, 0, 1));
        stroked.CloseScript();
    }
}

// A fill is charged before it starts for the edges it would visit on every
// row; one the call cannot pay for draws nothing, stops the call, and leaves
// the next call with empty shapes.
TEST_F(ScriptHostTest, AFillTheBudgetCannotPayForIsNotStarted)
{
    // 4096 edges over the 31 rows the disc spans cost 126976; the loop far less.
    CLuaScriptHost tight(kFixtures + "hostile/", { 100'000, kScriptCallTimeMs });
    CMangaBrush limited(tight);
    limited.SetTarget32(nullptr, &layer, nullptr, nullptr, nullptr, nullptr, nullptr);
    info.file = "big_fill.bs";
    limited.OpenScript(stroke);
    ASSERT_EQ(limited.scriptLoaded, 1);
    const bool bigFilled = limited.CallScriptMain(1, 0, 1);
    const uint32_t big = layer.GetPixel(16, 24);
    const uint32_t square = layer.GetPixel(4, 4);
    // The call that ran out turned the script off for its stroke.
    EXPECT_FALSE(limited.CallScriptMain(0, 0, 1));
    limited.OpenScript(stroke);
    const bool smallFilled = limited.CallScriptMain(0, 0, 1);
    EXPECT_FALSE(bigFilled);
    EXPECT_EQ(big, 0u);
    EXPECT_EQ(square, 0u);
    EXPECT_TRUE(smallFilled);
    EXPECT_EQ(layer.GetPixel(4, 4), 0xff000000u);
    // Had the disc's points survived the stopped call, this fill would have taken them in as well.
    EXPECT_EQ(layer.GetPixel(16, 24), 0u);
}

// Scripts written for one case each: main reports through bs_debug.
class ScriptFunctionTest : public ScriptHostTest {
protected:
    void SetUp() override
    {
        ScriptHostTest::SetUp();
        host.SetFolder(scratch.Path());
    }

    // Puts body inside main, so it can use x, y and p. The helper out turns each value to text
    // before joining, since table.concat refuses nil and booleans, and select('#') also counts
    // trailing nils. One call of out gives one line of debug text.
    void Load(const std::string& body)
    {
        scratch.Put("case.bs",
            "local function out(...)\n"
            "  local t = {}\n"
            "  for i = 1, select('#', ...) do t[i] = tostring(select(i, ...)) end\n"
            "  bs_debug(table.concat(t, ' '))\n"
            "end\n"
            "function main(x, y, p)\n"
                + body + "\nend\n");
        Open("case.bs");
    }

    // The script's output of one call of main, without the line break.
    std::string Run(const std::string& body)
    {
        Load(body);
        brush.foreColor = 0xff000000u;
        brush.backColor = 0xffffffffu;
        brush.direction = { 0.6, 0.8 };
        brush.normal = { -0.8, 0.6 };
        // A body that does not compile ends here too, because Load reports nothing and main cannot
        // be called.
        if (!brush.CallScriptMain(0, 0, 1))
            return "failed";
        std::string text = brush.debugText.GetData();
        // Cuts the final line break of two characters; breaks between lines stay, and empty text
        // is left alone.
        if (text.size() >= 2)
            text.resize(text.size() - 2);
        return text;
    }
};

TEST_F(ScriptFunctionTest, CanvasSizeIsWidthThenHeight)
{
    brush.SetCanvasInfo(300, 200, 350);
    EXPECT_EQ(Run("out(bs_canvas_width(), bs_canvas_height(), bs_canvas_dpi())"), "300 200 350");
}

TEST_F(ScriptFunctionTest, ValuesAndGeometry)
{
    // Script names count from 1 and slots from 0: bs_param3 reads values[2]. Slot 0 is not set
    // here and gives its default of 50.
    info.property.values[2] = 42;
    ScriptStrokeCount = 7;
    // A region is left, top, width and height. An empty shape gives 0 0 -1 -1 and a single point
    // gives width and height 0, so the two can be told apart. Moved by (1, 1), the points (1, 2)
    // and (5, -2) become (2, 3) and (6, -1), hence 2 -1 4 4. For a path the control points count,
    // not the curve: y from -2 to 5 gives a height of 7.
    const struct {
        // Rotated values are scaled by 1e6 and rounded, because math.pi / 2 is not exact and
        // leaves a tiny remainder where 0 is expected.
        const char* body;
        // bs_forebg mixes the two colours by its argument, 1 for the foreground and 0 for the
        // background. With a white background it gives 254 where bs_bg gives 255; 2 is held to 1
        // and a NaN counts as 0. bs_atan takes x first, so (0, 1) gives pi / 2. bs_debug adds no
        // line for a table.
        const char* out;
    } cases[] = {
        { "out(bs_param3(), bs_param1())", "42 50" },
        { "out(bs_canvas_width(), bs_canvas_height(), bs_canvas_dpi())", "1 1 600" },
        { "out(bs_width(), bs_width_max(), bs_width_min(), bs_opaque())", "1 1 0.5 1" },
        { "out(bs_count())", "7" },
        { "out(bs_base())", "-1 -1" },
        { "out(bs_dir())", "0.6 0.8" },
        { "out(bs_normal())", "-0.8 0.6" },
        { "out(bs_distance(3, 4), bs_distance(100, 3, 4), bs_distance(3))", "5 5 3" },
        { "out(bs_grand(5, 0))", "5" },
        { "out(bs_atan(1, 0), bs_atan(0, 1), bs_atan(0, 0), bs_atan(0, -1))", "0 1.5707963267949 0 -1.5707963267949" },
        { "local x, y = bs_rotate(1, 0, math.pi / 2) out(math.floor(x * 1e6 + 0.5), y)", "0 1" },
        { "out(bs_fore())", "0 0 0" },
        { "out(bs_bg())", "255 255 255" },
        { "out(bs_forebg(1))", "0 0 0" },
        { "out(bs_forebg(0))", "254 254 254" },
        { "out(bs_forebg(0.5))", "127 127 127" },
        { "out(bs_forebg(0 / 0))", "254 254 254" },
        { "out(bs_forebg(2))", "0 0 0" },
        { "out(bs_polygon_region())", "0 0 -1 -1" },
        { "bs_polygon(3, 4) out(bs_polygon_region())", "3 4 0 0" },
        { "bs_polygon(1, 2) bs_polygon(5, -2) bs_polygon_move(1, 1) out(bs_polygon_region())", "2 -1 4 4" },
        { "bs_polygon(0, 0) bs_polygon(4, 0) bs_polygon(4, 2) bs_polygon(0, 2) bs_polygon_move_center() "
          "out(bs_polygon_region())",
            "-2 -1 4 2" },
        { "bs_polygon(1, 1) bs_polygon_mul(2, 3) out(bs_polygon_region())", "2 3 0 0" },
        { "bs_polygon(1, 0) bs_polygon_rotate(math.pi / 2) local x, y = bs_polygon_region() "
          "out(math.floor(x * 1e6 + 0.5), y)",
            "0 1" },
        { "bs_polygon(1, 1) bs_polygon_clear() out(bs_polygon_region())", "0 0 -1 -1" },
        { "out(bs_bezier_region())", "0 0 -1 -1" },
        { "bs_bezier_begin(0, 0) bs_bezier_c(1, 5, 3, -2, 4, 1) out(bs_bezier_region())", "0 -2 4 7" },
        { "bs_bezier_begin(0, 0) bs_bezier_v(2, 6, 4, 0) out(bs_bezier_region())", "0 0 4 6" },
        { "bs_bezier_begin(0, 0) bs_bezier_y(2, -6, 4, 0) out(bs_bezier_region())", "0 -6 4 6" },
        { "bs_bezier_begin(1, 1) bs_bezier_l(3, 5) bs_bezier_move(1, 1) out(bs_bezier_region())", "2 2 2 4" },
        { "bs_bezier_begin(1, 1) bs_bezier_l(3, 5) bs_bezier_mul(2, -1) out(bs_bezier_region())", "2 -5 4 4" },
        { "bs_bezier_begin(0, 0) bs_bezier_l(4, 2) bs_bezier_move_center() out(bs_bezier_region())", "-2 -1 4 2" },
        { "bs_bezier_begin(0, 0) bs_bezier_l(1, 1) bs_bezier_m(10, 10) out(bs_bezier_region())", "0 0 10 10" },
        { "bs_bezier_begin(1, 0) bs_bezier_l(1, 0) bs_bezier_rotate(math.pi) local x = bs_bezier_region() "
          "out(math.floor(x + 0.5))",
            "-1" },
        { "bs_bezier_begin(0, 0) bs_bezier_l(1, 1) bs_bezier_clear() out(bs_bezier_region())", "0 0 -1 -1" },
        { "bs_debug(3) bs_debug({}) bs_debug('x')", "3\r\nx" },
        { "bs_debug()", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Points stay on the brush from call to call, so those left by one row would widen the
        // region of the next.
        brush.polygon.clear();
        brush.path.Clear();
        EXPECT_EQ(Run(c.body), c.out);
    }
    ScriptStrokeCount = 0;
}

uint32_t FixedClock()
{
    return 123456;
}

TEST_F(ScriptFunctionTest, TimeAndBasePoint)
{
    SetTickSource(FixedClock);
    EXPECT_EQ(Run("out(bs_ms())"), "123456");
    test::RestoreTestClock();
    // Run opens and calls in one go; here the two are split to set the base point in between. The
    // offset is subtracted from it: 10 - 3 is 7 and -1 - 4 is -5.
    Load("out(bs_base())");
    brush.baseX = 10.0;
    brush.baseY = -1.0;
    brush.baseOffsetX = 3;
    brush.baseOffsetY = 4;
    ASSERT_TRUE(brush.CallScriptMain(0, 0, 1));
    EXPECT_STREQ(brush.debugText.GetData(), "7 -5\r\n");
}

// Integers round to nearest (ties to even) and are held to 32 bits; a
// missing argument reads 0, never what lies below the function's stack.
TEST_F(ScriptFunctionTest, IntegerArgumentsRoundAndMissingOnesReadZero)
{
    AttachLayer();
    // Arguments are taken from the end: (200, 255) is blue 200 and alpha 255 with x, y, red and
    // green read as 0, and a call with ten arguments uses its last six. Colours keep their low
    // byte, so 256 + 10 gives 10 (0a) and -1 gives 255 (ff). A NaN coordinate reads as 0.
    const struct {
        const char* body;
        int x, y;
        uint32_t pixel;
    } cases[] = {
        { "bs_pixel_set(2.5, 3.5, 0, 0, 0, 255)", 2, 4, 0xff000000u },
        { "bs_pixel_set(0.5, 1.5, 0, 0, 0, 255)", 0, 2, 0xff000000u },
        { "bs_pixel_set(0 / 0, 1, 0, 0, 0, 255)", 0, 1, 0xff000000u },
        { "bs_pixel_set('3', '4', 0, 0, 0, 255)", 3, 4, 0xff000000u },
        { "bs_pixel_set(5, 5, 256 + 10, -1, 2.4, 255)", 5, 5, 0xff0aff02u },
        { "bs_pixel_set(200, 255)", 0, 0, 0xff0000c8u },
        { "bs_pixel_set(1e20, -1e20, 0, 0, 0, 255) bs_pixel_set(9, 9, 9, 9, 9, 9, 0, 0, 0, 255)", 9, 9, 0xff000000u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        layer.FreeTiles();
        EXPECT_EQ(Run(c.body), "");
        EXPECT_EQ(layer.GetPixel(c.x, c.y), c.pixel);
    }
}

TEST_F(ScriptFunctionTest, PixelReadsFollowTheTargetDepth)
{
    AttachLayer();
    layer.SetPixel(4, 5, 0x80102030u);
    EXPECT_EQ(Run("out(bs_pixel_get(4, 5)) out(bs_pixel_get_alpha(4, 5))"), "16 32 48 128\r\n128");
    CImageTile8 grey;
    grey.Resize(16, 16);
    // With this 8-bit target the script reads 255 in all four channels, at (1, 1) as well as
    // outside the image at (-1, 99).
    brush.SetTarget8(nullptr, &grey, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Run("out(bs_pixel_get(1, 1)) out(bs_pixel_get(-1, 99))"), "255 255 255 255\r\n255 255 255 255");
    // Takes the address of grey off the brush, which outlives that local. Without a target the
    // reads give 0.
    brush.ClearTargets();
    EXPECT_EQ(Run("out(bs_pixel_get(1, 1)) out(bs_pixel_get_alpha(1, 1))"), "0 0 0 0\r\n0");
}

// What scripts build outside the Lua allocator is capped, and kept across
// calls of main.
TEST_F(ScriptFunctionTest, BuiltShapesAndDebugTextAreCapped)
{
    // 120,000 lines of ten characters and a line break would come to 1,440,000 characters. What
    // goes past a cap is dropped quietly: the call still returns true.
    Load("for i = 1, 70000 do bs_polygon(i, i) bs_bezier_l(i, i) end\n"
         "for i = 1, 120000 do bs_debug('0123456789') end");
    ASSERT_TRUE(brush.CallScriptMain(0, 0, 1));
    EXPECT_EQ(brush.polygon.size(), kScriptPolygonCap);
    EXPECT_EQ(brush.path.GetSegmentCount(), kScriptPathSegmentCap);
    EXPECT_LE(brush.debugText.GetLength(), kScriptDebugTextCap);
    EXPECT_GT(brush.debugText.GetLength(), kScriptDebugTextCap - 12);
    ASSERT_TRUE(brush.CallScriptMain(0, 0, 1));
    EXPECT_EQ(brush.polygon.size(), kScriptPolygonCap);
}

} // namespace
} // namespace kiln

namespace kiln {
namespace {

bool SameImages(const CImageTile32& a, const CImageTile32& b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

int CountInk(const CImageTile32& a)
{
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            n += a.GetPixel(x, y) != 0;
    return n;
}

// The fills draw exactly what the brush's own operations draw.
class ScriptFillTest : public ScriptFunctionTest {
protected:
    void SetUp() override
    {
        ScriptFunctionTest::SetUp();
        // The base fixture makes the layer 32 by 32, so it is enlarged after that SetUp. Both
        // brushes need the same antiAlias, or edge pixels would differ between the two images.
        layer.Resize(300, 300);
        expected.Resize(300, 300);
        AttachLayer();
        reference.SetTarget32(nullptr, &expected, nullptr, nullptr, nullptr, nullptr, nullptr);
        reference.antiAlias = brush.antiAlias;
    }

    CImageTile32 expected;
    CMangaBrush reference;
};

TEST_F(ScriptFillTest, SmallCirclesAreDabsOthersPolygons)
{
    // A circle 150 wide is drawn as a round dab of radius 75, one 200 wide as a polygon, and so is
    // an ellipse of 120 by 60. The disc's area is about 17,671, so the check for more than 17,000
    // inked pixels rules out two images that agree by being empty.
    EXPECT_EQ(Run("bs_ellipse(150, 150, 150, 150, 1.0, 0, 0, 255, 200)"), "");
    reference.StampRoundDab(150, 150, 75, 0xff0000ffu, 200, true, 1.0);
    EXPECT_TRUE(SameImages(layer, expected));
    EXPECT_GT(CountInk(layer), 17000);

    layer.FreeTiles();
    expected.FreeTiles();
    EXPECT_EQ(Run("bs_ellipse(150, 150, 200, 200, 0, 0, 0, 255, 200)"), "");
    CShape ellipse;
    ellipse.SetEllipse(150, 150, 200, 200, 0);
    EXPECT_EQ(ellipse.points.size(), 78u);
    reference.FillPolygon(ellipse.points, 0xff0000ffu, 200);
    EXPECT_TRUE(SameImages(layer, expected));

    layer.FreeTiles();
    expected.FreeTiles();
    EXPECT_EQ(Run("bs_ellipse(150, 150, 120, 60, 0.5, 255, 0, 0, 255)"), "");
    ellipse.SetEllipse(150, 150, 120, 60, 0.5);
    reference.FillPolygon(ellipse.points, 0xffff0000u, 255);
    EXPECT_TRUE(SameImages(layer, expected));
}

TEST_F(ScriptFillTest, RectangleAndPolygon)
{
    EXPECT_EQ(Run("bs_rect(10, 20, 30, 40, 0, 128, 0, 255)"), "");
    reference.FillRect(10, 20, 30, 40, 0xff008000u, 255);
    EXPECT_TRUE(SameImages(layer, expected));
    EXPECT_EQ(CountInk(layer), 1200);

    layer.FreeTiles();
    expected.FreeTiles();
    EXPECT_EQ(Run("bs_polygon(10, 10) bs_polygon(200, 30) bs_polygon(60, 250) bs_fill(0, 0, 0, 255) "
                  "out(bs_polygon_region())"),
        "0 0 -1 -1");
    reference.FillPolygon({ { 10, 10 }, { 200, 30 }, { 60, 250 } }, 0xff000000u, 255);
    EXPECT_TRUE(SameImages(layer, expected));
}

TEST_F(ScriptFillTest, TwoPointsDrawNothingAndClearBoth)
{
    // Two points enclose no area, and neither does a single line. The fill still uses up both
    // shapes, so nothing is left over for the next one.
    EXPECT_EQ(Run("bs_polygon(10, 10) bs_polygon(200, 200) bs_bezier_begin(5, 5) bs_bezier_l(100, 5) "
                  "bs_fill(0, 0, 0, 255) out(bs_polygon_region()) out(bs_bezier_region())"),
        "0 0 -1 -1\r\n0 0 -1 -1");
    EXPECT_EQ(CountInk(layer), 0);
}

TEST_F(ScriptFillTest, PathsFillAsOnePolygonOrAsContours)
{
    // One closed square path: a polygon.
    const char* square = "bs_bezier_begin(20, 20) bs_bezier_l(120, 20) bs_bezier_l(120, 120) bs_bezier_l(20, 120) ";
    // The path has three lines and none back to the start; the fill closes it, which makes it
    // equal to the four-point polygon.
    EXPECT_EQ(Run(std::string(square) + "bs_fill(0, 0, 0, 255) out(bs_bezier_region())"), "0 0 -1 -1");
    const PointList outer { { 20, 20 }, { 120, 20 }, { 120, 120 }, { 20, 120 } };
    reference.FillPolygon(outer, 0xff000000u, 255);
    EXPECT_TRUE(SameImages(layer, expected));

    // A second sub-path inside the first: even-odd leaves a hole.
    layer.FreeTiles();
    EXPECT_EQ(Run(std::string(square)
                  + "bs_bezier_m(50, 50) bs_bezier_l(90, 50) bs_bezier_l(90, 90) "
                    "bs_bezier_l(50, 90) bs_fill(0, 0, 0, 255)"),
        "");
    // (30, 30) lies inside the outer square alone. (70, 70) lies inside both, and two is even, so
    // it stays blank.
    EXPECT_EQ(layer.GetPixel(30, 30), 0xff000000u);
    EXPECT_EQ(layer.GetPixel(70, 70), 0u);
}

TEST_F(ScriptFillTest, PathTooLongToFlattenIsDropped)
{
    // x jumps between 0 and 1e7, so the hundred lines add up to about 1e9 in length. The fill
    // gives the path up without an error, and main goes on to report an empty region.
    EXPECT_EQ(Run("bs_bezier_begin(0, 0) for i = 1, 100 do bs_bezier_l(1e7 * (i % 2), 1e7) end "
                  "bs_fill(0, 0, 0, 255) out(bs_bezier_region())"),
        "0 0 -1 -1");
    EXPECT_EQ(CountInk(layer), 0);
}

} // namespace
} // namespace kiln
