// The layer list: rows and their pictures, hit tests, presses on the eye,
// link and body cells, drags that reorder layers, double clicks.
#include "lists/CMangaViewLayer.h"

#include "ListBar.h"
#include "commands/TEditContext.h"
#include "commands/layers/LayerListEdits.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/TFillInfo8.h"
#include "platform/KeyState.h"
#include "view/ViewFrameFixture.h"

#include <array>

namespace kiln {
namespace {

using test::ListBar;

// Four layers (0 at the bottom) told apart by their names, in a list 200
// pixels wide and 180 high, the pointer and press in list coordinates.
class CMangaViewLayerTest : public test::ViewFrameTest {
protected:
    void SetUp() override
    {
        ClearKeyState();
        MakePage(520, 512, false, 100, 100);
        for (int i = 1; i < 4; ++i)
            doc.AddLayer32(nullptr);
        for (int i = 0; i < 4; ++i)
            doc.GetLayer(i)->prop.name = "L" + std::to_string(i);
        doc.SetActiveLayer(0);
        list.SetScrollBar(&bar, 53);
        list.Resize(&panel, &view, 200, 180);
        undo.MarkClean();
        doc.modified = false;
    }
    void TearDown() override { ClearKeyState(); }
    // A move to (x, y) and a left press there.
    RefreshFlags Press(int32_t x, int32_t y, int32_t button = 0)
    {
        list.MouseMove(&view, x, y);
        return list.MouseDown(&panel, &view, x, y, button, action, &undo);
    }
    std::vector<bool> Visible() const
    {
        std::vector<bool> v;
        for (int i = 0; i < doc.GetLayerCount(); ++i)
            v.push_back(doc.GetLayer(i)->prop.visible);
        return v;
    }
    // The row top of layer i in the list.
    int32_t RowTop(int32_t i) const { return (doc.GetLayerCount() - 1 - i) * 50 - bar.position; }

