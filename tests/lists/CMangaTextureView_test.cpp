#include "lists/CMangaTextureView.h"

#include "ListBar.h"
#include "lists/PanelText.h"
#include "patterns/CTextureInfo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ListBar;

// The names the list writes, in order.
class NameLog final : public IPanelText {
public:
    void Draw(CImage32&, int32_t, int32_t, const std::string& text, int32_t, bool, uint32_t) override
    {
        names.push_back(text);
    }
    std::vector<std::string> names;
};

// n patterns, each picture one colour of its own, shown from (30, 80) in
// the window: the origin is not at 0 so a dropped offset shows.
class TextureViewTest : public ::testing::Test {
protected:
    static constexpr int32_t kOriginX = 30;
    static constexpr int32_t kOriginY = 80;

    void Make(int32_t n)
    {
        entries.clear();
        for (int32_t i = 0; i < n; ++i) {
            CTextureInfo& e = entries.emplace_back();
            e.fileName = "p" + std::to_string(i) + ".png";
            const uint32_t colour = 0xFF000000u | uint32_t(20 * i + 5) << 16 | uint32_t(i);
            e.thumbImage.Resize(50, 50);
            e.thumbImage.Fill(colour);
            e.loopImage.Resize(256, 128);
            e.loopImage.Fill(colour);
            e.MakeIcons();
        }
        view.Attach(&bar, kOriginX, kOriginY, &entries);
    }
    // Lays the list out at the width in the mode, painting once.
    void Lay(int32_t mode, int32_t width, int32_t height = 400)
    {
        view.SetViewMode(mode);
        view.Resize(width, height, 40, 30);
        view.Paint(nullptr);
        view.UpdateScrollBar();
    }
    // The window point of a list point.
    int32_t HitAt(int32_t x, int32_t y) const { return view.HitTest(kOriginX + x, kOriginY + y); }

    ListBar bar;
    std::vector<CTextureInfo> entries;
    CMangaTextureView view;
};

TEST_F(TextureViewTest, GridRowsEndOneCellEarly)
{
    const struct {
        int32_t mode, width, columns;
    } cases[] = {
        { 0, 100, 1 },
        { 0, 101, 2 },
        { 0, 151, 3 },
        { 2, 100, 3 },
        { 2, 101, 4 },
    };
    for (const auto& c : cases) {
        Make(9);
        Lay(c.mode, c.width);
        EXPECT_EQ(view.columns, c.columns) << c.mode << " at " << c.width;
        const int32_t side = c.mode == 0 ? 50 : 25;
        // The first cell of the second row is the entry after the first row.
        EXPECT_EQ(HitAt(3, side + 3), c.columns) << c.mode << " at " << c.width;
        EXPECT_EQ(HitAt(c.columns * side + 3, 3), -1) << "past the last column";
    }
}

TEST_F(TextureViewTest, SevenEntriesInThreeColumnsMakeThreeRows)
{
    Make(7);
    Lay(0, 151, 60);
    EXPECT_EQ(view.columns, 3);
    EXPECT_EQ(view.rows, 3);
    EXPECT_EQ(bar.max, 150);
    EXPECT_EQ(HitAt(10, 110), 6);
    EXPECT_EQ(HitAt(60, 110), -1) << "row 3 holds one entry";
    // Scrolled by 50: the same window point shows the next row.
    bar.position = 50;
    EXPECT_EQ(HitAt(60, 10), 4);
    // Each cell shows its thumbnail at its place, scrolled.
    view.Paint(nullptr);
    EXPECT_EQ(view.listImage.GetPixel(75, 25), entries[4].thumbImage.GetPixel(0, 0));

    // Scrolled to the end, then a group of four: the list scrolls back to
    // its own end, its last row at the foot, not past it.
    bar.position = 90;
    Make(4);
    Lay(0, 151, 60);
    EXPECT_EQ(view.rows, 2);
    EXPECT_LT(bar.position, 90);
    EXPECT_EQ(HitAt(10, 55), 3);

    Make(0);
    Lay(0, 151);
    EXPECT_EQ(view.columns, 0);
    EXPECT_EQ(view.rows, 1);
}

