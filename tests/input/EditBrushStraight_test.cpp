/*
 * Checks two commands that draw with the brush of a handler: EditBrushStraight, which inks a line
 * on a raster layer, and EditAddBrushStroke, which adds a stroke object to a vector layer. Each
 * test builds a LinePage, runs a command through its handler, then looks at the undo count, the
 * pixels or objects, and the live stroke that the line borrows. Refused runs must leave the layer
 * and the history as they were, also when pixel buffers run out half way.
 */
#include "commands/EditBrushStraight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brush/CBrushInfo.h"
#include "commands/CommandPage.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "image/CImageBase.h"
#include "image/PixelBufferCounts.h"
#include "input/CMangaEvent.h"
#include "toolstate/CMangaControl.h"
#include "util/FirstRefusal.h"

namespace kiln {
namespace {

// The line draws with the live stroke of a document window's handler.
struct LinePage : CommandPage {
    // Declared before the handler, which is attached to it, so that it is built first and
    // destroyed last.
    CMangaControl tools;
    CMangaEvent handler;
    LinePage()
        : CommandPage(400, 120, TLayerKind::Bits32)
    {
        // The view and undo history come from the CommandPage base, which is already built at this
        // point. The brush size is set here because later checks rely on it, such as the line
        // width of 9.
        handler.Attach(&view, nullptr, &undo, &tools, nullptr, nullptr);
        tools.defaultBrush.size = 9.0;
    }
    // Inked means any alpha at all in the top byte, so a faint soft edge counts and the colour
    // does not matter.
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
    page.Layer().prop.ofsx = 100;
    // A value for the command to give back: it draws with this same live stroke, which must end
    // with its old window and no points.
    page.tools.stroke.window = 8;
    const std::vector<uint32_t> before = page.Row(10);
    EditBrushStraight(page.handler, 150, 10, 250, 10);

    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Brush (Straight)");
    EXPECT_EQ(page.tools.stroke.window, 8);
    EXPECT_TRUE(page.tools.stroke.points.empty());
    // Layer x 50..150, as wide as the brush at full pressure.
    const double radius = page.tools.defaultBrush.PressureRadius(1.0);
    // Cut down to whole pixels. The outside checks add 2 to it, which leaves room for the lost
    // fraction and a soft edge; the inside check stays at about half of it.
    const auto reach = static_cast<int32_t>(radius);
    EXPECT_TRUE(page.Inked(50, 10));
    EXPECT_TRUE(page.Inked(100, 10));
    EXPECT_TRUE(page.Inked(150, 10));
    EXPECT_FALSE(page.Inked(50 - reach - 2, 10));
    EXPECT_FALSE(page.Inked(150 + reach + 2, 10));
    EXPECT_TRUE(page.Inked(100, 10 + reach / 2 - 1));
    EXPECT_FALSE(page.Inked(100, 10 + reach + 2));
    EXPECT_FALSE(page.Inked(250, 10)) << "page x, not layer x";
    // The dirty area is in page coordinates: layer x 100 plus the offset of 100 is page x 200,
    // which lies outside the layer's own 50..150.
    EXPECT_TRUE(page.doc.dirtyRect.Contains(200, 10));