    ListBar bar;
    CMangaViewLayer list;
    CMangaUndo undo;
    TEditContext context;
    // The panel's answer to a drag.
    const TListDrop drop = [this](int32_t target, int32_t source) {
        context.view = &view;
        context.undo = &undo;
        return !MoveLayerInStack(context, target, source).Empty();
    };
    TLayerListAction action;
    test::RecordingWindow panel { 200, 240 };
};

TEST_F(CMangaViewLayerTest, WithoutAViewTheListIsGreyAndHitsNothing)
{
    list.Resize(&panel, nullptr, 200, 180);
    list.Paint(&panel, nullptr);
    EXPECT_TRUE(list.picture->IsUniformValue(0xFF808080u));
    EXPECT_FALSE(bar.enabled);
    // Copied below the header.
    ASSERT_FALSE(panel.blocks.empty());
    EXPECT_EQ(panel.blocks.back().dy, 53);
    list.MouseMove(nullptr, 40, 10);
    EXPECT_EQ(list.LayerAtPointer(nullptr), -1);
    EXPECT_EQ(list.IsPastEyeCell(nullptr), -1);
    EXPECT_EQ(list.MouseDown(&panel, nullptr, 40, 10, 0, action, &undo), 0u);
    EXPECT_EQ(list.DblClick(&panel, nullptr, &undo), -1);
}

TEST_F(CMangaViewLayerTest, RowsRunTopLayerFirstAndScroll)
{
    ASSERT_TRUE(bar.enabled); // 200 rows in 180
    const struct {
        int32_t y, scroll, layer, rowY;
    } cases[] = { { 0, 0, 3, 0 }, { 49, 0, 3, 49 }, { 50, 0, 2, 0 }, { 149, 0, 1, 49 }, { 179, 0, 0, 29 },
        { 180, 0, -1, 0 }, { -1, 0, -1, 0 }, { 10, 19, 3, 29 }, { 40, 19, 2, 9 }, { 170, 19, 0, 39 } };
    for (const auto& c : cases) {
        bar.position = c.scroll;
        list.MouseMove(&view, 40, c.y);
        int32_t rowY = 0;
        EXPECT_EQ(list.LayerAtPointer(&view, &rowY), c.layer) << c.y << " " << c.scroll;
        if (c.layer != -1) {
            EXPECT_EQ(rowY, c.rowY) << c.y;
        }
        EXPECT_EQ(list.hover, c.layer);
    }
}

// A list taller than wide, as a layer panel pulled long shows it: the
// whole picture lands below the header, and nothing above it.
TEST_F(CMangaViewLayerTest, TheWholeListLandsBelowTheHeader)
{
    test::RecordingWindow tall { 200, 400 };
    list.Resize(&tall, &view, 200, 300);
    list.Paint(&tall, &view);
    const CImage32& picture = *list.picture;
    ASSERT_EQ(picture.height, 300);
    for (int32_t y = 0; y < 400; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const bool inList = y >= 53 && y < 353;
            ASSERT_EQ(tall.screen.GetPixel(x, y), inList ? picture.GetPixel(x, y - 53) : 0u) << x << ", " << y;
        }
}

TEST_F(CMangaViewLayerTest, ResizeKeepsTheScrollOffsetWithinTheNewRange)
{
    bar.position = 19;
    list.Resize(&panel, &view, 200, 120);
    EXPECT_EQ(bar.position, 19);
    bar.position = 79;
    list.Resize(&panel, &view, 200, 150);
    EXPECT_EQ(bar.position, 200 - 151);
    list.Resize(&panel, &view, 200, 300);
    EXPECT_EQ(bar.position, 0);
    EXPECT_FALSE(bar.enabled);
}

TEST_F(CMangaViewLayerTest, KindAndNameLines)
{
    CMangaLayer& top = *doc.GetLayer(3);
    EXPECT_EQ(CMangaViewLayer::KindLine(top), "32bpp [正常] 100% ");
    top.prop.mode = TLayerBlendMode::Add;
    top.prop.alpha = 128;
    EXPECT_EQ(CMangaViewLayer::KindLine(top), "32bpp [添加] 50% ");
    top.prop.masking = true;
    EXPECT_EQ(CMangaViewLayer::KindLine(top), "Mask(32bpp) 50% ");

    int32_t index = 0;
    CMangaLayer& grey = *doc.AddLayer8(&index);
    grey.prop.halftoneType = 1;
    grey.prop.halftoneLine = 60;
    EXPECT_EQ(CMangaViewLayer::KindLine(grey), "8bpp(60L) [正常] 100% ");
    grey.prop.mode = static_cast<TLayerBlendMode>(7);
    EXPECT_EQ(CMangaViewLayer::KindLine(grey), "8bpp(60L)  100% ");

    CMangaLayer& vector = *doc.AddVectorLayer(&index);
    vector.prop.name = "V";
    for (int i = 0; i < 3; ++i)
        doc.AddVectorObject(&vector, -1);
    EXPECT_EQ(CMangaViewLayer::NameLine(vector), "V [3obj]");

    TFillInfo32 fill;
    fill.color = 0xFF123456u;
    top.pixels32.FillRect(fill, 0, 0, 4 * 128, 4 * 128); // 16 tiles
    EXPECT_EQ(CMangaViewLayer::NameLine(top), "L3 [1024KB]");
    TFillInfo8 ink;
    ink.value = 255;
    grey.pixels8.FillRect(ink, 0, 0, 130, 10); // 2 tiles
    EXPECT_EQ(CMangaViewLayer::NameLine(grey), grey.prop.name + " [32KB]");
    CMangaLayer& line = *doc.AddLayer1(&index);
    line.prop.name = "B";
    for (const int32_t x : { 5, 140, 300 }) // 3 tiles
        line.pixels1.SetPixel(x, 7, 1);
    EXPECT_EQ(CMangaViewLayer::NameLine(line), "B [6KB]");
}

TEST_F(CMangaViewLayerTest, BodyPressMakesTheLayerActiveAndStartsADrag)
{
    EXPECT_EQ(Press(60, 60), RefreshObjectPanelLayout | RefreshLayerPanel | RefreshDocument);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 2);
    EXPECT_EQ(list.dragSource, 2);
    EXPECT_TRUE(list.pressed);
    EXPECT_EQ(list.MouseUp(&panel, &view, drop), 0u);
    EXPECT_EQ(list.dragSource, -1);
    EXPECT_FALSE(list.pressed);
    // Again on the active layer: only the redraw.
    EXPECT_EQ(Press(60, 60), RefreshDocument);
    list.MouseUp(&panel, &view, drop);
    // The right button and a press below the rows change nothing.
    EXPECT_EQ(Press(60, 10, 1), 0u);
    list.Resize(&panel, &view, 200, 300);
    EXPECT_EQ(Press(60, 250), 0u);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 2);
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(CMangaViewLayerTest, EyePressHidesTheLayerUnrecordedYetClosingAsks)
{
    EXPECT_EQ(Press(15, 110), RefreshNavigatorLayout | RefreshDocument);
    EXPECT_EQ(Visible(), (std::vector<bool> { true, false, true, true }));
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.IsClean());
    EXPECT_EQ(list.dragSource, -1);
}

