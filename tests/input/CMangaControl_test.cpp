/*
 * The tests cover two things: a control that holds colours, brushes and a live stroke, and a small
 * record that says which tool is active. The record pairs a kind with a sub-mode kept for each
 * kind; choosing a tool button sets the kind, and the predicates answer from the pair. The two
 * meet in LoadStrokeBrush, which reads the record to decide which brush the live stroke points at.
 */
#include "toolstate/CMangaControl.h"

#include "toolstate/TMangaToolMode.h"

#include <cstring>

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(CMangaControl, DefaultsPointTheLiveStrokeAtTheDefaultBrush)
{
    CMangaControl control;
    EXPECT_EQ(control.GetBrushInfo(), &control.defaultBrush);
    // Addresses are compared, not contents: the stroke points at a brush inside the control
    // itself, so that pointer is good only while the control lives.
    EXPECT_EQ(control.stroke.GetBrushInfo(), &control.defaultBrush);
    EXPECT_EQ(control.eraserBrush.minR, 0.0);
    EXPECT_EQ(control.stampBrush.size, 30.0);
    EXPECT_EQ(control.defaultBrush.size, 10.0);
    EXPECT_EQ(control.GetForeColor(), 0xFF000000u);
    EXPECT_EQ(control.GetBackColor(), 0xFFFFFFFFu);
    EXPECT_EQ(control.fillAlpha, 255);
    EXPECT_EQ(control.gradFill, 1);
    EXPECT_TRUE(control.bucketProtect);

    CBrushInfo other;
    control.SetBrushInfo(&other);
    EXPECT_EQ(control.GetBrushInfo(), &other);
}

TEST(CMangaControl, LiveStrokeTakesTheBrushOfTheTool)
{
    CMangaControl control;
    CBrushInfo chosen;
    control.SetBrushInfo(&chosen);
    TMangaToolMode mode;
    // The rows share one control and one mode, so their order counts. The last row follows one
    // that left the eraser brush in the stroke and keeps the eraser sub-mode, so it passes only if
    // the kind is checked and the brush is loaded again.
    const struct {
        uint8_t kind, brushMode;
        const CBrushInfo* expected;
    } cases[] = {
        { TMangaToolMode::kBrush, kBrushSub, &chosen },
        { TMangaToolMode::kBrush, kDotPenSub, &chosen },
        { TMangaToolMode::kBrush, kStampSub, &control.stampBrush },
        { TMangaToolMode::kBrush, kEraserSub, &control.eraserBrush },
        // Another kind keeps the brush tool's sub-mode: the current brush.
        { TMangaToolMode::kSelect, kEraserSub, &chosen },
    };
    for (const auto& c : cases) {
        mode.kind = c.kind;
        mode.brushMode = c.brushMode;
        control.LoadStrokeBrush(mode);
        // The braces turn the uint8_t values into int; streamed as they are, they would print as
        // characters.
        EXPECT_EQ(control.stroke.GetBrushInfo(), c.expected) << int { c.kind } << " " << int { c.brushMode };
    }
}

TEST(CMangaControl, ForegroundIsAlwaysOpaqueAndColoursSwapAndReset)
{
    CMangaControl control;
    control.SetForeColor(0x00123456u);
    EXPECT_EQ(control.GetForeColor(), 0xFF123456u);
    // Written straight to the field, so the alpha of 0x80 is still there when the swap moves this
    // colour to the front.
    control.backColor = 0x80ABCDEFu;
    // A background that came in translucent comes out opaque in front.
    control.SwapColors();
    EXPECT_EQ(control.GetForeColor(), 0xFFABCDEFu);
    EXPECT_EQ(control.GetBackColor(), 0xFF123456u);
    control.ResetColors();
    EXPECT_EQ(control.GetForeColor(), 0xFF000000u);
    EXPECT_EQ(control.GetBackColor(), 0xFFFFFFFFu);
}

