/*
 * Drives the palette grid through layout, painting, scrolling and mouse input, and checks its
 * public fields, the pixels of its image and the order of the attached group. The view works on
 * the caller's own group, so a drop or a delete shows up directly in the test's vector. Columns
 * and rows are read after a Paint, and the scroll bar takes its range from them at the next
 * Resize, which is why the scrolling test calls Resize, Paint, Resize. Mouse calls return an event
 * whose kind tells the caller what to do.
 */
#include "lists/CMangaPaletteView.h"

#include "ListBar.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Mouse points are window points and include this offset, while pixels of view.image do not: the
// cell hit at y = kTop + 17 is drawn at image row 17.
constexpr int32_t kTop = 25;

// Entry i gets the colour i * 0x010203, so entry 5 is 0xFF050A0F. No byte carries into the next up
// to i = 85, and the name keeps the original index, so a moved entry can still be recognised.
TPaletteGroup Numbered(int count)
{
    TPaletteGroup group;
    for (int i = 0; i < count; ++i)
        group.push_back({ 0xFF000000u | static_cast<uint32_t>(i * 0x010203), "e" + std::to_string(i) });
    return group;
}

std::vector<std::string> Names(const TPaletteGroup& group)
{
    std::vector<std::string> out;
    for (const CMangaPalette& e : group)
        out.push_back(e.name);
    return out;
}

TEST(CMangaPaletteView, ColumnsAndRowsFollowTheGridWidth)
{
    TPaletteGroup group = Numbered(20);
    CMangaPaletteView view;
    view.Attach(nullptr, kTop, &group);
    // Cells are 14 pixels wide, and a column counts once the width exceeds its right end: 196 = 14
    // * 14 still gives 13 columns, 197 gives 14. A width of 400 has room for 28, but the count
    // stops at the 20 entries.
    const struct {
        int32_t width;
        int columns, rows;
    } cases[] = { { 188, 13, 2 }, { 196, 13, 2 }, { 197, 14, 2 }, { 400, 20, 1 }, { 20, 1, 20 } };
    for (const auto& c : cases) {
        view.Resize(c.width, 60);
        view.Paint();
        EXPECT_EQ(view.columns, c.columns) << c.width;
        EXPECT_EQ(view.rows, c.rows) << c.width;
    }
    // 13 columns: entry 14 is the second row's second cell; the swatch
    // shows the entry's colour, the cell's edge the faint outline.
    view.Resize(188, 60);
    view.Paint();
    EXPECT_EQ(view.HitTest(14 + 3, kTop + 14 + 3), 14);
    EXPECT_EQ(view.image.GetPixel(14 + 5, 14 + 5), group[14].color);
    EXPECT_EQ(view.HitTest(13 * 14 + 2, kTop + 3), -1) << "past the last column";
    // Column 7 of the second row would be 13 + 7 = 20, one past the last index 19, although the
    // point lies inside the grid's width.
    EXPECT_EQ(view.HitTest(7 * 14 + 2, kTop + 14 + 3), -1) << "past the last entry";
    EXPECT_EQ(view.HitTest(3, kTop - 2), -1) << "above the grid";
    EXPECT_EQ(view.HitTest(-3, kTop + 3), -1);
}

// The bar covers the rows of the last paint at 14 pixels each; scrolled,
// the grid shows and hits the later rows, and a resize pulls a position
// past the end back.
TEST(CMangaPaletteView, TheScrollBarCoversTheRowsAndScrollsTheGrid)
{
    TPaletteGroup group = Numbered(20);
    test::ListBar bar;
    CMangaPaletteView view;
    view.Attach(&bar, kTop, &group);
    view.Resize(188, 20);
    view.Paint();
    // The first Resize ran before any paint had counted the rows, so this second one passes the
    // real count to the bar.
    view.Resize(188, 20);
    EXPECT_EQ(bar.max, 28);
    EXPECT_EQ(bar.page, 21);
    EXPECT_TRUE(bar.enabled);
    bar.position = 100;
    view.Resize(188, 20);
    // The largest position is max less page, 28 - 21 = 7, so 100 is pulled back to 7.
    EXPECT_EQ(bar.position, 7);
    view.Paint();
    // Scrolled by 7, window row 10 below the top is grid row 17, which lies in the second row of
    // cells: 13 + 1 = 14.
    EXPECT_EQ(view.HitTest(14 + 3, kTop + 7 + 3), 14);
    EXPECT_EQ(view.image.GetPixel(14 + 5, 7 + 5), group[14].color);

    // One row fits: nothing to scroll.
    view.Resize(400, 20);
    view.Paint();
    view.Resize(400, 20);
    // All 20 entries fit in one row, so the range of 14 is smaller than the page of 21; the bar is
    // disabled and the old position 7 returns to 0.
    EXPECT_EQ(bar.max, 14);
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(bar.position, 0);
}

