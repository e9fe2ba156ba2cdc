/*
 * Lays out a palette group as a scrolling grid of swatches and turns presses, moves and releases
 * into events for the window. Paint does more than draw: it sets columns and rows, which HitTest
 * and Resize then rely on, so it has to run after the group or the width changes. Marks and drag
 * ends are plain indices into a group the window can alter at any time, so they pass through Entry
 * before use.
 */
#include "lists/CMangaPaletteView.h"

#include "lists/PanelScrollBar.h"
#include "view/CViewScrollBar.h"

#include <algorithm>

namespace kiln {

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr int32_t kSwatch = CMangaPaletteView::kCell - 2;
} // namespace

// The pointers are kept and followed by later calls, so they must stay valid until another Attach
// replaces them. Marks and drag state are left as they were.
void CMangaPaletteView::Attach(CViewScrollBar* bar, int32_t top_, TPaletteGroup* group_)
{
    scrollBar = bar;
    top = top_;
    group = group_;
}

int32_t CMangaPaletteView::GetScrollPos() const
{
    return scrollBar ? scrollBar->Position() : 0;
}

// The pointer leads into the group's vector, so it must not be kept across an insert or erase.
const CMangaPalette* CMangaPaletteView::Entry(int index) const
{
    return index >= 0 && index < Count() ? &(*group)[static_cast<size_t>(index)] : nullptr;
}

void CMangaPaletteView::Paint()
{
    const int count = Count();
    // A row ends before the cell that would reach the image's right edge.
    columns = count;
    // A width of 100 gives 7 columns (98 pixels), but a width of 98 gives 6, since the seventh
    // cell would touch the edge. If no cell gets that far, everything stays in one row.
    for (int i = 0; i < count; ++i)
        if (kCell * (i + 1) + kCell >= image.width) {
            columns = i + 1;
            break;
        }
    // Rounds up: 20 entries in 7 columns give 26 / 7 = 3 rows. The test for 0 avoids dividing by
    // zero columns when the group is empty.
    rows = count == 0 ? 1 : (count + columns - 1) / columns;
    image.FillPanelChecker();
    const int32_t s = GetScrollPos();
    const auto cellX = [this](int i) { return (i % columns) * kCell; };
    const auto cellY = [this, s](int i) { return (i / columns) * kCell - s; };
    for (int i = 0; i < count; ++i) {
        const int32_t x = cellX(i), y = cellY(i);
        image.FillRect(x, y, kCell, kCell, kWhite);
        image.FillRect(x + 1, y + 1, kSwatch, kSwatch, (*group)[static_cast<size_t>(i)].color);
        image.DrawRectOutline(x, y, kCell, kCell, kBlack, 24);
    }
    if (Entry(hover))
        image.DrawRectOutline(cellX(hover), cellY(hover), kCell, kCell, kRed, 128);
    if (Entry(selected)) {
        image.DrawRectOutline(cellX(selected), cellY(selected), kCell, kCell, kRed, 196);
        image.DrawRectOutline(cellX(selected) + 1, cellY(selected) + 1, kSwatch, kSwatch, kRed, 196);
    }
    if (dragging && Entry(hover) && Entry(dragSource)) {
        image.BlendFill(kWhite, 96);
        const int32_t x = cellX(hover), y = cellY(hover);
        image.FillRect(x, y, kCell, kCell, kWhite);
        image.FillRect(x + 1, y + 1, kSwatch, kSwatch, Entry(dragSource)->color);
        image.DrawRectOutline(x, y, kCell, kCell, kBlue, 255);
        image.DrawRectOutline(x + 1, y + 1, kSwatch, kSwatch, kBlue, 255);
    }
}

int CMangaPaletteView::HitTest(int32_t x, int32_t y) const
{
    const int64_t down = static_cast<int64_t>(GetScrollPos()) + y - top;
    // Negative values must be turned away before dividing, because -5 / 14 is 0 and would count as
    // the first column or row.
    if (x < 0 || down < 0)
        return -1;
    const int64_t column = x / kCell;
    const int64_t row = down / kCell;
    if (column >= columns || row >= rows)
        return -1;
    // With scroll 28, top 20 and 7 columns, the point (30, 25) has down = 33, so column 2, row 2
    // and index 16. The check below rejects the unused cells of the last row.
    const int64_t index = column + row * columns;
    return index < Count() ? static_cast<int>(index) : -1;
}

TPaletteViewEvent CMangaPaletteView::MouseDown(int32_t x, int32_t y, bool right)
{
    TPaletteViewEvent event;
    const int index = HitTest(x, y);
    if (index < 0)
        return event;
    if (right) {
        dragging = true;
        dragSource = index;
    } else {
        // The selected mark is not moved here; the window learns the index from the event and can
        // call SetSelected.
        event.kind = 1;
        event.selectIndex = index;
    }
    return event;
}

TPaletteViewEvent CMangaPaletteView::MouseMove(int32_t x, int32_t y)
{
    hover = HitTest(x, y);
    return {};
}

TPaletteViewEvent CMangaPaletteView::MouseUp()
{
    // The drop place is the hover index from the last MouseMove or SetHover; with no entry there,
    // the drag ends without an event.
    TPaletteViewEvent event;
    // The group may have changed under the drag: both ends are checked.
    if (dragging && Entry(dragSource) && Entry(hover)) {
        if (hover == dragSource) {
            event.kind = 2;
            event.backIndex = hover;
        } else {
            // Copied first because erase destroys the original. Inserting at the old hover index
            // puts the entry exactly there in both directions: in A B C D, moving 0 to 2 gives B C
            // A D, and moving 3 to 1 gives A D B C.
            const CMangaPalette moved = (*group)[static_cast<size_t>(dragSource)];
            group->erase(group->begin() + dragSource);
            group->insert(group->begin() + hover, moved);
            event.kind = 1;
            event.selectIndex = hover;
        }
    }
    dragging = false;
    dragSource = -1;
    return event;
}

void CMangaPaletteView::Resize(int32_t width, int32_t height)
{
    image.Resize(std::max(width, 1), std::max(height, 1));
    if (!scrollBar)
        return;
    SetupScrollBar(*scrollBar, rows, kCell, height);
    ClampScrollPosition(*scrollBar);
}

void CMangaPaletteView::ClearMarks()
{
    hover = -1;
    selected = -1;
}

void CMangaPaletteView::SelectColor(uint32_t colour)
{
    for (int i = 0; i < Count(); ++i)
        if ((*group)[static_cast<size_t>(i)].color == colour) {
            selected = i;
            return;
        }
}

void CMangaPaletteView::DeleteSelected()
{
    if (Entry(selected))
        group->erase(group->begin() + selected);
    // Later entries have moved down by one, so an old hover index could now mean a different
    // colour.
    hover = -1;
    selected = -1;
}

} // namespace kiln
