#include "lists/CMangaBrushListView.h"

#include "ListBar.h"
#include "brush/CBrushInfo.h"
#include "brush/TBrushType.h"
#include "lists/PanelScrollBar.h"
#include "lists/PanelText.h"
#include "view/ViewFrameFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ListBar;

struct TWrittenText {
    int32_t x, y;
    std::string text;
    int32_t height;
    bool bold;
    uint32_t colour;
};
// The captions the list writes, in order.
class CaptionLog final : public IPanelText {
public:
    void Draw(
        CImage32&, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t colour) override
    {
        texts.push_back({ x, y, text, height, bold, colour });
    }
    const TWrittenText* Find(const std::string& text) const
    {
        for (const TWrittenText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    std::vector<TWrittenText> texts;
};

TEST(PanelScrollBar, BrushListFiguresAndSetScrollPosition)
{
    ListBar bar;
    bar.position = 70;
    SetupScrollBar(bar, 10, 50, 600);
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(bar.position, 0);

    SetupScrollBar(bar, 10, 50, 300);
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.max, 500);
    EXPECT_EQ(bar.small, 16);
    EXPECT_EQ(bar.large, 50);
    EXPECT_EQ(GetScrollPage(bar), 301);
    SetScrollPosition(bar, 400);
    EXPECT_EQ(bar.position, 199);
    SetScrollPosition(bar, 120);
    EXPECT_EQ(bar.position, 120);

    // A switched-off bar keeps its position.
    bar.enabled = false;
    SetScrollPosition(bar, 30);
    EXPECT_EQ(bar.position, 120);
}

TEST(CMangaBrushListView, SizeTextTable)
{
    const struct {
        double radius;
        const char* text;
    } cases[] = {
        // Halves away from zero, as the brush control's read-out.
        { 123.7, "124" },
        { 120.4, "120" },
        { 99.95, "100" },
        { 99.94, "99.9" },
        { 46.66, "46.7" },
        { 46.64, "46.6" },
        { 15.0, "15" },
        { 8.5, "8.5" },
        { 10.25, "10.3" },
        { 0.34, "0.3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMangaBrushListView::SizeText(c.radius), c.text) << c.radius;
}

// A group of five pens named "1" .. "5", with differing sizes, shown below
// a 30-pixel panel in a 120 x 200 list.
class BrushListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.captions = &captions;
        for (int i = 1; i <= 5; ++i) {
            CBrushInfo& b = group.emplace_back();
            b.name = std::to_string(i);
            b.size = b.R = 4.0 + i;
        }
        view.Attach(&bar, kTop, &group);
        view.previewOn = false;
    }
    std::string Order() const
    {
        std::string out;
        for (const CBrushInfo& b : group)
            out += b.name;
        return out;
    }
    // A right-button drag from row f to row t in list mode.
    TBrushListEvent Drag(int32_t f, int32_t t)
    {
        view.MouseDown(7, RowY(f), true);
        view.MouseMove(9, RowY(t));
        return view.MouseUp();
    }
    static int32_t RowY(int32_t row) { return kTop + 20 * row + 5; }

    static constexpr int32_t kTop = 30;
    std::vector<CBrushInfo> group;
    ListBar bar;
    CaptionLog captions;
    CMangaBrushListView view;
    test::RecordingWindow window { 120, 230 };
};

TEST_F(BrushListTest, RightDragMovesABrushAndSelectsItsNewPlace)
{
    view.SetViewMode(1);
    view.Resize(120, 200, 60, 20);
    const TBrushListEvent down = Drag(4, 1);
    EXPECT_EQ(down.event, 1);
    EXPECT_EQ(down.index, 1);
    EXPECT_EQ(Order(), "15234");
    EXPECT_EQ(view.selected, 1);
    EXPECT_FALSE(view.dragging);
    EXPECT_EQ(view.dragSource, -1);

    group.clear();
    SetUp();
    const TBrushListEvent up = Drag(1, 4);
    EXPECT_EQ(up.event, 1);
    EXPECT_EQ(up.index, 4);
    EXPECT_EQ(Order(), "13452");

    // Onto itself, or released off the rows: nothing moves, no event.
    EXPECT_EQ(Drag(2, 2).event, 0);
    view.MouseDown(7, RowY(2), true);
    view.MouseMove(7, RowY(9));
    EXPECT_EQ(view.MouseUp().event, 0);
    EXPECT_EQ(Order(), "13452");
    EXPECT_FALSE(view.dragging);
}

TEST_F(BrushListTest, LeftPressSelectsOnceAndRightPressKeepsTheSelection)
{
    view.SetViewMode(1);
    view.Resize(120, 200, 60, 20);
    const TBrushListEvent first = view.MouseDown(50, RowY(3), false);
    EXPECT_EQ(first.event, 1);
    EXPECT_EQ(first.index, 3);
    EXPECT_EQ(view.selected, 3);
    // The selected brush again: no event, so it is not applied twice.
    EXPECT_EQ(view.MouseDown(50, RowY(3), false).event, 0);
    EXPECT_EQ(view.MouseDown(50, kTop - 21, false).event, 0);
    view.MouseDown(50, RowY(1), true);
    EXPECT_EQ(view.selected, 3);
    EXPECT_TRUE(view.dragging);
    view.MouseUp();

    view.Select(7);
    EXPECT_EQ(view.selected, -1);
    view.SetHover(2);
    view.SetHover(5);
    EXPECT_EQ(view.hovered, 2);
    view.SetHover(-1);
    EXPECT_EQ(view.hovered, -1);
}

TEST_F(BrushListTest, ListHitTestFollowsTopAndScroll)
{
    view.SetViewMode(1);
    view.Resize(120, 60, 60, 20); // 5 rows of 20 in 60: the bar is on
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.max, 100);
    EXPECT_EQ(view.HitTest(3, kTop), 0);
    EXPECT_EQ(view.HitTest(3, kTop + 59), 2);
    EXPECT_EQ(view.HitTest(3, kTop - 1), 0); // -1 / 20 truncates to row 0
    EXPECT_EQ(view.HitTest(3, kTop - 21), -1);
    bar.position = 30;
    EXPECT_EQ(view.HitTest(3, kTop), 1);
    EXPECT_EQ(view.HitTest(3, kTop + 49), 3);
    EXPECT_EQ(view.HitTest(3, kTop + 69), 4);
    EXPECT_EQ(view.HitTest(3, kTop + 70), -1);
}