TEST_F(CMangaViewLayerTest, ClippingRowsAreIndentedSoTheirEyeSitsTenPixelsRight)
{
    // Layer 1 as a 1-bit clipping layer.
    doc.GetLayer(1)->kind = TLayerKind::Bits1;
    doc.GetLayer(1)->prop.clipping = true;
    const int32_t y = RowTop(1) + 10;
    Press(5, y);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1); // the body
    EXPECT_TRUE(doc.GetLayer(1)->prop.visible);
    list.MouseUp(&panel, &view, drop);
    Press(15, y);
    EXPECT_FALSE(doc.GetLayer(1)->prop.visible); // the eye
    EXPECT_EQ(list.IsPastEyeCell(&view), 0);
    list.MouseMove(&view, 30, y);
    EXPECT_EQ(list.IsPastEyeCell(&view), 1);
    list.MouseMove(&view, 29, RowTop(2) + 10);
    EXPECT_EQ(list.IsPastEyeCell(&view), 1);
}

TEST_F(CMangaViewLayerTest, LinkCellReportsTheLinkWithoutRepaintOrRedraw)
{
    const size_t blits = panel.blocks.size();
    EXPECT_EQ(Press(5, RowTop(2) + 40), RefreshObjectPanelLayout | RefreshNavigatorLayout | RefreshLayerPanel);
    EXPECT_EQ(action.index, 2);
    EXPECT_EQ(action.action, 2);
    EXPECT_EQ(panel.blocks.size(), blits);
    EXPECT_EQ(Visible(), (std::vector<bool> { true, true, true, true }));

    // Shift on the body asks for the same action, with the redraw.
    SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(Press(60, RowTop(1) + 10),
        RefreshObjectPanelLayout | RefreshNavigatorLayout | RefreshLayerPanel | RefreshDocument);
    EXPECT_EQ(action.index, 1);
    EXPECT_EQ(action.action, 2);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    EXPECT_EQ(list.dragSource, -1);
}

TEST_F(CMangaViewLayerTest, ShiftOnTheEyeInvertsEveryOtherLayerUnmodified)
{
    doc.GetLayer(2)->prop.visible = false;
    SetKeyDown(VK_SHIFT, true);
    Press(10, RowTop(1) + 5);
    EXPECT_EQ(Visible(), (std::vector<bool> { false, true, true, false }));
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(undo.IsClean());
}

TEST_F(CMangaViewLayerTest, ModifiersAskForClippingAndMasking)
{
    SetKeyDown(VK_MENU, true);
    Press(60, RowTop(0) + 5);
    EXPECT_EQ(action.action, -1); // nothing below layer 0 to clip to
    Press(60, RowTop(2) + 5);
    EXPECT_EQ(action.index, 2);
    EXPECT_EQ(action.action, 0);
    // Alt on the eye cell counts as the body.
    Press(5, RowTop(2) + 5);
    EXPECT_TRUE(doc.GetLayer(2)->prop.visible);
    doc.GetLayer(2)->prop.clipping = true;
    SetKeyDown(VK_SHIFT, true);
    Press(60, RowTop(2) + 5);
    EXPECT_EQ(action.action, -1); // no mask for a clipping layer
    Press(60, RowTop(3) + 5);
    EXPECT_EQ(action.index, 3);
    EXPECT_EQ(action.action, 1);
    // Ctrl leaves everything to the panel.
    SetKeyDown(VK_CONTROL, true);
    const size_t blits = panel.blocks.size();
    EXPECT_EQ(Press(60, RowTop(3) + 5), 0u);
    EXPECT_EQ(action.action, -1);
    EXPECT_EQ(panel.blocks.size(), blits);
    EXPECT_EQ(list.pressX, 60);
}

TEST_F(CMangaViewLayerTest, DropPlaceNeedsHalfARowOfTravel)
{
    Press(60, RowTop(1) + 30); // y 130
    // Until the pointer passes the middle of the next row the drop place is
    // the dragged layer itself.
    const struct {
        int32_t y, drop;
    } cases[] = { { 106, -1 }, { 105, -1 }, { 80, 1 }, { 75, 1 }, { 74, 2 }, { 25, 2 }, { 24, 3 }, { 0, 3 }, { 160, 1 },
        { 174, 1 }, { 175, 0 }, { 180, -1 } };
    for (const auto& c : cases) {
        list.MouseMove(&view, 60, c.y);
        EXPECT_EQ(list.GetDropIndex(&view), c.drop) << c.y;
    }
}

