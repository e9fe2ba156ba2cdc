// The object list: row labels, hit tests, selection presses, visibility,
// drags that reorder objects, double clicks, per-layer scroll, and the
// raster information boxes.
#include "lists/CMangaViewObject.h"

#include "ListBar.h"
#include "commands/TEditContext.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "image/CDither.h"
#include "platform/KeyState.h"
#include "support/ImageCompare.h"
#include "vector/CTextBalloon.h"
#include "view/ViewFrameFixture.h"

namespace kiln {
namespace {

using test::ListBar;

constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kBlack = 0xFF000000u;

// A vector layer (index 1, active) over a 32-bit one, with six rectangles
// named A..F (object 0 at the bottom), in a list 150 wide and 200 high:
// rows of 40, object 5 at the top.
class CMangaViewObjectTest : public test::ViewFrameTest {
protected:
    void SetUp() override
    {
        ClearKeyState();
        MakePage(300, 200, false, 100, 100);
        int32_t index = 0;
        layer = doc.AddVectorLayer(&index);
        for (int i = 0; i < 6; ++i) {
            CMangaVector* object = doc.AddVectorObject(layer, i);
            object->SetRect(10 + i, 20, 30, 40);
            object->prop.name = std::string(1, static_cast<char>('A' + i));
        }
        layer->vectors.SetActive(2);
        list.SetScrollBar(&bar);
        list.Resize(&panel, &view, 150, 200);
        undo.MarkClean();
    }
    void TearDown() override { ClearKeyState(); }
    CMangaVectorList& Objects() { return layer->vectors; }
    // A move to (x, y) and a press there.
    RefreshFlags Press(int32_t x, int32_t y)
    {
        list.MouseMove(&panel, &view, x, y);
        return list.MouseDown(&panel, &view, &undo, x, y);
    }
    // The top of object i's row.
    int32_t RowTop(int32_t i) const { return (5 - i) * 40 - bar.position; }
    std::string Names()
    {
        std::string out;
        for (int32_t i = 0; i < Objects().objects.GetCount(); ++i)
            out += Objects().objects.Get(i)->prop.name;
        return out;
    }
    std::string Selected()
    {
        std::string out;
        for (int32_t i = 0; i < Objects().objects.GetCount(); ++i)
            out += Objects().IsSelected(i) ? '1' : '0';
        return out;
    }
    std::string Visible()
    {
        std::string out;
        for (int32_t i = 0; i < Objects().objects.GetCount(); ++i)
            out += Objects().objects.Get(i)->prop.visible ? '1' : '0';
        return out;
    }