TEST_F(BrushListTest, TilesLayOutByWidthAndHitByColumnAndRow)
{
    view.SetViewMode(0);
    view.Resize(130, 200, 60, 20);
    view.Paint(&window, false);
    // 0, 40 and 80 fit; a fourth would end at 160, not left of 130.
    EXPECT_EQ(view.columns, 3);
    EXPECT_EQ(view.rows, 2);
    EXPECT_EQ(view.HitTest(85, kTop + 10), 2);
    EXPECT_EQ(view.HitTest(45, kTop + 60), 4);
    EXPECT_EQ(view.HitTest(85, kTop + 60), -1); // the sixth cell is empty
    EXPECT_EQ(view.HitTest(125, kTop + 10), -1);
    EXPECT_EQ(view.HitTest(5, kTop + 100), -1);

    view.Resize(70, 200, 60, 20);
    view.Paint(&window, false);
    EXPECT_EQ(view.columns, 1);
    EXPECT_EQ(view.rows, 5);

    std::vector<CBrushInfo> empty;
    view.Attach(&bar, kTop, &empty);
    view.Resize(70, 200, 60, 20);
    view.Paint(&window, false);
    // The bar follows the rows of the last paint, as the window's layout
    // does it.
    view.UpdateScrollBar();
    EXPECT_EQ(view.columns, 0);
    EXPECT_EQ(view.rows, 1);
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(view.HitTest(5, kTop + 5), -1);
    // The checkerboard only, shown at the list's top.
    EXPECT_EQ(window.screen.GetPixel(1, kTop + 1), 0xFFFFFFFFu);
    EXPECT_EQ(window.screen.GetPixel(5, kTop + 1), 0xFFE8E8E8u);
    EXPECT_EQ(window.screen.GetPixel(5, kTop + 5), 0xFFFFFFFFu);
}