TEST_F(CMangaViewLayerTest, DroppingLayerOneOnThreeRecordsOneStepAndKeepsItActive)
{
    Press(60, RowTop(1) + 10); // layer 1, list y 110
    list.MouseMove(&view, 70, 20); // over layer 3
    ASSERT_EQ(list.GetDropIndex(&view), 3);
    list.Paint(&panel, &view);
    // Rows of layers 1..3 are drawn 10 pixels lower: the top row's frame
    // is at y 10 and layer 2's at 60, in a column clear of the dragged copy
    // (drawn from x 70 - 60 + 50 = 60, y -5).
    const CImage32& picture = *list.picture;
    EXPECT_EQ(picture.GetPixel(40, 10), 0xFF000000u);
    EXPECT_EQ(picture.GetPixel(40, 60), 0xFF000000u);
    EXPECT_NE(picture.GetPixel(40, 55), 0xFF000000u);
    // Layer 0 stays.
    EXPECT_EQ(picture.GetPixel(40, 150), 0xFF000000u);
    // The copy's bottom frame line: y -5 + 49.
    EXPECT_EQ(picture.GetPixel(100, 44), 0xFF000000u);

    EXPECT_EQ(list.MouseUp(&panel, &view, drop), RefreshDocument | RefreshNavigatorLayout);
    EXPECT_EQ(doc.GetLayer(3)->prop.name, "L1");
    EXPECT_EQ(doc.GetLayer(1)->prop.name, "L2");
    EXPECT_EQ(doc.GetLayer(2)->prop.name, "L3");
    EXPECT_EQ(doc.GetActiveLayerIndex(), 3);
    EXPECT_TRUE(doc.layers.IsSelected(3));
    ASSERT_EQ(undo.GetCount(), 1);
    const TUndoData* record = undo.PeekUndo();
    EXPECT_EQ(record->caption, "Layer (Insert)");
    EXPECT_EQ(record->number1, 3);
    EXPECT_EQ(record->number2, 1);
}

TEST_F(CMangaViewLayerTest, ReleaseAfterTheSourceLayerWentMovesNothing)
{
    Press(60, 10); // layer 3
    list.MouseMove(&view, 60, 160);
    ASSERT_NE(list.GetDropIndex(&view), -1);
    // An undo of an added layer mid-drag: layer 3 is gone.
    doc.DeleteLayer(3);
    list.MouseMove(&view, 60, 110);
    ASSERT_EQ(list.GetDropIndex(&view), 1);
    EXPECT_EQ(list.MouseUp(&panel, &view, drop), 0u);
    EXPECT_EQ(undo.GetCount(), 0);
    EXPECT_EQ(doc.GetLayer(0)->prop.name, "L0");
}

TEST_F(CMangaViewLayerTest, DoubleClicks)
{
    // On a name: the layer, and the next move ends any drag.
    Press(40, RowTop(2) + 10);
    EXPECT_EQ(list.DblClick(&panel, &view, &undo), 2);
    list.MouseMove(&view, 40, RowTop(2) + 12);
    EXPECT_EQ(list.dragSource, -1);
    EXPECT_FALSE(list.pressed);

    // At x 25 on a clipping row (indent 10): its eye once more.
    doc.GetLayer(1)->prop.clipping = true;
    list.MouseMove(&view, 25, RowTop(1) + 10);
    EXPECT_EQ(list.DblClick(&panel, &view, &undo), -1);
    EXPECT_FALSE(doc.GetLayer(1)->prop.visible);
    // At x 25 without indent: a press on the body.
    list.MouseMove(&view, 25, RowTop(3) + 10);
    EXPECT_EQ(list.DblClick(&panel, &view, &undo), -1);
    EXPECT_TRUE(doc.GetLayer(3)->prop.visible);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 3);
}