    CMangaLayer* layer = nullptr;
    ListBar bar;
    CMangaViewObject list;
    CMangaUndo undo;
    TEditContext context;
    // The panel's answer to a drag.
    const TListDrop drop = [this](int32_t target, int32_t source) {
        context.view = &view;
        context.undo = &undo;
        return !MoveVectorObject(context, target, source).Empty();
    };
    test::RecordingWindow panel { 150, 200 };
};

TEST(CMangaViewObjectLabels, KindAndNameLines)
{
    CMangaVector poly;
    poly.SetPolygon({ { 0, 0 }, { 5, 0 }, { 5, 5 }, { 2, 7 }, { 0, 5 } }, false, 1.0);
    CMangaVector frame;
    frame.SetFrameRect(1, 2, 30, 40, 3);
    CMangaVector line;
    line.SetPolyline({ { 0, 0 }, { 5, 1 }, { 9, 4 } }, false, 1.0, 7);
    CMangaVector round;
    round.SetRect(1, 2, 3, 4);
    round.prop.round = true;
    CMangaVector image;
    image.SetRasterImage32(CImage32(4, 3), TMangaVectorKind::Image);
    image.prop.aa = true;
    CMangaVector text;
    text.InitText("Hi");
    text.prop.aa = true;
    CMangaVector plain;
    plain.InitText("Hi");
    plain.prop.aa = false;
    const struct {
        const CMangaVector* object;
        const char* kind;
        const char* name;
        int slot;
    } cases[] = {
        { &poly, "多边形 [5 顶点]", "", 2 },
        { &frame, "矩形画格 [宽 3 px ]", "", 10 },
        { &line, "折线 [宽 7 px 3 顶点]", "", 7 },
        { &round, "矩形 (圆角)", "", 1 },
        { &image, "图像 [32bpp]", "", 4 },
        { &text, "文字 (AA)", "Hi (AA)", 0 },
        { &plain, "文字", "Hi", 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMangaViewObject::KindLabel(*c.object), c.kind);
        EXPECT_EQ(CMangaViewObject::IconSlot(*c.object), c.slot) << c.kind;
        if (*c.name) {
            EXPECT_EQ(CMangaViewObject::NameLabel(*c.object), c.name);
        }
    }
    // An image's name never carries the mark.
    image.prop.name = "pic";
    EXPECT_EQ(CMangaViewObject::NameLabel(image), "pic");
}

TEST_F(CMangaViewObjectTest, WithoutAPageTheAreaIsGreyAndPressesDoNothing)
{
    int32_t mode = 5;
    list.Paint(&panel, nullptr, mode);
    EXPECT_EQ(mode, -1);
    EXPECT_TRUE(list.image->IsUniformValue(kGrey));
    // All of it as shown, the rows below the list's width too.
    EXPECT_TRUE(panel.screen.IsUniformValue(kGrey));
    // A page without layers counts as none.
    CMangaEngine empty(nullptr, &system);
    CEngineViewDocument emptyPage(empty);
    CMangaView emptyView;
    emptyView.SetDocument(&emptyPage);
    list.Paint(&panel, &emptyView, mode);
    EXPECT_EQ(mode, -1);
    list.MouseMove(&panel, nullptr, 60, 10);
    EXPECT_EQ(list.MouseDown(&panel, nullptr, &undo, 60, 10), 0u);
    EXPECT_EQ(list.DblClick(&panel, &emptyView, &undo), -1);
    EXPECT_EQ(list.MouseUp(&panel, nullptr, drop), 0u);
    EXPECT_EQ(list.MouseUp(&panel, &emptyView, drop), 0u);
    list.Paint(&panel, &view, mode);
    EXPECT_EQ(mode, 1);
    doc.SetActiveLayer(0);
    list.Paint(&panel, &view, mode);
    EXPECT_EQ(mode, 0);
}

TEST_F(CMangaViewObjectTest, RowsRunTopObjectFirstAndScroll)
{
    ASSERT_TRUE(bar.enabled); // 240 in 200
    const struct {
        int32_t y, scroll, object;
    } cases[] = { { 0, 0, 5 }, { 39, 0, 4 + 1 }, { 40, 0, 4 }, { 199, 0, 1 }, { 200, 0, -1 }, { -1, 0, -1 },
        { 10, 35, 4 }, { 4, 35, 5 }, { 199, 35, 0 } };
    for (const auto& c : cases) {
        bar.position = c.scroll;
        list.MouseMove(&panel, &view, 60, c.y);
        EXPECT_EQ(list.ObjectAt(&Objects()), c.object) << c.y << " " << c.scroll;
        EXPECT_EQ(list.hoverIndex, c.object);
    }
}

TEST_F(CMangaViewObjectTest, PressesSelect)
{
    // A plain press on another object: only it, current, drag armed.
    EXPECT_EQ(Press(60, RowTop(4) + 5), RefreshFillerPanelLayout | RefreshDocument);
    EXPECT_EQ(Selected(), "000010");
    EXPECT_EQ(list.dragIndex, 4);
    list.MouseUp(&panel, &view, drop);
    // Ctrl on the only selected object keeps it selected.
    SetKeyDown(VK_CONTROL, true);
    Press(60, RowTop(4) + 5);
    EXPECT_EQ(Selected(), "000010");
    EXPECT_EQ(list.dragIndex, -1);
    list.MouseUp(&panel, &view, drop);
    SetKeyDown(VK_CONTROL, false);

    // Shift from 2 to 5 adds 2..5 to an earlier selection of 0; 5 current.
    Objects().SetActive(2);
    Objects().SetSelected(0, true);
    SetKeyDown(VK_SHIFT, true);
    Press(60, RowTop(5) + 30);
    EXPECT_EQ(Selected(), "101111");
    EXPECT_EQ(Objects().objects.GetCurrentIndex(), 5);
    list.MouseUp(&panel, &view, drop);
    SetKeyDown(VK_SHIFT, false);

    // A plain press on the current object among several leaves it alone.
    Press(60, RowTop(5) + 30);
    EXPECT_EQ(Selected(), "000001");
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(CMangaViewObjectTest, EyeColumnSwitchesVisibilityUnrecordedYetClosingAsks)
{
    doc.modified = false;
    EXPECT_EQ(Press(5, RowTop(3) + 5), RefreshNavigatorLayout | RefreshDocument);
    EXPECT_EQ(Visible(), "111011");
    EXPECT_EQ(Selected(), "001000"); // selection untouched
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.IsClean());
    list.MouseUp(&panel, &view, drop);
    // Shift flips every other row and leaves this one.
    SetKeyDown(VK_SHIFT, true);
    Press(5, RowTop(1) + 5);
    EXPECT_EQ(Visible(), "010100");
}

// Each row's eye box is framed in half-strong black; its right side is
// what the list's own lines leave of the frame. The shown and the hidden
// object's alike.
TEST_F(CMangaViewObjectTest, EachRowsEyeBoxIsFramed)
{
    Objects().objects.Get(2)->prop.visible = false;
    int32_t mode = 0;
    list.Paint(&panel, &view, mode);
    for (const int32_t row : { 4, 2 }) {
        for (const int32_t y : { RowTop(row) + 5, RowTop(row) + 30 }) {
            const uint32_t frame = list.image->GetPixel(19, y);
            EXPECT_NEAR(int(frame & 0xFF), 0x7F, 2) << row << " " << y;
            EXPECT_EQ(frame & 0xFFFFFF, (frame & 0xFF) * 0x010101u) << row << " " << y;
            EXPECT_EQ(list.image->GetPixel(18, y), 0xFFFFFFFFu) << row << " " << y;
        }
    }
}

TEST_F(CMangaViewObjectTest, DraggingObject3OntoObject5MovesItWithOneRecord)
{
    ASSERT_EQ(Objects().objects.GetCurrentIndex(), 2);
    Objects().SetActive(3);
    Press(60, RowTop(3) + 20); // y 100
    // 19 pixels up: no drop place yet.
    list.MouseMove(&panel, &view, 60, RowTop(3) + 1);
    EXPECT_EQ(list.DropTarget(&Objects()), -1);
    // Over the top half of object 5's row.
    list.MouseMove(&panel, &view, 60, 10);
    ASSERT_EQ(list.DropTarget(&Objects()), 5);
    const CImage32& picture = *list.image;
    // A 10-pixel gap at the top; objects 5, 4 and 3 ten pixels lower.
    // (Left of the dragged copy, which follows the pointer from x 50.)
    EXPECT_EQ(picture.GetPixel(30, 5), kGrey);
    EXPECT_EQ(picture.GetPixel(30, 10), kBlack);
    EXPECT_EQ(picture.GetPixel(30, 50), kBlack);
    EXPECT_NE(picture.GetPixel(30, 40), kBlack);
    // Object 2 stays.
    EXPECT_EQ(picture.GetPixel(30, RowTop(2)), kBlack);
    // The copy: object 3's row frame from (50, -10), its bottom at y 29.
    EXPECT_EQ(picture.GetPixel(100, 29), kBlack);

    EXPECT_EQ(list.MouseUp(&panel, &view, drop),
        RefreshDocument | RefreshLayerPanelLayout | RefreshObjectPanelLayout | RefreshNavigatorLayout);
    EXPECT_EQ(Names(), "ABCEFD");
    EXPECT_EQ(Objects().objects.GetCurrentIndex(), 5);
    EXPECT_TRUE(Objects().IsSelected(5));
    ASSERT_EQ(undo.GetCount(), 1);
    const TUndoData* record = undo.PeekUndo();
    EXPECT_EQ(record->caption, "Vector (Insert)");
    EXPECT_EQ(list.dragIndex, -1);
}

TEST_F(CMangaViewObjectTest, ReleasesThatMoveNothing)
{
    const struct {
        const char* what;
        bool locked;
        int32_t dy;
        int32_t removeAfterPress;
    } cases[] = {
        { "19 pixels", false, -19, 0 },
        { "locked layer", true, -90, 0 },
        // An undo mid-drag took objects away, the dragged one with them;
        // the drop place (object 0) is still there.
        { "object gone", false, -90, 4 },
    };
    for (const auto& c : cases) {
        layer->prop.locked = c.locked;
        Objects().SetActive(2);
        Press(60, RowTop(2) + 20);
        EXPECT_EQ(list.dragIndex, c.locked ? -1 : 2) << c.what;
        for (int i = 0; i < c.removeAfterPress; ++i)
            Objects().RemoveAt(0);
        list.MouseMove(&panel, &view, 60, RowTop(2) + 20 + c.dy);
        if (c.removeAfterPress) {
            ASSERT_EQ(list.DropTarget(&Objects()), 0);
        }
        EXPECT_EQ(list.MouseUp(&panel, &view, drop), 0u) << c.what;
        EXPECT_EQ(undo.GetCount(), 0) << c.what;
        EXPECT_EQ(list.dragIndex, -1);
    }
}

TEST_F(CMangaViewObjectTest, DoubleClicks)
{
    // In the eye column: press, release, double click, press, release
    // switch the object twice and open nothing.
    Press(5, RowTop(4) + 5);
    list.MouseUp(&panel, &view, drop);
    EXPECT_EQ(Visible(), "111101");
    EXPECT_EQ(list.DblClick(&panel, &view, &undo), -1);
    Press(5, RowTop(4) + 5);
    list.MouseUp(&panel, &view, drop);
    EXPECT_EQ(Visible(), "111111");

    // On a row: the object, and the extra press is swallowed.
    Press(60, RowTop(4) + 5);
    list.MouseUp(&panel, &view, drop);
    Objects().SetActive(1);
    EXPECT_EQ(list.DblClick(&panel, &view, &undo), 4);
    EXPECT_EQ(Press(60, RowTop(4) + 5), 0u);
    EXPECT_EQ(Selected(), "010000");
    EXPECT_FALSE(list.pressed);
}

TEST_F(CMangaViewObjectTest, EachLayerKeepsItsScroll)
{
    int32_t second = 0;
    CMangaLayer* other = doc.AddVectorLayer(&second);
    for (int i = 0; i < 8; ++i)
        doc.AddVectorObject(other, i);
    layer->objectScroll = 35;
    other->objectScroll = 90;
    doc.SetActiveLayer(1);
    list.Resize(&panel, &view, 150, 200);
    EXPECT_EQ(bar.position, 35);
    doc.SetActiveLayer(second);
    list.Resize(&panel, &view, 150, 200);
    EXPECT_EQ(bar.position, 90);
    doc.SetActiveLayer(1);
    list.Resize(&panel, &view, 150, 200);
    EXPECT_EQ(bar.position, 35);
}

// A shape's row shows its colour in an 8-pixel swatch 13 pixels in from the
// right and 27 down, framed in grey.
TEST_F(CMangaViewObjectTest, ShapeRowsShowTheirColourFramed)
{
    const uint32_t colour = 0xFF2080C0u;
    Objects().objects.Get(4)->prop.color = colour;
    int32_t mode = 0;
    list.Paint(&panel, &view, mode);
    const auto at = [&](int32_t x, int32_t y) { return list.image->GetPixel(x, 40 + y); };
    EXPECT_EQ(at(140, 30), colour);
    EXPECT_EQ(at(143, 33), colour);
    const uint32_t frame = at(137, 30);
    EXPECT_NE(frame, colour);
    EXPECT_EQ(at(144, 30), frame);
    EXPECT_EQ(at(140, 27), frame);
    EXPECT_EQ(at(140, 34), frame);
    EXPECT_NE(at(136, 30), frame);
    EXPECT_NE(at(140, 26), frame);
}

// A text with an edge shows the edge's colour in a second swatch up and
// left of its own; a text without one shows its own only.
TEST_F(CMangaViewObjectTest, ATextsEdgeSwatchShowsOnlyWithAnEdge)
{
    const uint32_t edge = 0xFFC04020u;
    CMangaVector& text = *Objects().objects.Get(4);
    text.prop.kind = TMangaVectorKind::Text;
    for (const int32_t width : { 0, 2 }) {
        auto balloon = std::make_shared<CTextBalloon>();
        balloon->edgeColor = edge;
        balloon->edgeWidth = width;
        text.balloon = balloon;
        int32_t mode = 0;
        list.Paint(&panel, &view, mode);
        EXPECT_EQ(list.image->GetPixel(135, 40 + 25) == edge, width > 0) << width;
    }
}

TEST_F(CMangaViewObjectTest, CutObjectsAreFaded)
{
    Objects().objects.Get(5)->cutMark = true;
    int32_t mode = 0;
    list.Paint(&panel, &view, mode);
    // The row frame blended at 196 over grey.
    const uint32_t frame = list.image->GetPixel(100, 0);
    EXPECT_NE(frame, kBlack);
    EXPECT_LT(frame & 0xFFu, 0x40u);
    EXPECT_EQ(list.image->GetPixel(100, 40), kBlack);
}

// The raster boxes: titles, the binarisation ramp, the screen ramp.
class LayerInfoTest : public test::ViewFrameTest {
protected:
    void SetUp() override
    {
        MakePage(300, 200, false, 100, 100);
        list.SetScrollBar(&bar);
        list.Resize(&panel, &view, 150, 200);
    }
    ListBar bar;
    CMangaViewObject list;
    test::RecordingWindow panel { 150, 200 };
};

// A 32-bit layer shows its value and its RGB histograms in two framed
// boxes, one under the other.
TEST_F(LayerInfoTest, AColourLayerShowsTwoFramedHistogramBoxes)
{
    doc.SetActiveLayer(0);
    int32_t mode = -1;
    list.Paint(&panel, &view, mode);
    ASSERT_EQ(mode, 0);
    const CImage32& shown = *list.image;
    const int32_t box = CMangaViewObject::kBoxHeight;
    for (const int32_t top : { 0, box }) {
        const uint32_t frame = shown.GetPixel(0, top + box / 2);
        EXPECT_LT(frame & 0xFFu, 0xA0u) << top;
        EXPECT_EQ(shown.GetPixel(149, top + box / 2), frame) << top;
        EXPECT_EQ(shown.GetPixel(75, top + box - 1), frame) << top;
        EXPECT_NE(shown.GetPixel(1, top + box / 2), frame) << top << ": one pixel wide";
    }
}

// An edit's count waits for a quiet moment; the panel counts a histogram
// still owed before it draws the boxes, rather than show the count from
// before the edit.
TEST_F(LayerInfoTest, AnOwedHistogramIsCountedBeforeItIsShown)
{
    doc.SetActiveLayer(0);
    CMangaLayer& layer = *doc.GetLayer(0);
    int32_t mode = -1;
    list.Paint(&panel, &view, mode);
    const CImage32 empty = *list.image;
    for (int32_t y = 10; y < 70; ++y)
        for (int32_t x = 20; x < 130; ++x)
            layer.pixels32.SetPixel(x, y, x < 60 ? 0xff3070b0u : 0x80c05020u);
    layer.DeferHistogram();
    ASSERT_TRUE(layer.IsHistogramOwed());
    list.Paint(&panel, &view, mode);
    const CImage32 owed = *list.image;
    EXPECT_FALSE(test::SamePixels(owed, empty));
    list.Paint(&panel, &view, mode);
    EXPECT_TRUE(test::SamePixels(*list.image, owed)) << "counted once, shown alike";
}

TEST_F(LayerInfoTest, BinarisationTitleAndRampFollowTheDither)
{
    int32_t index = 0;
    doc.AddLayer1(&index);
    CDither& dither = system.dither;
    dither.SetScreen(60, 600);
    dither.SetStyle(0);
    EXPECT_EQ(CMangaViewObject::BinarisationTitle(dither), "二值化设置 (60L)");
    for (int style : { 0, 2 }) {
        dither.SetStyle(style);
        int32_t mode = -1;
        list.Paint(&panel, &view, mode);
        EXPECT_EQ(mode, 0);
        // The ramp's pixels at box (4, 24) are the dither's answers.
        int32_t wrong = 0;
        for (int32_t y = 1; y < 39; ++y)
            for (int32_t x = 1; x < 139; ++x) {
                const bool ink = dither.TestPixel(x, y, static_cast<int32_t>(x / 148.0 * 255.0)) != 0;
                wrong += (list.image->GetPixel(4 + x, 24 + y) == kBlack) != ink;
            }
        EXPECT_EQ(wrong, 0) << style;
    }
    EXPECT_EQ(CMangaViewObject::BinarisationTitle(dither), "二值化设置");
    // Below the box the grey stays; hovering there marks nothing.
    EXPECT_EQ(list.image->GetPixel(75, 100), kGrey);
    list.MouseMove(&panel, &view, 30, 75);
    EXPECT_EQ(list.hoverBox1, -1);
    list.MouseMove(&panel, &view, 150, 30);
    EXPECT_EQ(list.hoverBox1, -1);
    list.MouseMove(&panel, &view, 30, 69);
    EXPECT_EQ(list.hoverBox1, 0);
}

TEST_F(LayerInfoTest, ScreenBoxOfAnEightBitLayer)
{
    int32_t index = 0;
    CMangaLayer& grey = *doc.AddLayer8(&index);
    EXPECT_EQ(CMangaViewObject::HalftoneTitle(grey), "半调网屏 / 无");
    int32_t mode = -1;
    list.Paint(&panel, &view, mode);
    // A plain ramp, white at the left, black at the right, rows alike.
    EXPECT_GT(list.image->GetPixel(2, 120) & 0xFFu, 0xF0u);
    EXPECT_LT(list.image->GetPixel(146, 120) & 0xFFu, 0x10u);
    EXPECT_EQ(list.image->GetPixel(70, 100), list.image->GetPixel(70, 130));

    grey.SetHalftone(1, 60, true);
    EXPECT_EQ(CMangaViewObject::HalftoneTitle(grey), "半调网屏 / 线数 (60L)");
    list.Paint(&panel, &view, mode);
    const CImage32 at60(*list.image);
    grey.SetHalftone(1, 30, true);
    EXPECT_EQ(CMangaViewObject::HalftoneTitle(grey), "半调网屏 / 线数 (30L)");
    list.Paint(&panel, &view, mode);
    int32_t changed = 0;
    for (int32_t y = 90; y < 139; ++y)
        for (int32_t x = 1; x < 149; ++x) {
            const uint32_t p = list.image->GetPixel(x, y);
            EXPECT_TRUE(p == kBlack || p == 0xFFFFFFFFu);
            changed += p != at60.GetPixel(x, y);
        }
    EXPECT_GT(changed, 100);
}

TEST_F(LayerInfoTest, RampRunsToTheHeightArgumentItself)
{
    int32_t index = 0;
    const CMangaLayer& grey = *doc.AddLayer8(&index);
    CImage32 image(60, 40);
    image.Fill(0xFF123456u);
    DrawHalftoneRamp(image, 0, 0, 60, 40, grey);
    // Diagonal: the top right is lighter than the bottom right, the top
    // left white.
    EXPECT_GT(image.GetPixel(0, 0) & 0xFFu, 0xF8u);
    EXPECT_GT(image.GetPixel(59, 0) & 0xFFu, image.GetPixel(59, 39) & 0xFFu);
    // At y 20 with height 20 the end point (60, 20) lies on the top row:
    // the ramp runs across, the columns alike.
    image.Fill(0xFF123456u);
    DrawHalftoneRamp(image, 0, 20, 60, 20, grey);
    EXPECT_EQ(image.GetPixel(30, 20), image.GetPixel(30, 39));
    EXPECT_EQ(image.GetPixel(30, 19), 0xFF123456u);
}

// Each kind of object has its own icon in the row, whatever made it.
TEST(CMangaViewObjectLabels, EachKindHasItsOwnIconSlot)
{
    const struct {
        TMangaVectorKind kind;
        int slot;
    } cases[] = {
        { TMangaVectorKind::Text, 0 },
        { TMangaVectorKind::Rect, 1 },
        { TMangaVectorKind::Poly, 2 },
        { TMangaVectorKind::Ellipse, 3 },
        { TMangaVectorKind::Image, 4 },
        { TMangaVectorKind::Stroke, 5 },
        { TMangaVectorKind::Frame, 6 },
        { TMangaVectorKind::Line, 7 },
        { TMangaVectorKind::Comic, 8 },
        { TMangaVectorKind::Scene3D, 9 },
        { TMangaVectorKind::FRect, 10 },
        { TMangaVectorKind::None, -1 },
        { TMangaVectorKind::Reserved, -1 },
    };
    for (const auto& c : cases) {
        CMangaVector object;
        object.prop.kind = c.kind;
        EXPECT_EQ(CMangaViewObject::IconSlot(object), c.slot) << static_cast<int>(c.kind);
    }
}

} // namespace
} // namespace kiln