TEST_F(TextureViewTest, ListRowsShowIconsAndNamesAndHitLeftOfTheList)
{
    NameLog log;
    view.captions = &log;
    Make(4);
    Lay(1, 200);
    EXPECT_EQ(log.names, (std::vector<std::string> { "p0.png", "p1.png", "p2.png", "p3.png" }));
    EXPECT_EQ(view.listImage.GetPixel(10, 25 * 2 + 10), entries[2].thumbIcon.GetPixel(10, 10));
    EXPECT_EQ(view.listImage.GetPixel(35, 25 * 3 + 10), entries[3].loopIcon.GetPixel(8, 10));
    // x is not looked at: a point left of the list still hits row 2.
    EXPECT_EQ(view.HitTest(0, kOriginY + 60), 2);
    EXPECT_EQ(view.HitTest(5, kOriginY + 100), -1);
    EXPECT_EQ(bar.max, 100);
}

TEST_F(TextureViewTest, PressesSelectThenAskForThePaste)
{
    Make(5);
    Lay(0, 151);
    const TPatternListEvent right = view.MouseDown(kOriginX + 60, kOriginY + 10, true);
    EXPECT_EQ(right.event, 0);
    EXPECT_EQ(view.selected, -1);
    const TPatternListEvent first = view.MouseDown(kOriginX + 60, kOriginY + 10, false);
    EXPECT_EQ(first.event, 1);
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(view.MouseDown(kOriginX + 60, kOriginY + 10, false).event, 2);
    EXPECT_EQ(view.MouseDown(kOriginX + 120, kOriginY + 60, false).event, 0) << "no entry there";
    view.MouseMove(kOriginX + 10, kOriginY + 60);
    EXPECT_EQ(view.hovered, 3);
    // A release reorders nothing.
    EXPECT_EQ(view.DropEntry().event, 0);
    EXPECT_EQ(entries[1].fileName, "p1.png");
}

// In both grids the selected cell is framed two pixels deep, the hovered
// one a single paler pixel, each at its own cell.
TEST_F(TextureViewTest, GridFramesTheSelectedAndHoveredCells)
{
    for (const int32_t mode : { 0, 2 }) {
        Make(5);
        view.SetViewMode(mode);
        view.Select(1);
        view.SetHover(3);
        Lay(mode, 151);
        const int32_t side = mode == 0 ? 50 : 25;
        const int32_t hx = (3 % view.columns) * side;
        const int32_t hy = (3 / view.columns) * side;
        // Entry i's pictures have red 20 i + 5 and no green.
        const auto red = [&](int32_t x, int32_t y) { return view.listImage.GetPixel(x, y) >> 16 & 0xFFu; };
        const auto green = [&](int32_t x, int32_t y) { return view.listImage.GetPixel(x, y) >> 8 & 0xFFu; };
        EXPECT_GT(red(side, 5), 190u) << mode << ": the selected cell's outer line";
        EXPECT_GT(red(side + 1, 6), 190u) << mode << ": and its inner one";
        EXPECT_LT(green(side + 1, 6), 60u) << mode;
        EXPECT_EQ(red(side + 2, 7), 25u) << mode << ": two pixels deep";
        EXPECT_GT(red(hx, hy + 5), 140u) << mode << ": the hovered cell's line";
        EXPECT_LT(red(hx, hy + 5), 180u) << mode << ": paler than the selection";
        EXPECT_EQ(red(hx + 1, hy + 6), 65u) << mode << ": one pixel deep";
        EXPECT_LT(red(2 * side + 1, 6), 60u) << mode << ": other cells are not framed";
    }
}

TEST_F(TextureViewTest, SelectionHoverAndModeRefuseValuesOutside)
{
    Make(3);
    view.Select(2);
    view.SetHover(1);
    EXPECT_EQ(view.hovered, 1);
    view.SetHover(7);
    EXPECT_EQ(view.hovered, 1);
    view.SetHover(3);
    EXPECT_EQ(view.hovered, 1) << "one past the last entry";
    view.Select(3);
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(view.hovered, -1);
    view.Select(-5);
    EXPECT_EQ(view.selected, -1);
    view.SetViewMode(1);
    view.SetViewMode(3);
    EXPECT_EQ(view.GetViewMode(), 1);
}

TEST_F(TextureViewTest, PreviewRepeatsTheLoopPictureOrShowsTheChecker)
{
    Make(3);
    view.Resize(151, 100, 40, 30);
    view.Select(2);
    view.DrawPreview();
    const uint32_t loop = entries[2].loopImage.GetPixel(0, 0);
    EXPECT_EQ(view.previewImage.GetPixel(20, 15), loop);
    EXPECT_NE(view.previewImage.GetPixel(0, 0), loop) << "framed";

    // The list shrank below the selection: checkerboard, nothing selected.
    entries.resize(2);
    view.DrawPreview();
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(view.previewImage.GetPixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(view.previewImage.GetPixel(6, 2), 0xFFE8E8E8u);
}

} // namespace
} // namespace kiln