// Row pictures, read at points that tell the tints apart.
TEST_F(CMangaViewLayerTest, RowPictures)
{
    CImage32 lock(9, 14);
    lock.Fill(0xFF0000FFu);
    lock.SetPixel(4, 7, 0xFF112233u);
    list.SetLockIcon(&lock);
    doc.GetLayer(1)->prop.locked = true;
    doc.GetLayer(2)->prop.clipping = true;
    doc.GetLayer(0)->kind = TLayerKind::Bits8;
    doc.GetLayer(0)->prop.color = 0xFFFF0000u;
    list.Resize(&panel, &view, 200, 200); // every row whole
    list.MouseMove(&view, 120, RowTop(3) + 45); // hovering layer 3's body
    list.Paint(&panel, &view);
    const CImage32& p = *list.picture;
    const auto at = [&](int32_t i, int32_t x, int32_t y) { return p.GetPixel(x, RowTop(i) + y); };
    // Active layer 0: blue at 48 over white; hovered layer 3: red at 12.
    EXPECT_EQ(at(0, 120, 10), 0xFFCECEFFu);
    EXPECT_EQ(at(3, 120, 10), 0xFFFFF2F2u);
    EXPECT_EQ(at(1, 120, 10), 0xFFFFFFFFu);
    // Layer 1 is the base of visible clipping layer 2: the green bar.
    EXPECT_EQ(at(1, 120, 46), 0xFFBEFFBEu);
    // The clipping row starts 10 pixels in, over the grey background.
    EXPECT_EQ(at(2, 5, 10), 0xFF808080u);
    EXPECT_EQ(at(2, 10, 10), 0xFF000000u);
    // The lock's blue is left out, its other pixel drawn.
    EXPECT_EQ(at(1, 21, 23), 0xFF112233u);
    EXPECT_EQ(at(1, 20, 23), 0xFFFFFFFFu);
    // The red swatch at list x W - 14.
    EXPECT_EQ(at(0, 200 - 14, 36), 0xFFFF0000u);
    EXPECT_EQ(at(0, 200 - 15, 35), 0xFF808080u);
    // The visibility mark darkens the eye cell's centre.
    EXPECT_NE(at(0, 10, 23), 0xFFFFFFFFu);
    // Layer 1's thumbnail is framed, centred on x = 47 of its row.
    const int32_t w = doc.GetLayer(1)->thumbnail.width;
    ASSERT_GT(w, 2);
    const int32_t left = 22 + 25 - w / 2;
    EXPECT_EQ(at(1, left - 1, 25), 0xFFFFFFFFu);
    EXPECT_LT(at(1, left, 25) & 0xFFu, 0xC0u);
    EXPECT_LT(at(1, left + w - 1, 25) & 0xFFu, 0xC0u);
    EXPECT_EQ(at(1, left + w, 25), 0xFFFFFFFFu);
}

// Each row shows the icon of its layer's kind at x = 78, a masking layer's
// by its masking type before its pixels' kind.
TEST_F(CMangaViewLayerTest, EachRowShowsItsKindsIcon)
{
    std::array<CImage32, 6> icons;
    for (int slot = 0; slot < 6; ++slot) {
        icons[static_cast<size_t>(slot)].Resize(12, 12);
        icons[static_cast<size_t>(slot)].Fill(0xFF000000u | static_cast<uint32_t>(0x102030 * (slot + 1)));
        list.SetKindIcon(&icons[static_cast<size_t>(slot)], slot);
    }
    int32_t vectorIndex = 0;
    doc.AddVectorLayer(&vectorIndex);
    // The others, bottom up: 32-bit, 8-bit, 1-bit and the masking one.
    std::vector<int32_t> others;
    for (int32_t i = 0; i < 5; ++i)
        if (i != vectorIndex)
            others.push_back(i);
    doc.GetLayer(others[1])->kind = TLayerKind::Bits8;
    doc.GetLayer(others[2])->kind = TLayerKind::Bits1;
    CMangaLayer& masking = *doc.GetLayer(others[3]);
    const struct {
        bool masking;
        int maskingType, slot;
    } rounds[] = { { true, 0, 4 }, { true, 1, 5 }, { false, 1, 0 } };
    list.Resize(&panel, &view, 200, 260);
    for (const auto& r : rounds) {
        masking.prop.masking = r.masking;
        masking.prop.maskingType = r.maskingType;
        list.Paint(&panel, &view);
        std::array<int, 5> slots {};
        slots[static_cast<size_t>(vectorIndex)] = 3;
        for (size_t k = 0; k < 4; ++k)
            slots[static_cast<size_t>(others[k])] = k < 3 ? static_cast<int>(k) : r.slot;
        for (int32_t i = 0; i < 5; ++i) {
            // x 89 lies in the icon of an indented row and of a plain one.
            const uint32_t icon = icons[static_cast<size_t>(slots[static_cast<size_t>(i)])].GetPixel(0, 0);
            const int32_t top = RowTop(i);
            const char* kind = r.masking ? " masking " : " plain ";
            EXPECT_EQ(list.picture->GetPixel(89, top + 5), icon) << "layer " << i << kind << r.maskingType;
            EXPECT_EQ(list.picture->GetPixel(89, top + 16), icon) << "layer " << i;
            EXPECT_NE(list.picture->GetPixel(89, top + 4), icon) << "layer " << i;
            EXPECT_NE(list.picture->GetPixel(89, top + 17), icon) << "layer " << i;
        }
    }
}

} // namespace
} // namespace kiln
