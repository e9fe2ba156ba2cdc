/*
 * Checks the status-line texts that the event handler builds: the position, range, ruler, colour,
 * move and layer-pick read-outs and the hint beside them. The tests put state straight into the
 * tool, control, layer, view or handler, call an update or show method, and compare PositionText
 * or HintText with what that state should give. The tables run their rows on one fixture, so
 * whatever a row leaves set is still there for the next row and for the checks after the loop. Row
 * order and the resets between rows therefore matter.
 */
#include "PressFixture.h"

#include <numbers>

namespace kiln {
namespace {

using StatusTest = PressTest;

std::string M(int id)
{
    // Looking the text up by id makes the tests check which message is chosen, not its wording.
    // Returning a std::string lets a row join two messages, as in M(153) + M(155).
    return GetMessageText(id);
}

TEST_F(StatusTest, PositionTruncatesTowardZero)
{
    // These values tell truncation from its neighbours: flooring would give ( -1, 0 ) and rounding
    // ( -1, 1 ). The zero must also come out without a minus sign.
    PointAt(-0.9, 0.9);
    handler.UpdateStatusText();
    EXPECT_EQ(handler.PositionText(), "位置 ( 0, 0 )");
    PointAt(120.7, -3.2);
    handler.UpdateStatusText();
    EXPECT_EQ(handler.PositionText(), "位置 ( 120, -3 )");
}

TEST_F(StatusTest, HintsOfTheBrushFollowKeysLockAndRotation)
{
    // The rows that combine conditions fix the precedence: a rotated view comes before a lock, a
    // lock before a hidden layer, and a hidden layer before the tool's own hint.
    struct Case {
        const char* name;
        std::initializer_list<uint16_t> keys;
        bool locked;
        bool hidden;
        double rotation;
        std::string hint;
    };
    const std::string hidden = "无法编辑，图层已隐藏";
    const Case cases[] = {
        { "brush", {}, false, false, 0.0, M(135) },
        { "Space leaves the tool's hint", { VK_SPACE }, false, false, 0.0, M(135) },
        { "Ctrl+Space", { VK_CONTROL, VK_SPACE }, false, false, 0.0, M(153) + M(155) },
        { "Ctrl+Alt+Space", { VK_CONTROL, VK_MENU, VK_SPACE }, false, false, 0.0, M(154) + M(155) },
        { "locked wins over Ctrl+Space", { VK_CONTROL, VK_SPACE }, true, false, 0.0, M(137) },
        { "hidden wins over the tool's hint", {}, false, true, 0.0, hidden },
        { "hidden and locked name the lock", {}, true, true, 0.0, M(137) },
        { "rotated wins over locked", {}, true, false, 0.3, M(132) },
        { "rotated wins over hidden", {}, false, true, 0.3, M(132) },
        { "rotated", {}, false, false, -0.1, M(132) },
    };
    for (const Case& c : cases) {
        // A row names the full set of keys it needs, so those of the row before have to be up
        // first.
        LetGo();
        Hold(c.keys);
        Layer().prop.locked = c.locked;
        Layer().prop.visible = !c.hidden;
        view.Info().SetRotation(c.rotation);
        handler.UpdateStatusText();
        EXPECT_EQ(handler.HintText(), c.hint) << c.name;
    }
    // The view tools edit nothing, so a hidden layer refuses them nothing.
    tool.Clear();
    tool.kind = TMangaToolMode::kView;
    Layer().prop.locked = false;
    Layer().prop.visible = false;
    // The last row left the view at -0.1, which would bring the rotation in as a second condition
    // here.
    view.Info().SetRotation(0.0);
    handler.UpdateStatusText();
    EXPECT_EQ(handler.HintText(), "");
}

TEST_F(StatusTest, HintsByToolAndLayer)
{
    struct Case {
        const char* name;
        uint8_t kind, mode;
        std::string hint;
    };
    const Case cases[] = {
        { "rectangle selection", TMangaToolMode::kSelect, 0, M(131) },
        { "selection pen", TMangaToolMode::kSelect, 6, "" },
        { "text tool on a raster layer", TMangaToolMode::kGradation, 2, M(138) },
        { "move", TMangaToolMode::kMoveLayer, 0, M(134) },
        { "clone stamp", TMangaToolMode::kBrush, 2, M(136) },
        { "hand", TMangaToolMode::kView, 0, "" },
    };
    for (const Case& c : cases) {
        tool.Clear();
        // The kind goes in before the sub mode, because the number has a meaning only within its
        // kind: 2 is the text tool under kGradation but the clone stamp under kBrush.
        tool.kind = c.kind;
        tool.SetSubMode(c.mode);
        handler.UpdateStatusText();
        EXPECT_EQ(handler.HintText(), c.hint) << c.name;
    }
    // The pattern stamp has no hint.
    control.stampMode = 1;
    handler.UpdateStatusText();
    EXPECT_EQ(handler.HintText(), "");
    // A brush-diameter drag (Ctrl+Alt and a press) names its release.
    tool.Clear();
    Hold({ VK_CONTROL, VK_MENU });
    EXPECT_EQ(handler.HintText(), M(135)) << "the keys alone";
    Press(40, 30);
    EXPECT_EQ(handler.HintText(), M(133));
    // A further update while the button is down must not fall back to the brush's ordinary hint,
    // 135.
    handler.UpdateStatusText();
    EXPECT_EQ(handler.HintText(), M(133));
}

// The edge brush names its fixed-opacity hint only at full opacity
// without pressure opacity.
TEST_F(StatusTest, EdgeBrushHintByOpacity)
{
    struct Case {
        double alpha;
        bool pressTrans;
        int message;
    };
    ASSERT_NE(control.stroke.GetBrushInfo(), nullptr);
    CBrushInfo& edge = *control.stroke.GetBrushInfo();
    edge.SetEdge();
    // Either condition alone is enough for 143: half opacity without pressure, or full opacity
    // with it.
    for (const Case& c : { Case { 1.0, false, 142 }, Case { 0.5, false, 143 }, Case { 1.0, true, 143 } }) {
        edge.alpha = c.alpha;
        edge.pressTrans = c.pressTrans;
        handler.UpdateStatusText();
        EXPECT_EQ(handler.HintText(), M(c.message)) << c.alpha << " " << c.pressTrans;
    }
}

// A program brush that draws from a base point says how to set it; the
// same flag on any other brush, or that brush without it, says nothing of
// a base point.
TEST_F(StatusTest, BasePointHintOnlyForAProgramBrushThatUsesIt)
{
    struct Case {
        bool program;
        bool useBase;
        bool hint;
    };
    ASSERT_NE(control.stroke.GetBrushInfo(), nullptr);
    CBrushInfo& brush = *control.stroke.GetBrushInfo();
    // Kept so that the third row can turn the brush back from a program brush while its base flag
    // is set.
    const uint8_t plain = brush.type;
    for (const Case& c : { Case { true, true, true }, Case { true, false, false }, Case { false, true, false } }) {
        brush.type = c.program ? uint8_t(kBrushProgram) : plain;
        brush.useBase = c.useBase;
        handler.UpdateStatusText();
        // Comparing two booleans leaves open which other hint the brush shows when 144 does not
        // apply.
        EXPECT_EQ(handler.HintText() == M(144), c.hint) << c.program << " " << c.useBase;
    }
}

TEST_F(StatusTest, BucketLockHintProbesOnlyTheCanvas)
{
    tool.kind = TMangaToolMode::kFill;
    tool.fillMode = 5;
    // One opaque pixel: the point (10.5, 10.5) falls in it and is refused, while its neighbour
    // (11, 10) is still unpainted and gives no hint.
    Layer().pixels32.SetPixel(10, 10, 0xff000000u);
    PointAt(10.5, 10.5);
    handler.UpdateStatusText();
    EXPECT_EQ(handler.HintText(), M(146));
    PointAt(11, 10);
    handler.UpdateStatusText();
    EXPECT_EQ(handler.HintText(), "");
    // Off the canvas nothing is read, so nothing is refused there.
    for (const DPoint p : { DPoint { -5, 10 }, DPoint { 10, -300 }, DPoint { 300, 10 } }) {
        PointAt(p.x, p.y);
        handler.UpdateStatusText();
        EXPECT_EQ(handler.HintText(), "") << p.x << "," << p.y;
    }
}

TEST_F(StatusTest, TextsStayDuringAStroke)
{
    PointAt(5, 5);
    handler.UpdateStatusText();
    const std::string position = handler.PositionText(), hint = handler.HintText();
    Press(5, 5);
    ASSERT_TRUE(handler.StrokeStarted());
    PointAt(50, 50);
    // Both texts would change if the update went through: the position from the pointer's move,
    // the hint to the one for a rotated view.
    view.Info().SetRotation(1.0);
    handler.UpdateStatusText();
    EXPECT_EQ(handler.PositionText(), position);
    EXPECT_EQ(handler.HintText(), hint);
}

TEST_F(StatusTest, RangeReadOutWithItsOptions)
{
    tool.kind = TMangaToolMode::kSelect;
    handler.pressSnapDoc = { 10.7, 20.2 };
    handler.cursorSnapDoc = { 5.3, 40.9 };
    handler.ShowRangeText();
    EXPECT_EQ(handler.PositionText(), "范围 ( 10, 20 ) - ( 5, 40 )  大小 ( 5, 20 )");
    control.selectCenter = true;
    handler.ShowRangeText();
    // From the centre the size doubles before it is truncated: 2 x 5.4 = 10.8 gives 10 and 2 x
    // 20.7 = 41.4 gives 41, where doubling the truncated 20 would give 40.
    EXPECT_EQ(handler.PositionText(), "大小 ( 10, 41 )");
    control.selectCenter = false;
    control.selectAspect = true;
    handler.ShowRangeText();
    // With the aspect kept, the longer side serves for both: 20.7 down against 5.4 across gives 20
    // and 20.
    EXPECT_EQ(handler.PositionText(), "大小 ( 20, 20 )");
    // The fill shapes read their own options.
    tool.kind = TMangaToolMode::kFill;
    // selectAspect is still on here, so the plain range text shows that the fill tool ignores the
    // selection's option.
    handler.ShowRangeText();
    EXPECT_EQ(handler.PositionText(), "范围 ( 10, 20 ) - ( 5, 40 )  大小 ( 5, 20 )");
}

TEST_F(StatusTest, RulerReadOut)
{
    // Angles run counter-clockwise from the right although y grows downwards, so a line going up
    // reads 90. Centimetres are pixels / dpi x 2.54, cut to two decimals: 573 / 600 x 2.54 =
    // 2.4257 reads 2.42, not 2.43. Equal end points read as angle 0.
    struct Case {
        DPoint from, to;
        int32_t dpi;
        std::string text;
    };
    const Case cases[] = {
        { { 10, 10 }, { 110, 10 }, 600, "范围 ( 10, 10 ) - ( 110, 10 )  距离 ( 100 pixel / 0.42 cm )  角度 ( 0 度 )" },
        { { 0, 0 }, { 0, -50 }, 600, "范围 ( 0, 0 ) - ( 0, -50 )  距离 ( 50 pixel / 0.21 cm )  角度 ( 90 度 )" },
        { { 0, 0 }, { -10, 0 }, 600, "范围 ( 0, 0 ) - ( -10, 0 )  距离 ( 10 pixel / 0.04 cm )  角度 ( 180 度 )" },
        { { 0, 0 }, { 0, 20 }, 254, "范围 ( 0, 0 ) - ( 0, 20 )  距离 ( 20 pixel / 0.2 cm )  角度 ( 270 度 )" },
        { { 3, 3 }, { 3, 3 }, 600, "范围 ( 3, 3 ) - ( 3, 3 )  距离 ( 0 pixel / 0 cm )  角度 ( 0 度 )" },
        // 89.9 degrees is truncated, never rounded; a resolution of 0 gives 0 cm.
        { { 0, 0 }, { 1, -573 }, 0, "范围 ( 0, 0 ) - ( 1, -573 )  距离 ( 573 pixel / 0 cm )  角度 ( 89 度 )" },
        { { 0, 0 }, { 573, 1 }, 600, "范围 ( 0, 0 ) - ( 573, 1 )  距离 ( 573 pixel / 2.42 cm )  角度 ( 359 度 )" },
    };
    for (const Case& c : cases) {
        doc.dpi = c.dpi; // 0 is no resolution the setter would take
        handler.pressSnapDoc = c.from;
        handler.cursorSnapDoc = c.to;
        handler.ShowRulerText();
        EXPECT_EQ(handler.PositionText(), c.text);
    }
}

TEST_F(StatusTest, ColourReadOutByLayerKind)
{
    Layer().pixels32.SetPixel(4, 5, 0x80102030u);
    PointAt(4.9, 5.2);
    handler.ShowColorText();
    // The composite's part is cut from the text itself, up to and including the bracket and three
    // spaces, so the next check tests only the layer's part.
    const std::string composite = handler.PositionText().substr(0, handler.PositionText().find(")   ") + 4);
    // 0x80102030 splits into alpha 0x80 = 128 and the colours 0x10 = 16, 0x20 = 32 and 0x30 = 48.
    EXPECT_EQ(handler.PositionText(), composite + "32bpp 图层 RGB/A ( 16, 32, 48 / 128 )");

    int32_t index = -1;
    doc.AddLayer8(&index);
    // The read-out goes by the active layer's kind, so the added layer must be made active before
    // its pixel is set and read.
    doc.SetActiveLayer(index);
    Layer().pixels8.SetPixel(4, 5, 128);
    handler.ShowColorText();
    EXPECT_TRUE(handler.PositionText().ends_with(")   8bpp 图层 浓度 ( 128 / 50% )")) << handler.PositionText();

    doc.AddLayer1(&index);
    doc.SetActiveLayer(index);
    Layer().pixels1.SetPixel(4, 5, 1);
    handler.ShowColorText();
    EXPECT_TRUE(handler.PositionText().ends_with(")   1bpp 图层 浓度 ( 1 )")) << handler.PositionText();

    // Off the canvas: white composite, nothing in the layer.
    PointAt(-3, 5);
    handler.ShowColorText();
    EXPECT_EQ(handler.PositionText(), "图像色RGB ( 255, 255, 255 )   1bpp 图层 浓度 ( 0 )");
}

TEST_F(StatusTest, ColourReadOutReadsTheLayerWhereTheCompositeDoes)
{
    Layer().prop.ofsx = 100;
    Layer().pixels32.SetPixel(4, 5, 0xff102030u);
    PointAt(104, 5);
    handler.ShowColorText();
    EXPECT_TRUE(handler.PositionText().ends_with("( 16, 32, 48 / 255 )")) << handler.PositionText();

    // Moved by unequal amounts, the point's x differing from its y: page
    // (41, 5) is layer pixel (4, 17).
    Layer().prop.ofsx = 37;
    // The offsets are subtracted: 41 - 37 = 4 and 5 + 12 = 17. Swapping them would read (53, -32)
    // instead, which equal offsets could not reveal.
    Layer().prop.ofsy = -12;
    Layer().pixels32.SetPixel(4, 17, 0xc0405060u);
    PointAt(41, 5);
    handler.ShowColorText();
    EXPECT_TRUE(handler.PositionText().ends_with("( 64, 80, 96 / 192 )")) << handler.PositionText();
}

TEST_F(StatusTest, MoveReadOutRoundsHalfUp)
{
    handler.ShowPositionText();
    const std::string kept = handler.PositionText();
    // Without a move drag the call must leave the earlier text alone.
    handler.ShowMoveText();
    EXPECT_EQ(handler.PositionText(), kept);
    handler.Tools().selection.moveDrag = true;
    handler.pressDoc = { 10, 10 };
    struct Case {
        double dx, dy;
        const char* text;
    };
    // Halves go up, not away from zero: -0.5 becomes 0 while -0.6 becomes -1, and 0.5 becomes 1
    // while 2.49 stays at 2.
    for (const Case& c : { Case { -0.5, -0.6, "移动量 ( 0, -1 )" }, Case { 0.5, 2.49, "移动量 ( 1, 2 )" } }) {
        handler.cursorDoc = { 10 + c.dx, 10 + c.dy };
        handler.ShowMoveText();
        EXPECT_EQ(handler.PositionText(), c.text);
    }
}

TEST_F(StatusTest, LayerPickListsTheLayersUnderThePointer)
{
    handler.ShowPositionText();
    const std::string kept = handler.PositionText();
    // Outside the layer-pick key mode the call changes nothing, so the position text stays.
    handler.ShowLayerPickText();
    EXPECT_EQ(handler.PositionText(), kept);
    handler.keyMode = CMangaEvent::kKeyLayerPick;
    PointAt(9, 9);
    handler.ShowLayerPickText();
    // No layer has ink at (9, 9) yet, so the list is empty but its brackets remain.
    EXPECT_EQ(handler.PositionText(), M(130) + " [ ]");
    int32_t index = -1;
    doc.AddLayer32(&index)->prop.name = "Top";
    doc.GetLayer(index)->pixels32.SetPixel(9, 9, 0xff000000u);
    doc.GetLayer(0)->pixels32.SetPixel(9, 9, 0xff000000u);
    handler.ShowLayerPickText();
    // The added layer is listed ahead of layer 0, and a filled list ends in a space that the empty
    // one lacks.
    EXPECT_EQ(handler.PositionText(), M(130) + " [ * Top] [Ink] ");
}

} // namespace
} // namespace kiln