// A tile dragged in the tile view shows itself in the cell it would land
// in, framed in blue, over the paled list.
TEST_F(BrushListTest, ADraggedTileShowsItselfWhereItWouldLand)
{
    view.SetViewMode(0);
    view.Resize(130, 200, 60, 20);
    view.Paint(&window, false);
    view.MouseDown(5, kTop + 10, true);
    view.MouseMove(85, kTop + 10);
    ASSERT_TRUE(view.dragging);
    captions.texts.clear();
    view.Paint(&window, false);
    // The third cell, from x 80: the first brush's size where the third's
    // stood.
    const auto written = [this](const char* text, int32_t x) {
        return std::any_of(captions.texts.begin(), captions.texts.end(),
            [&](const TWrittenText& t) { return t.text == text && t.x == x; });
    };
    EXPECT_TRUE(written("5", 80 + 12));
    EXPECT_TRUE(written("5", 12)) << "the first cell keeps its own, paled";
    EXPECT_EQ(view.listImage.GetPixel(80, 30), 0xFF0000FFu) << "the blue frame";
    view.MouseUp();
}

TEST_F(BrushListTest, TileDiscsScaleToTheCellAndSizeTextTurnsRedWhenChanged)
{
    group.resize(1);
    CBrushInfo& b = group[0];
    b.size = b.R = 60.0;
    b.minR = 0.5;
    b.pressWidth = true;
    b.alpha = 1.0;
    view.SetViewMode(0);
    view.Resize(80, 100, 60, 20);
    view.Paint(&window, false);
    const CImage32& tile = view.listImage;
    // Centre (20, 30): inner black disc of radius 9, grey to 18.
    EXPECT_EQ(tile.GetPixel(20, 30), 0xFF000000u);
    EXPECT_EQ(tile.GetPixel(20 + 7, 30), 0xFF000000u);
    EXPECT_EQ(tile.GetPixel(20 + 11, 30), 0xFF808080u);
    EXPECT_EQ(tile.GetPixel(20, 30 - 16), 0xFF808080u);
    EXPECT_EQ(tile.GetPixel(20 - 19, 30), 0xFFFFFFFFu);
    // The type marker and the size text in black.
    EXPECT_EQ(tile.GetPixel(5, 5), CMangaBrushListView::BrushTypeColor(kBrushPen));
    ASSERT_NE(captions.Find("60"), nullptr);
    EXPECT_EQ(captions.Find("60")->colour, 0xFF000000u);
    EXPECT_EQ(captions.Find("60")->x, 12);

    // Size changed and not saved: red.
    b.size = 45.0;
    captions.texts.clear();
    view.Paint(&window, false);
    ASSERT_NE(captions.Find("45"), nullptr);
    EXPECT_EQ(captions.Find("45")->colour, 0xFFFF0000u);

    // Without pressure to size the black disc covers the grey one.
    b.pressWidth = false;
    view.Paint(&window, false);
    EXPECT_EQ(tile.GetPixel(20 + 14, 30), 0xFF000000u);
}

TEST_F(BrushListTest, ListRowsShowSizeNameAndScriptOfProgramBrushesOnly)
{
    group[1].SetProgramType();
    group[1].file = "ink.bs";
    group[2].file = "kept.bs";
    view.SetViewMode(1);
    view.Resize(120, 200, 60, 20);
    view.Select(1);
    view.Paint(&window, false);
    ASSERT_NE(captions.Find("2 [ink.bs]"), nullptr);
    EXPECT_TRUE(captions.Find("2 [ink.bs]")->bold);
    EXPECT_EQ(captions.Find("2 [ink.bs]")->x, 54);
    EXPECT_EQ(captions.Find("2 [ink.bs]")->y, 20 + 4);
    ASSERT_NE(captions.Find("3"), nullptr);
    EXPECT_FALSE(captions.Find("3")->bold);
    EXPECT_EQ(captions.Find("8.5"), nullptr);
    ASSERT_NE(captions.Find("7"), nullptr); // the third brush's size
    EXPECT_EQ(captions.Find("7")->x, 18);
    // The selected row is washed blue, the others white; shown at top.
    const uint32_t selectedRow = window.screen.GetPixel(60, kTop + 20 + 2);
    EXPECT_LT(selectedRow & 0xFF0000u, 0xFF0000u);
    EXPECT_EQ(selectedRow & 0xFFu, 0xFFu);
    EXPECT_EQ(window.screen.GetPixel(60, kTop + 40 + 2), 0xFFFFFFFFu);

    // Dimmed: a white wash over the whole list.
    view.Paint(&window, true);
    EXPECT_GT(window.screen.GetPixel(60, kTop + 20 + 2) & 0xFF0000u, selectedRow & 0xFF0000u);
}