TEST(CMangaControl, DarknessAveragesTheChannelsWithIntegerDivision)
{
    struct Case {
        uint32_t colour;
        uint8_t darkness;
        uint8_t dark;
    };
    // The expected darkness is 255 minus the truncated channel average. For 0xFFFF0001 that is
    // (255 + 0 + 1) / 3 = 85, then 255 - 85 = 170; averaging the inverted channels would truncate
    // to 169. The first two rows sit on either side of the limit: 127 is not dark, 128 is.
    const Case cases[] = {
        { 0xFF808080u, 127, 0 },
        { 0xFF7F7F7Fu, 128, 1 },
        { 0xFFFF0001u, 170, 1 },
        { 0xFF000000u, 255, 1 },
        { 0xFFFFFFFFu, 0, 0 },
    };
    for (const Case& c : cases) {
        CMangaControl control;
        control.SetForeColor(c.colour);
        control.backColor = c.colour;
        EXPECT_EQ(control.GetForeDarkness(), c.darkness) << std::hex << c.colour;
        EXPECT_EQ(control.GetBackDarkness(), c.darkness) << std::hex << c.colour;
        EXPECT_EQ(control.IsForeDark(), c.dark) << std::hex << c.colour;
    }
}

TEST(TMangaToolMode, ClearedRecordIsTheBrushAndEditsTheLayer)
{
    TMangaToolMode mode;
    mode.viewMode = 3;
    mode.Clear();
    EXPECT_TRUE(mode.EditsLayer());
    EXPECT_FALSE(mode.IsClickShape());
    EXPECT_FALSE(mode.IsDragShape());
    // An id of 0 must not match by default: the kind has to be the command kind as well.
    EXPECT_FALSE(mode.IsCommand(0));
    const bool answers[] = { mode.IsFillRect(), mode.IsFillEllipse(), mode.IsFillPolygon(), mode.IsFillLine(),
        mode.IsFillFrame(), mode.IsBucket(), mode.IsFillRectFrame(), mode.IsGradation(), mode.IsKind2Sub1(),
        mode.IsTextTool(), mode.IsPathVertex(), mode.IsPathAddVertex(), mode.IsPathDeleteVertex(), mode.IsPathDeform(),
        mode.IsPathWidth(), mode.IsSelectRect(), mode.IsSelectEllipse(), mode.IsSelectPolygon(), mode.IsSelectLasso(),
        mode.IsSelectWand(), mode.IsSelectRange(), mode.IsSelectPen(), mode.IsSelectEraser(), mode.IsMove(),
        mode.IsRotateLayer(), mode.IsHand(), mode.IsRotateView(), mode.IsEyedropper(), mode.IsZoomIn(),
        mode.IsZoomOut(), mode.IsRuler() };
    // Rectangle fill, for one, is sub-mode 0 of its kind, so a predicate that looked at the
    // sub-mode without the kind could answer true for a cleared record.
    for (bool answer : answers)
        EXPECT_FALSE(answer);
}