    SilentUndoDisplay display;
    ExecuteUndoRedo(0, page.doc, page.undo, display);
    EXPECT_EQ(page.Row(10), before);
}

// A layer moved by unequal amounts takes a down stroke through both of its
// offsets: page (150, 20)..(150, 90) is layer x 113, rows 32..102.
TEST(EditBrushStraight, AMovedLayerTakesTheLineThroughEachAxisOwnOffset)
{
    LinePage page;
    // Offsets that differ in size and sign show a mix-up of the axes: page x 150 less 37 is 113,
    // while taking off the -12 meant for y would give 162.
    page.Layer().prop.ofsx = 37;
    page.Layer().prop.ofsy = -12;
    EditBrushStraight(page.handler, 150, 20, 150, 90);
    ASSERT_EQ(page.undo.GetCount(), 1);
    const auto reach = static_cast<int32_t>(page.tools.defaultBrush.PressureRadius(1.0));
    // Rows 33 and 101 are one inside the two ends at 32 and 102, so the line is checked along its
    // whole length.
    EXPECT_TRUE(page.Inked(113, 33));
    EXPECT_TRUE(page.Inked(113, 67));
    EXPECT_TRUE(page.Inked(113, 101));
    EXPECT_FALSE(page.Inked(113, 32 - reach - 2));
    EXPECT_FALSE(page.Inked(113 + reach + 2, 67));
    EXPECT_FALSE(page.Inked(150, 67)) << "page x, not layer x";
}

// Two ways for a layer to refuse the line: a hidden raster layer and an active vector layer. Both
// must leave no undo step, and the stroke's window of 5 must survive.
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

// The stroke maker as the vector objects will take it.
std::vector<CStrokePoint> Path()
{
    // A new vector on each call, since EditAddBrushStroke empties the one it is given. The three
    // pressures differ so that a swapped or dropped one shows.
    return { { 30.5, 12, 0.25 }, { 90, 40, 1.0 }, { 170, 35.5, 0.5 } };
}

// A program brush whose script ran out of a stroke's budget draws no line
// until it is chosen again. (Without a script host its line is the red
// crosses of a missing script.)
TEST(EditBrushStraight, AStoppedScriptBrushDrawsNoLineUntilChosenAgain)
{
    LinePage page;
    page.tools.defaultBrush.SetProgramType();
    page.tools.StopBrushScript(page.tools.defaultBrush);
    EditBrushStraight(page.handler, 150, 10, 250, 10);
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_FALSE(page.Inked(150, 10));

    // Choosing the very same brush again is enough to lift the stop; nothing about the brush
    // itself has changed.
    page.tools.SetBrushInfo(&page.tools.defaultBrush);
    EditBrushStraight(page.handler, 150, 10, 250, 10);
    EXPECT_EQ(page.undo.GetCount(), 1);
    EXPECT_TRUE(page.Inked(150, 10));
}

TEST(EditAddBrushStroke, NumberedStrokeObjectsOfTheBrushOneStepEach)
{
    LinePage page;
    page.doc.InsertLayer(1, TLayerKind::Vector);
    page.doc.SetActiveLayer(1);
    // Set so that the checks below can tell that the object takes its look from the brush and tool
    // state, while colour and alpha come from the call.
    page.tools.defaultBrush.minR = 0.3;
    page.tools.defaultBrush.pressWidth = false;
    page.tools.brushAA = false;
    for (int n = 1; n <= 2; ++n) {
        std::vector<CStrokePoint> path = Path();
        EditAddBrushStroke(page.handler, path, 0xFF2040A0u, 127);
        EXPECT_TRUE(path.empty());
        ASSERT_EQ(page.undo.GetCount(), n);
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Add (Brush)");
        // Names count from 1 and indices from 0, so the object called "1 笔画" is at index 0 and the
        // second one lands after it.
        const CMangaVector* object = page.doc.GetVector(1, n - 1);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->prop.name, std::to_string(n) + " 笔画");
        EXPECT_EQ(object->prop.kind, TMangaVectorKind::Stroke);
        EXPECT_EQ(object->prop.lineWidth, 9);
        EXPECT_EQ(object->prop.minWidthRatio, 0.3);
        EXPECT_FALSE(object->prop.pressureWidth);
        EXPECT_EQ(object->prop.color, 0xFF2040A0u);
        EXPECT_EQ(object->prop.alpha, 127);
        EXPECT_FALSE(object->prop.aa);
        ASSERT_EQ(object->strokePoints.size(), 3u);
        EXPECT_EQ(object->strokePoints[0].x, 30.5);
        EXPECT_EQ(object->strokePoints[0].y, 12);
        EXPECT_EQ(object->strokePoints[2].y, 35.5);
        EXPECT_EQ(object->strokePoints[0].pressure, 0.25);
        EXPECT_EQ(object->strokePoints[2].pressure, 0.5);
    }
}

TEST(EditAddBrushStroke, RasterHiddenAndBusyLayersGetNoObject)
{
    const struct {
        const char* what;
        bool vector, hidden, busy;
    } cases[] = {
        { "raster layer", false, false, false },
        { "hidden vector layer", true, true, false },
        { "busy engine", true, false, true },
    };
    for (const auto& c : cases) {
        LinePage page;
        if (c.vector) {
            page.doc.InsertLayer(1, TLayerKind::Vector);
            page.doc.SetActiveLayer(1);
        }
        page.Layer().prop.visible = !c.hidden;
        page.system.busy = c.busy;
        std::vector<CStrokePoint> path = Path();
        EditAddBrushStroke(page.handler, path, 0xFF000000u, 255);
        EXPECT_EQ(page.undo.GetCount(), 0) << c.what;
        EXPECT_EQ(page.Layer().vectorCount, 0) << c.what;
        // Busy keeps the points for the caller; the others empty them.
        EXPECT_EQ(path.size(), c.busy ? 3u : 0u) << c.what;
        // The engine is no longer busy by the time the page is torn down at the end of this pass.
        page.system.busy = false;
    }
}

// A line across many tiles that memory refuses a tile is drawn whole or
// taken back whole (the layer and the history as before), and no buffer is
// asked for after the first refused.
TEST(EditBrushStraight, ALineMemoryRefusesLeavesTheLayerAsItWas)
{
    const auto drawLine = [](LinePage& page) { EditBrushStraight(page.handler, 7, 30, 393, 95); };
    const auto layerOf = [](LinePage& page) {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 120; ++y) {
            const std::vector<uint32_t> row = page.Row(y);
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
        return pixels;
    };
    // A first run without a limit measures how many buffers the line asks for and what the
    // finished layer looks like. The runs below are then given fewer buffers and compared with it.
    int64_t buffers = 0;
    std::vector<uint32_t> drawn;
    {
        LinePage page;
        // A half-transparent pixel in the path of the line, which is at about y 63 for x 201.
        // Taking the line back has to restore old content there, not just clear it.
        page.Layer().pixels32.SetPixel(201, 61, 0x80402010u);
        const int64_t attempts = PixelBufferAttempts();
        drawLine(page);
        buffers = PixelBufferAttempts() - attempts;
        ASSERT_EQ(page.undo.GetCount(), 1);
        drawn = layerOf(page);
    }
    // With more than two buffers the three grants below differ: 3 would give 0, 1 and 2, while 2
    // would give 0, 1 and 1.
    ASSERT_GT(buffers, 2);
    for (const int64_t granted : { int64_t { 0 }, buffers / 2, buffers - 1 }) {
        SCOPED_TRACE(granted);
        LinePage page;
        page.Layer().pixels32.SetPixel(201, 61, 0x80402010u);
        const std::vector<uint32_t> before = layerOf(page);
        const int64_t failures = CImageBase::AllocationFailures();
        const int64_t attempts = PixelBufferAttempts();
        // Set only after the page, its first pixel and the copy of the layer are ready, so that
        // the limit falls on the line alone. It is lifted again before the checks read anything.
        SetPixelBufferCountLimit(granted);
        drawLine(page);
        SetPixelBufferCountLimit(-1);
        // Proves that the limit was really hit; otherwise the pass would say nothing about running
        // out.
        ASSERT_NE(CImageBase::AllocationFailures(), failures) << "the line ran out";
        // The last buffers may be the view's levels of a line already
        // whole; never is a part of it recorded.
        const bool whole = page.undo.GetCount() == 1;
        EXPECT_EQ(layerOf(page), whole ? drawn : before);
        if (granted == 0) {
            EXPECT_FALSE(whole);
        }
        // The buffers granted plus the one attempt that was refused; a higher count would mean
        // that drawing went on asking.
        EXPECT_LE(PixelBufferAttempts() - attempts, granted + 1);
        // The refusal must not stay noted after the command, where it could be taken for a failure
        // of later work.
        EXPECT_FALSE(BufferRefusedInScope());
    }
}

} // namespace
} // namespace kiln