TEST(CMangaPaletteView, AnEmptyGroupPaintsTheCheckerboardAndHitsNothing)
{
    TPaletteGroup group;
    CMangaPaletteView view;
    view.Attach(nullptr, kTop, &group);
    view.Resize(100, 40);
    view.Paint();
    // No columns but still one row: a hit test must refuse the point before it uses the column
    // count as a divisor.
    EXPECT_EQ(view.columns, 0);
    EXPECT_EQ(view.rows, 1);
    EXPECT_EQ(view.image.GetPixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(view.image.GetPixel(5, 1), 0xFFE8E8E8u);
    for (int32_t x : { 0, 7, 30 })
        EXPECT_EQ(view.HitTest(x, kTop + 3), -1);
    EXPECT_EQ(view.MouseDown(3, kTop + 3, false).kind, 0);
    // With nothing selected the delete must leave the empty group alone.
    view.DeleteSelected();
    EXPECT_FALSE(view.HasSelection());
}

TEST(CMangaPaletteView, PressesDragsAndDrops)
{
    TPaletteGroup group = Numbered(7);
    CMangaPaletteView view;
    view.Attach(nullptr, kTop, &group);
    view.Resize(200, 40);
    view.Paint();
    const auto at = [](int i) { return i * 14 + 6; };

    // A left press reports the selection at once as kind 1 and starts no drag. A right press
    // reports kind 0 and waits for the release, which decides between a click and a move.
    TPaletteViewEvent e = view.MouseDown(at(3), kTop + 6, false);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.selectIndex, 3);
    EXPECT_FALSE(view.dragging);

    // Right press and release on one swatch: the background colour.
    e = view.MouseDown(at(4), kTop + 6, true);
    EXPECT_EQ(e.kind, 0);
    EXPECT_TRUE(view.dragging);
    // One pixel of movement stays in the same cell, so the release still counts as a click.
    view.MouseMove(at(4), kTop + 7);
    e = view.MouseUp();
    EXPECT_EQ(e.kind, 2);
    EXPECT_EQ(e.backIndex, 4);
    EXPECT_EQ(Names(group), (std::vector<std::string> { "e0", "e1", "e2", "e3", "e4", "e5", "e6" }));

    // Entry 5 dragged onto 2: moved there and selected there.
    view.MouseDown(at(5), kTop + 6, true);
    view.MouseMove(at(2), kTop + 6);
    view.Paint();
    EXPECT_EQ(view.image.GetPixel(2 * 14, 0), 0xFF0000FFu) << "the drop place in blue";
    // The drop cell already shows the dragged entry's colour, 0xFF050A0F, before the button is
    // released.
    EXPECT_EQ(view.image.GetPixel(2 * 14 + 6, 6), 0xFF000000u | 5 * 0x010203u);
    e = view.MouseUp();
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.selectIndex, 2);
    // Entry 5 is taken out and put in at index 2, so e2 to e4 each move one place right and e6
    // stays.
    EXPECT_EQ(Names(group), (std::vector<std::string> { "e0", "e1", "e5", "e2", "e3", "e4", "e6" }));
    EXPECT_FALSE(view.dragging);
    EXPECT_EQ(view.dragSource, -1);

    // A drop outside the grid, or a release without a drag: nothing.
    view.MouseDown(at(1), kTop + 6, true);
    // 30 pixels below the top is past the single 14 pixel row, so there is no cell to drop on.
    view.MouseMove(at(1), kTop + 30);
    EXPECT_EQ(view.MouseUp().kind, 0);
    EXPECT_EQ(view.MouseUp().kind, 0);
    EXPECT_EQ(Names(group)[1], "e1");
}