TEST(TMangaToolMode, EveryButtonAnswersItsOwnPredicate)
{
    using P = bool (TMangaToolMode::*)() const;
    // Button 11 (object) keeps the remembered sub-mode, here 0.
    const P predicates[kToolButtonCount] = { nullptr, nullptr, nullptr, nullptr, &TMangaToolMode::IsFillRect,
        &TMangaToolMode::IsFillEllipse, &TMangaToolMode::IsFillPolygon, &TMangaToolMode::IsFillLine,
        &TMangaToolMode::IsFillFrame, &TMangaToolMode::IsFillRectFrame, &TMangaToolMode::IsTextTool,
        &TMangaToolMode::IsPathVertex, &TMangaToolMode::IsBucket, &TMangaToolMode::IsGradation, &TMangaToolMode::IsMove,
        &TMangaToolMode::IsRotateLayer, &TMangaToolMode::IsSelectRect, &TMangaToolMode::IsSelectEllipse,
        &TMangaToolMode::IsSelectPolygon, &TMangaToolMode::IsSelectLasso, &TMangaToolMode::IsSelectWand,
        &TMangaToolMode::IsSelectRange, &TMangaToolMode::IsSelectPen, &TMangaToolMode::IsSelectEraser,
        &TMangaToolMode::IsEyedropper, &TMangaToolMode::IsRuler, &TMangaToolMode::IsHand, &TMangaToolMode::IsRotateView,
        &TMangaToolMode::IsZoomIn, &TMangaToolMode::IsZoomOut };
    // Indexed by button, and not in sub-mode order: button 1, the eraser, is sub-mode 3.
    const uint8_t brushModes[4] = { 0, 3, 1, 2 };
    for (int32_t b = 0; b < kToolButtonCount; ++b) {
        // A fresh record for each button, so a predicate cannot hold because of an earlier choice.
        TMangaToolMode mode;
        ASSERT_TRUE(mode.SelectToolButton(b));
        if (b < 4) {
            EXPECT_EQ(mode.kind, TMangaToolMode::kBrush);
            EXPECT_EQ(mode.brushMode, brushModes[b]);
        } else {
            // The first four table entries are null and must not be called through; the branch
            // above checks those buttons by kind and sub-mode instead.
            EXPECT_TRUE((mode.*predicates[b])()) << kToolButtons[static_cast<size_t>(b)].action;
        }
        const bool edits = mode.kind != TMangaToolMode::kSelect && mode.kind != TMangaToolMode::kView;
        EXPECT_EQ(mode.EditsLayer(), edits) << b;
    }
    TMangaToolMode mode;
    // The table has 30 buttons, so 0 to 29 are valid and these two are the nearest values outside.
    EXPECT_FALSE(mode.SelectToolButton(30));
    EXPECT_FALSE(mode.SelectToolButton(-1));
    EXPECT_STREQ(kToolButtons[19].action, "ToolSelectRope");
}

// Buttons with a fixed sub-mode overwrite the one their kind remembered, while button 11 brings
// its kind back as it was left. So fillMode stays 1 while the object tool is active, goes to 0
// with button 4, and the object's sub-mode 3 survives that detour.
TEST(TMangaToolMode, EachKindRemembersItsSubMode)
{
    TMangaToolMode mode;
    mode.SelectToolButton(1); // eraser
    mode.SelectToolButton(4); // rectangle fill
    EXPECT_EQ(mode.brushMode, 3);
    mode.SelectToolButton(5); // ellipse fill
    mode.SelectToolButton(11); // object
    EXPECT_EQ(mode.fillMode, 1);
    // Changes the sub-mode of the active kind, here the object tool, and no other.
    mode.SetSubMode(3);
    EXPECT_TRUE(mode.IsPathDeform());
    mode.SelectToolButton(4);
    EXPECT_EQ(mode.fillMode, 0);
    mode.SelectToolButton(11);
    EXPECT_TRUE(mode.IsPathDeform());

    TMangaToolMode command;
    command.kind = TMangaToolMode::kCommand;
    command.commandId = 7;
    const TMangaToolMode before = command;
    command.SetSubMode(4);
    // The command kind has no sub-mode to set. Comparing the whole record shows that the call did
    // not write into another kind's sub-mode either.
    EXPECT_EQ(std::memcmp(&before, &command, sizeof command), 0);
    EXPECT_TRUE(command.IsCommand(7));
    EXPECT_FALSE(command.IsCommand(8));
    EXPECT_FALSE(command.EditsLayer());
    TMangaToolMode copy;
    copy.Assign(command);
    EXPECT_TRUE(copy.IsCommand(7));
}

TEST(TMangaToolMode, ShapeGroups)
{
    struct Case {
        int32_t button;
        bool click;
        bool drag;
    };
    // Rectangles and ellipses are dragged out, for fills and selections alike; polygons, the line
    // fill and the frame fill are clicked. Buttons 9, 12 and 19 belong to neither group, so one
    // answer cannot be taken as the opposite of the other.
    const Case cases[] = { { 4, false, true }, { 5, false, true }, { 6, true, false }, { 7, true, false },
        { 8, true, false }, { 9, false, false }, { 12, false, false }, { 16, false, true }, { 17, false, true },
        { 18, true, false }, { 19, false, false } };
    for (const Case& c : cases) {
        TMangaToolMode mode;
        mode.SelectToolButton(c.button);
        EXPECT_EQ(mode.IsClickShape(), c.click) << c.button;
        EXPECT_EQ(mode.IsDragShape(), c.drag) << c.button;
    }
}

} // namespace
} // namespace kiln
