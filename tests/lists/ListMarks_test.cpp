// The lists that mark a selected and a hovered entry, painted with the two
// apart: each mark lands on its own entry and the two look different. The
// entries whose cells a mark changed are found through the list's own hit
// test, so a hovered entry drawn with the selection's mark, or the mark of
// one drawn at the other's place, shows as the wrong set of entries.
#include "ListBar.h"
#include "brush/CBrushInfo.h"
#include "engine/CMangaVector.h"
#include "lists/CMangaBrushListView.h"
#include "lists/CMangaPaletteView.h"
#include "lists/CMangaTextureView.h"
#include "lists/CMangaViewLayer.h"
#include "lists/CMangaViewList3D.h"
#include "lists/CMangaViewObject.h"
#include "patterns/CTextureInfo.h"
#include "platform/KeyState.h"
#include "scene3d/CObjects3DList.h"
#include "view/ViewFrameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ListBar;

constexpr int kHovered = 1;
constexpr int kSelected = 4;

// A painting with the given entry hovered and selected (-1: none).
using PaintWith = std::function<const CImage32&(int hovered, int selected)>;
// The entry under an image point, or -1.
using HitAt = std::function<int(int32_t x, int32_t y)>;

std::set<int> ChangedEntries(const CImage32& a, const CImage32& b, const HitAt& hit)
{
    std::set<int> out;
    for (int32_t y = 0; y < a.height && y < b.height; ++y)
        for (int32_t x = 0; x < a.width && x < b.width; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                out.insert(hit(x, y));
    return out;
}

// rest: in a list where some entry is always the selected one, the entry
// selected when the test asks for none (its mark moves with the
// selection); -1 where nothing need be selected.
void ExpectMarksApart(const std::string& list, const PaintWith& paint, const HitAt& hit, int rest = -1)
{
    const CImage32 plain = paint(-1, rest);
    const CImage32 hoverOnly = paint(kHovered, rest);
    const CImage32 selectedOnly = paint(-1, kSelected);
    const CImage32 both = paint(kHovered, kSelected);
    const CImage32 hoverOnSelectedPlace = paint(kSelected, rest);
    std::set<int> selectionMoved { kSelected };
    if (rest != -1)
        selectionMoved.insert(rest);
    EXPECT_EQ(ChangedEntries(plain, hoverOnly, hit), std::set<int> { kHovered }) << list;
    EXPECT_EQ(ChangedEntries(plain, selectedOnly, hit), selectionMoved) << list;
    EXPECT_EQ(ChangedEntries(hoverOnly, both, hit), selectionMoved) << list;
    EXPECT_EQ(ChangedEntries(selectedOnly, both, hit), std::set<int> { kHovered }) << list;
    EXPECT_EQ(ChangedEntries(selectedOnly, hoverOnSelectedPlace, hit), selectionMoved)
        << list << ": the hover's mark differs from the selection's";
}

TEST(ListMarks, PaletteGridMarksTheSelectedAndTheHoveredSwatchApart)
{
    constexpr int32_t kTop = 25;
    TPaletteGroup group;
    for (int i = 0; i < 9; ++i)
        group.push_back({ 0xFF000000u | static_cast<uint32_t>(i * 0x1C0F07), "e" + std::to_string(i) });
    CMangaPaletteView view;
    view.Attach(nullptr, kTop, &group);
    // Three columns: entry 4 sits in the second row, under entry 1.
    view.Resize(56, 60);
    ExpectMarksApart(
        "palette",
        [&](int hovered, int selected) -> const CImage32& {
            view.hover = hovered;
            view.selected = selected;
            view.Paint();
            return view.image;
        },
        [&](int32_t x, int32_t y) { return view.HitTest(x, kTop + y); });
}

TEST(ListMarks, PatternListMarksTheSelectedAndTheHoveredPatternApartInEachMode)
{
    constexpr int32_t kOriginX = 30, kOriginY = 80;
    std::vector<CTextureInfo> entries;
    for (int32_t i = 0; i < 7; ++i) {
        CTextureInfo& e = entries.emplace_back();
        e.fileName = "p" + std::to_string(i) + ".png";
        const uint32_t colour = 0xFF000000u | uint32_t(30 * i + 5) << 16 | uint32_t(i) << 8 | uint32_t(200 - i);
        e.thumbImage.Resize(50, 50);
        e.thumbImage.Fill(colour);
        e.loopImage.Resize(256, 128);
        e.loopImage.Fill(colour);
        e.MakeIcons();
    }
    ListBar bar;
    CMangaTextureView view;
    view.Attach(&bar, kOriginX, kOriginY, &entries);
    for (const int32_t mode : { 0, 1, 2 }) {
        view.SetViewMode(mode);
        view.Resize(170, 500, 40, 30);
        ExpectMarksApart(
            "patterns, mode " + std::to_string(mode),
            [&](int hovered, int selected) -> const CImage32& {
                view.hovered = hovered;
                view.selected = selected;
                view.Paint(nullptr);
                return view.listImage;
            },
            [&](int32_t x, int32_t y) { return view.HitTest(kOriginX + x, kOriginY + y); });
    }
}

TEST(ListMarks, BrushListMarksTheSelectedAndTheHoveredBrushApartInEachMode)
{
    constexpr int32_t kTop = 30;
    std::vector<CBrushInfo> group;
    for (int i = 1; i <= 6; ++i) {
        CBrushInfo& b = group.emplace_back();
        b.name = std::to_string(i);
        b.size = b.R = 4.0 + i;
    }
    ListBar bar;
    CMangaBrushListView view;
    view.Attach(&bar, kTop, &group);
    view.previewOn = false;
    test::RecordingWindow window { 130, 230 };
    for (const int32_t mode : { 0, 1 }) {
        view.SetViewMode(mode);
        view.Resize(130, 200, 60, 20);
        ExpectMarksApart(
            "brushes, mode " + std::to_string(mode),
            [&](int hovered, int selected) -> const CImage32& {
                view.hovered = hovered;
                view.selected = selected;
                view.Paint(&window, false);
                return view.listImage;
            },
            [&](int32_t x, int32_t y) { return view.HitTest(x, kTop + y); });
    }
}

// The layer list: the active layer is the selected row, the row under the
// pointer the hovered one; some layer is always active, so "none" leaves
// layer 0 active.
class LayerListMarks : public test::ViewFrameTest {
protected:
    ListBar bar;
    CMangaViewLayer list;
    test::RecordingWindow panel { 200, 400 };
};

TEST_F(LayerListMarks, TheLayerListMarksTheActiveAndTheHoveredRowApart)
{
    ClearKeyState();
    MakePage(300, 200, false, 100, 100);
    for (int i = 1; i < 6; ++i)
        doc.AddLayer32(nullptr);
    for (int i = 0; i < 6; ++i)
        doc.GetLayer(i)->prop.name = "L" + std::to_string(i);
    list.SetScrollBar(&bar, 53);
    list.Resize(&panel, &view, 200, 320);
    const int32_t count = doc.GetLayerCount();
    const auto rowMiddle = [&](int i) { return (count - 1 - i) * CMangaViewLayer::kRowHeight + 23; };
    ExpectMarksApart(
        "layers",
        [&](int hovered, int selected) -> const CImage32& {
            doc.SetActiveLayer(selected);
            // Right of the eye and link cells, whose own marks are others.
            list.MouseMove(&view, 130, hovered == -1 ? -20 : rowMiddle(hovered));
            list.Paint(&panel, &view);
            return *list.picture;
        },
        [&](int32_t x, int32_t y) {
            const int32_t px = list.pointerX, py = list.pointerY;
            list.pointerX = x;
            list.pointerY = y;
            const int32_t i = list.LayerAtPointer(&view);
            list.pointerX = px;
            list.pointerY = py;
            return i;
        },
        0);
}

// The object list: the current, chosen object is the selected row; with
// none chosen object 0 stays current.
class ObjectListMarks : public test::ViewFrameTest {
protected:
    ListBar bar;
    CMangaViewObject list;
    test::RecordingWindow panel { 150, 300 };
};

TEST_F(ObjectListMarks, TheObjectListMarksTheChosenAndTheHoveredObjectApart)
{
    ClearKeyState();
    MakePage(300, 200, false, 100, 100);
    int32_t index = 0;
    CMangaLayer* layer = doc.AddVectorLayer(&index);
    for (int i = 0; i < 6; ++i) {
        CMangaVector* object = doc.AddVectorObject(layer, i);
        object->SetRect(10 + 3 * i, 20 + i, 30, 40);
        object->prop.name = std::string(1, static_cast<char>('A' + i));
    }
    list.SetScrollBar(&bar);
    list.Resize(&panel, &view, 150, 260);
    CMangaVectorList& objects = layer->vectors;
    const auto rowMiddle = [&](int i) { return (5 - i) * CMangaViewObject::kRowHeight + 17; };
    ExpectMarksApart(
        "objects",
        [&](int hovered, int selected) -> const CImage32& {
            objects.ClearSelection();
            objects.SetActive(selected == -1 ? 0 : selected);
            if (selected != -1)
                objects.SetSelected(selected, true);
            list.MouseMove(&panel, &view, 90, hovered == -1 ? -20 : rowMiddle(hovered));
            int32_t mode = -1;
            list.Paint(&panel, &view, mode);
            return *list.image;
        },
        [&](int32_t x, int32_t y) {
            const int32_t px = list.mouseX, py = list.mouseY;
            list.mouseX = x;
            list.mouseY = y;
            const int32_t i = list.ObjectAt(&objects);
            list.mouseX = px;
            list.mouseY = py;
            return i;
        },
        0);
}

// The scene object list: the current object is the selected row; object
// 0 stays current when the test asks for none.
TEST(ListMarks, TheSceneObjectListMarksTheCurrentAndTheHoveredObjectApart)
{
    ClearKeyState();
    CObjects3DList objects;
    for (int i = 0; i < 6; ++i) {
        CObject3D& box = *objects.Add(nullptr);
        box.MakeBox(100 + 10 * i, 100, 60 - 5 * i);
        box.name = "Box" + std::to_string(i);
        box.color = 0xFF000000u | uint32_t(0x1F0B05 * (i + 1));
    }
    ListBar bar;
    CMangaViewList3D view;
    view.objects = &objects;
    view.SetScrollBar(&bar, 10);
    view.originX = 30;
    view.originY = 10;
    test::RecordingWindow window { 200, 300 };
    view.Resize(&window, 150, 260);
    const auto rowMiddle = [&](int i) { return (5 - i) * CMangaViewList3D::kRowHeight + 17; };
    ExpectMarksApart(
        "scene objects",
        [&](int hovered, int selected) -> const CImage32& {
            objects.SelectOnly(selected == -1 ? 0 : selected);
            view.MouseMove(30 + 90, 10 + (hovered == -1 ? -20 : rowMiddle(hovered)));
            view.Paint(&window);
            return *view.image;
        },
        [&](int32_t x, int32_t y) {
            const int32_t px = view.pointerX, py = view.pointerY;
            view.pointerX = x;
            view.pointerY = y;
            const int32_t i = view.RowAt();
            view.pointerX = px;
            view.pointerY = py;
            return i;
        },
        0);
}

} // namespace
} // namespace kiln