TEST(CMangaPaletteView, SelectColorTakesTheFirstEqualEntryAndDeleteClearsMarks)
{
    TPaletteGroup group = { { 0xFF00FF00u, "a" }, { 0xFFFF0000u, "b" }, { 0xFFFF0000u, "c" }, { 0x00FF0000u, "d" } };
    CMangaPaletteView view;
    view.Attach(nullptr, kTop, &group);
    view.SetSelected(2);
    view.SelectColor(0xFF0000FFu);
    EXPECT_EQ(view.selected, 2) << "no equal entry: the selection stays";
    view.ClearMarks();
    view.SelectColor(0xFFFF0000u);
    EXPECT_EQ(view.selected, 1);
    // This colour differs from entry 1 in the alpha byte alone, so a comparison of RGB would stop
    // at index 1.
    view.SelectColor(0x00FF0000u);
    EXPECT_EQ(view.selected, 3) << "all 32 bits compared";
    view.SetSelected(1);
    view.SetHover(2);
    view.DeleteSelected();
    EXPECT_EQ(Names(group), (std::vector<std::string> { "a", "c", "d" }));
    // Marks are indexes, and a delete shifts the later ones: hover 2 meant "c" before and would
    // mean "d" afterwards, so both marks are cleared.
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(view.hover, -1);
    EXPECT_EQ(view.GetSelectedEntry(), nullptr);
}

// Red must lead both green and blue by more than 40, which tells frame pixels from swatches and
// greys without fixing the exact blend.
bool Reddish(uint32_t p)
{
    return (p >> 16 & 0xFF) > (p >> 8 & 0xFF) + 40 && (p >> 16 & 0xFF) > (p & 0xFF) + 40;
}

TEST(CMangaPaletteView, EachCellShowsItsSwatchWithTheHoverAndTheSelectionApart)
{
    // Colours far from red and from white.
    TPaletteGroup group;
    // Red is 32 + 10i, below green at 64 + 11i and blue at 96 + 5i up to i = 8, so no swatch
    // passes Reddish by itself. Nine entries leave the tenth cell empty for the last check.
    for (int i = 0; i < 9; ++i)
        group.push_back({ 0xFF000000u | static_cast<uint32_t>(0x00204060 + i * 0x000A0B05), "c" + std::to_string(i) });
    CMangaPaletteView view;
    view.Attach(nullptr, 25, &group);
    view.Resize(80, 60); // 5 columns, 2 rows
    view.SetHover(5);
    view.SetSelected(2);
    view.Paint();
    // The cell positions below are worked out with 5 columns, so another count would make the
    // loop's failures meaningless.
    ASSERT_EQ(view.columns, 5);
    constexpr int32_t cell = CMangaPaletteView::kCell;
    enum Mark { Plain, Hovered, Selected };
    for (int i = 0; i < 9; ++i) {
        const Mark mark = i == 5 ? Hovered : i == 2 ? Selected : Plain;
        const int32_t x0 = (i % 5) * cell, y0 = (i / 5) * cell;
        const uint32_t colour = group[static_cast<size_t>(i)].color;
        for (int32_t y = 0; y < cell; ++y)
            for (int32_t x = 0; x < cell; ++x) {
                const uint32_t p = view.image.GetPixel(x0 + x, y0 + y);
                const bool edge = x == 0 || y == 0 || x == cell - 1 || y == cell - 1;
                // The second pixel in from the border: the selection's frame reaches it, while a
                // hovered or plain cell must show its pure colour there.
                const bool ring = !edge && (x == 1 || y == 1 || x == cell - 2 || y == cell - 2);
                const std::string where
                    = "cell " + std::to_string(i) + " at " + std::to_string(x) + "," + std::to_string(y);
                if (edge) {
                    EXPECT_NE(p, colour) << where;
                    EXPECT_EQ(Reddish(p), mark != Plain) << where;
                    // The faint grey edge of a plain cell, dark on white.
                    if (mark == Plain) {
                        EXPECT_TRUE((p & 0xFF) < 0xFF && (p & 0xFF) > 0xC0) << where;
                    }
                } else if (ring && mark == Selected) {
                    EXPECT_TRUE(Reddish(p)) << where;
                } else {
                    EXPECT_EQ(p, colour) << where;
                }
            }
    }
    // The hover's edge lighter than the selection's.
    EXPECT_GT(view.image.GetPixel(5, cell) & 0xFF, view.image.GetPixel(2 * cell + 5, 0) & 0xFF);
    // Past the last entry the checkerboard.
    const uint32_t past = view.image.GetPixel(4 * cell + 3, cell + 3);
    // Either tile colour is accepted, so the check does not depend on where the pattern's squares
    // fall.
    EXPECT_TRUE(past == 0xFFFFFFFFu || past == 0xFFE8E8E8u);
}

} // namespace
} // namespace kiln