// A list wider than it is high reaches the window whole, and each row's
// type swatch has its darker frame on its own 12 pixels from x = 2.
TEST_F(BrushListTest, ListRowsReachTheWindowWithFramedTypeSwatches)
{
    view.SetViewMode(1);
    view.Resize(110, 70, 60, 20);
    view.Paint(&window, false);
    const auto at = [&](int32_t x, int32_t y) { return window.screen.GetPixel(x, kTop + y); };
    // Row 2's right end, past the list's height from the left.
    EXPECT_EQ(at(105, 45), 0xFFFFFFFFu);
    EXPECT_NE(at(109, 45), 0xFFFFFFFFu) << "the row's border";
    for (const int32_t row : { 0, 2 }) {
        const int32_t y = 20 * row + 10;
        const uint32_t swatch = at(8, y);
        EXPECT_NE(swatch, 0xFFFFFFFFu) << row;
        EXPECT_EQ(at(3, y), swatch) << row;
        EXPECT_EQ(at(12, y), swatch) << row;
        EXPECT_LT(at(2, y) & 0xFFu, swatch & 0xFFu) << row << ": the frame's left line";
        EXPECT_EQ(at(13, y), at(2, y)) << row << ": and its right one";
        EXPECT_EQ(at(1, y), 0xFFFFFFFFu) << row;
        EXPECT_EQ(at(14, y), 0xFFFFFFFFu) << row;
        EXPECT_EQ(at(8, 20 * row + 4), at(2, y)) << row << ": and its top one";
    }
}

// Below the last row the list shows the panel's ground, also where a
// brush deleted since had its row; while a brush is dragged the rows pale.
TEST_F(BrushListTest, ListModeShowsTheGroundBelowItsRowsAndPalesWhileDragging)
{
    view.SetViewMode(1);
    view.Resize(120, 200, 60, 20);
    view.Paint(&window, false);
    group.resize(3);
    view.Resize(120, 200, 60, 20);
    view.Paint(&window, false);
    CImage32 ground(view.listImage.width, view.listImage.height);
    ground.FillPanelChecker();
    for (int32_t y = 61; y < 200; y += 3)
        for (int32_t x = 0; x < 120; x += 5)
            ASSERT_EQ(view.listImage.GetPixel(x, y), ground.GetPixel(x, y)) << x << ", " << y;

    const uint32_t still = view.listImage.GetPixel(8, 50);
    view.MouseDown(7, RowY(0), true);
    view.MouseMove(9, RowY(1));
    ASSERT_TRUE(view.dragging);
    view.Paint(&window, false);
    EXPECT_GT(view.listImage.GetPixel(8, 50) & 0xFFu, still & 0xFFu) << "a swatch away from the drop, paler";
    view.MouseUp();
}

TEST_F(BrushListTest, PreviewIsWhiteAndFramedWithoutASelection)
{
    view.previewOn = true;
    view.SetViewMode(1);
    view.Resize(120, 200, 60, 20);
    view.Select(-1);
    view.UpdatePreview();
    EXPECT_EQ(view.previewImage.GetPixel(30, 10), 0xFFFFFFFFu);
    EXPECT_NE(view.previewImage.GetPixel(0, 10), 0xFFFFFFFFu);
    view.Select(2);
    const CImage32 drawn = view.previewImage;
    int32_t dark = 0;
    for (int32_t y = 1; y < 19; ++y)
        for (int32_t x = 1; x < 59; ++x)
            dark += (drawn.GetPixel(x, y) & 0xFF) < 0x80;
    EXPECT_GT(dark, 0);
}

} // namespace
} // namespace kiln
