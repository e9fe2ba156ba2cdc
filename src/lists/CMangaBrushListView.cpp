/*
 * Draws a group of brushes as tiles or rows into an off-screen picture, copies that to the window,
 * and turns pointer events into selection and reordering. Painting, hit-testing and the bar's
 * range share one scroll offset and one brush count. Painting tiles also records the grid's
 * columns and rows, which the hit test and the bar read later. Pointer moves keep the hovered
 * index up to date, and the release of a drag uses it as the target. A changed selection redraws
 * the sample stroke in a second picture, which the window is not given here.
 */
#include "lists/CMangaBrushListView.h"

#include "util/SmallMath.h"

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "brush/DrawBrushPreview.h"
#include "brush/TBrushType.h"
#include "image/TDabParam32.h"
#include "lists/ListGrid.h"
#include "lists/PanelScrollBar.h"
#include "lists/PanelText.h"
#include "platform/Clock.h"
#include "util/NumberText.h"
#include "util/SafeTrunc.h"
#include "view/CViewScrollBar.h"
#include "view/CViewWindow.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr double kDiscLimit = 18.0;

// Two outlines, one inside the other: the selection and drag frames.
void DoubleOutline(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, uint8_t opacity)
{
    image.DrawRectOutline(x, y, w, h, colour, opacity);
    image.DrawRectOutline(x + 1, y + 1, w - 2, h - 2, colour, opacity);
}

} // namespace

CMangaBrushListView::CMangaBrushListView()
    : CMangaBrushListView(NoBrushScripts())
{
}

// The seed is taken once and kept, so repeated previews are drawn from the same seed until
// ResetPreviewSeed replaces it.
CMangaBrushListView::CMangaBrushListView(IBrushScriptHost& scripts)
    : previewSeed(static_cast<int32_t>(GetTickMs()))
    , m_scripts(scripts)
{
}

// Only the pointers and the offset are stored. The selection, the hover and the bar's range still
// belong to the earlier group, so follow with Select and UpdateScrollBar.
void CMangaBrushListView::Attach(CViewScrollBar* bar, int32_t topOffset, std::vector<CBrushInfo>* group)
{
    scrollBar = bar;
    top = topOffset;
    brushes = group;
}

void CMangaBrushListView::SetViewMode(int32_t mode)
{
    if (mode == 0 || mode == 1)
        viewMode = mode;
}

TBrushListEvent CMangaBrushListView::Resize(
    int32_t listWidth, int32_t listHeight, int32_t previewWidth, int32_t previewHeight)
{
    listImage.Resize(listWidth, listHeight);
    previewImage.Resize(previewWidth, previewHeight);
    // Comes after the resize because the bar's page is taken from listImage's new height.
    UpdateScrollBar();
    return {};
}

void CMangaBrushListView::UpdateScrollBar()
{
    if (!scrollBar)
        return;
    // In tile mode the range rests on rows as the last ForEachTile left it, so after a change of
    // width or group the tiles have to be walked before this gives the new range.
    if (viewMode == 0)
        SetupScrollBar(*scrollBar, rows, kTileHeight, listImage.height);
    else
        SetupScrollBar(*scrollBar, Count(), kRowHeight, listImage.height);
    ClampScrollPosition(*scrollBar);
}

// A missing group counts as empty. The range checks against Count() therefore also guard every
// dereference of brushes in this class.
int32_t CMangaBrushListView::Count() const
{
    return brushes ? static_cast<int32_t>(brushes->size()) : 0;
}

int32_t CMangaBrushListView::GetScrollPos() const
{
    return scrollBar ? scrollBar->Position() : 0;
}

// Types without a case share the eraser's white; the black outline both painters draw around the
// marker keeps it visible on a white background.
uint32_t CMangaBrushListView::BrushTypeColor(uint8_t type)
{
    switch (type) {
    case kBrushPen:
        return 0xFF303030u;
    case kBrushErase:
        return 0xFFFFFFFFu;
    case 2:
    case kBrushWatercolour:
        return 0xFF83E6FFu;
    case 3:
    case kBrushAir:
        return 0xFFD0D0D0u;
    case kBrushEdge:
        return 0xFF1BBB00u;
    case kBrushBlur:
        return 0xFFFFB4FEu;
    case kBrushRound:
        return 0xFFAA6E14u;
    case kBrushProgram:
        return 0xFFFF3A3Au;
    default:
        return 0xFFFFFFFFu;
    }
}

std::string CMangaBrushListView::SizeText(double radius)
{
    if (!std::isfinite(radius))
        return "0";
    // Rounded as the brush control rounds its read-out, so that both show
    // one number for one size.
    const double tenths = RoundHalfAway(radius * 10.0);
    // The test uses the rounded tenths, so 99.96 becomes 1000 tenths and reads "100", while 8.46
    // becomes 85 tenths and reads "8.5".
    if (tenths >= 1000.0)
        return IntToString(ClampedTrunc<int32_t>(RoundHalfAway(radius), 0, INT32_MAX));
    return DoubleToString(tenths * 0.1);
}

// Every walk over the tiles goes through here, so the stored columns and rows match the cells just
// visited, at the current width and scroll position.
template <typename Place> void CMangaBrushListView::ForEachTile(Place place)
{
    const TListGrid grid = ForEachGridCell(Count(), kTileWidth, kTileHeight, listImage.width, GetScrollPos(), place);
    columns = grid.columns;
    rows = grid.rows;
}

void CMangaBrushListView::PaintTile(const CBrushInfo& brush, int32_t x, int32_t y)
{
    const bool eraser = brush.type == kBrushErase;
    if (!listImage.FillRect(x + 1, y + 1, kTileWidth - 2, kTileHeight - 2, eraser ? 0xFFA0A0A0u : kWhite))
        return;
    double d1 = brush.PressureRadius(1.0) * 0.5;
    double d0 = brush.PressureRadius(0.0) * 0.5;
    // Both sizes shrink by one factor, which keeps the ratio between full and zero pressure: 36
    // and 9 become 18 and 4.5. d0 has to be scaled first, while d1 still holds its old value.
    if (d1 > kDiscLimit) {
        d0 *= kDiscLimit / d1;
        d1 = kDiscLimit;
    }
    TDabParam32 dab;
    InitDabParam32(dab);
    dab.alpha = static_cast<uint8_t>(ClampedTrunc<int32_t>(brush.alpha * 255.0, 0, 255));
    const double cx = x + 20.0, cy = y + 30.0;
    dab.color = eraser ? 0xFFC0C0C0u : kGrey;
    // The full-pressure disc goes down first, so that the zero-pressure disc drawn over the same
    // centre stays visible.
    listImage.FillCircleAA(cx, cy, d1, dab);
    dab.color = eraser ? kWhite : kBlack;
    listImage.FillCircleAA(cx, cy, d0, dab);
    DrawPanelText(
        captions, listImage, x + 12, y + 1, SizeText(brush.size), 10, false, brush.size != brush.R ? kRed : kBlack);
    listImage.FillRect(x + 2, y + 2, 8, 8, BrushTypeColor(brush.type));
    listImage.DrawRectOutline(x + 2, y + 2, 8, 8, kBlack, 196);
}

void CMangaBrushListView::Paint(CViewWindow* window, bool dim)
{
    if (viewMode == 0)
        PaintTiles(window, dim);
    else
        PaintList(window, dim);
}

void CMangaBrushListView::PaintTiles(CViewWindow* window, bool dim)
{
    listImage.FillPanelChecker();
    ForEachTile([&](int32_t i, int32_t x, int32_t y) { PaintTile((*brushes)[static_cast<size_t>(i)], x, y); });
    // The frames get a pass of their own after all tiles are painted, so no tile's background can
    // cover them. The selection comes after the hover and wins where both fall on one tile.
    ForEachTile([&](int32_t i, int32_t x, int32_t y) {
        if (i == hovered)
            listImage.DrawRectOutline(x, y, kTileWidth, kTileHeight, kRed, 128);
        if (i == selected)
            DoubleOutline(listImage, x, y, kTileWidth, kTileHeight, kRed, 196);
    });
    // Previews the drop: everything is washed pale, then the dragged brush is painted at full
    // strength in the hovered cell. dragSource is checked against the count again because it
    // indexes the group here.
    if (dragging && hovered >= 0 && dragSource >= 0 && dragSource < Count()) {
        listImage.BlendFill(kWhite, 128);
        ForEachTile([&](int32_t i, int32_t x, int32_t y) {
            if (i != hovered)
                return;
            PaintTile((*brushes)[static_cast<size_t>(dragSource)], x, y);
            DoubleOutline(listImage, x, y, kTileWidth, kTileHeight, kBlue, 255);
        });
    }
    Finish(window, dim);
}

void CMangaBrushListView::PaintList(CViewWindow* window, bool dim)
{
    listImage.FillPanelChecker();
    const int32_t width = listImage.width;
    const int32_t scroll = GetScrollPos();
    for (int32_t i = 0; i < Count(); ++i) {
        const CBrushInfo& brush = (*brushes)[static_cast<size_t>(i)];
        // Row 3 at a scroll position of 25 starts at 20 * 3 - 25 = 35 in the picture.
        const int32_t y = kRowHeight * i - scroll;
        if (!listImage.FillRect(0, y, width, kRowHeight, kWhite))
            continue;
        const bool isSelected = i == selected;
        if (isSelected)
            listImage.BlendFillRect(0, y, width, kRowHeight, kBlue, 48);
        else if (i == hovered)
            listImage.BlendFillRect(0, y, width, kRowHeight, kRed, 12);
        // One pixel taller than the row, so its bottom edge falls on the top edge of the next row
        // and neighbours share a single line.
        listImage.DrawRectOutline(0, y, width, kRowHeight + 1, kGrey, 255);
        listImage.FillRect(2, y + 4, 12, 12, BrushTypeColor(brush.type));
        listImage.DrawRectOutline(2, y + 4, 12, 12, kBlack, 128);
        DrawPanelText(captions, listImage, 18, y + 4, SizeText(brush.size), 13, isSelected,
            brush.size != brush.R ? kRed : kBlack);
        std::string name = brush.name;
        if (brush.type == kBrushProgram)
            name += " [" + brush.file + "]";
        DrawPanelText(captions, listImage, 54, y + 4, name, 13, isSelected, kBlack);
    }
    if (dragging && hovered >= 0) {
        listImage.BlendFill(kWhite, 128);
        const int32_t y = kRowHeight * hovered - scroll;
        listImage.DrawRectOutline(0, y, width, kRowHeight, kBlue, 255);
        listImage.DrawRectOutline(1, y + 1, width - 2, kRowHeight - 2, kBlue, 255);
    }
    Finish(window, dim);
}

void CMangaBrushListView::Finish(CViewWindow* window, bool dim)
{
    // The wash comes last so that it also pales the frames and drag marks. Without a window the
    // finished picture simply stays in listImage.
    if (dim)
        listImage.BlendFill(kWhite, 192);
    if (window)
        window->Blit(listImage, 0, top, 0, 0, listImage.width, listImage.height);
}

int32_t CMangaBrushListView::HitTest(int32_t x, int32_t y) const
{
    // Converts a window y to a distance from the top of the whole list, in 64 bits so that the sum
    // cannot overflow. With top 40 and scroll 30, y 75 gives 65, which is row 3 in list mode.
    const int64_t offset = int64_t { GetScrollPos() } + y - top;
    if (viewMode == 0)
        return GridHitTest(x, offset, kTileWidth, kTileHeight, TListGrid { columns, rows }, Count());
    const int64_t row = offset / kRowHeight;
    return row < 0 || row >= Count() ? -1 : static_cast<int32_t>(row);
}

TBrushListEvent CMangaBrushListView::MouseDown(int32_t x, int32_t y, bool right)
{
    const int32_t index = HitTest(x, y);
    if (index < 0)
        return {};
    // A right press leaves the selection alone and only remembers the source; the move itself
    // waits for MouseUp.
    if (right) {
        dragging = true;
        dragSource = index;
        return {};
    }
    // Pressing the selected brush again raises no event and does not redraw the preview.
    if (index == selected)
        return {};
    Select(index);
    return { 1, index };
}

TBrushListEvent CMangaBrushListView::MouseMove(int32_t x, int32_t y)
{
    // Outside the brushes this becomes -1, so a drag released there moves nothing.
    hovered = HitTest(x, y);
    return {};
}

TBrushListEvent CMangaBrushListView::MouseUp()
{
    TBrushListEvent result;
    const int32_t t = hovered, f = dragSource;
    if (dragging && t >= 0 && f >= 0 && t != f && t < Count() && f < Count()) {
        std::vector<CBrushInfo>& group = *brushes;
        // Copied out because the first shift overwrites slot f. The brushes between the two places
        // then each move one step towards f: with A B C D, dragging 3 to 1 gives A D B C, and
        // dragging 0 to 2 gives B C A D.
        const CBrushInfo moved = group[static_cast<size_t>(f)];
        if (t < f)
            for (int32_t k = f; k > t; --k)
                group[static_cast<size_t>(k)] = group[static_cast<size_t>(k - 1)];
        else
            for (int32_t k = f; k < t; ++k)
                group[static_cast<size_t>(k)] = group[static_cast<size_t>(k + 1)];
        group[static_cast<size_t>(t)] = moved;
        // The selection follows the dragged brush, whichever one was selected before. Select also
        // clears the hover, which is why t was saved beforehand.
        Select(t);
        result = { 1, t };
    }
    // Reset on every release, moved or not, so that an abandoned drag cannot carry over into the
    // next one.
    dragging = false;
    dragSource = -1;
    return result;
}

// An index outside the group clears the selection but does not call UpdatePreview, so the preview
// picture keeps its content until that is called.
void CMangaBrushListView::Select(int32_t index)
{
    hovered = -1;
    selected = -1;
    if (index >= 0 && index < Count()) {
        selected = index;
        UpdatePreview();
    }
}

// Unlike Select, an index outside the group is ignored and the present hover stays.
void CMangaBrushListView::SetHover(int32_t index)
{
    if (index == -1 || (index >= 0 && index < Count()))
        hovered = index;
}

void CMangaBrushListView::UpdatePreview()
{
    if (!previewOn || previewImage.width == 0)
        return;
    // Cleared before drawing so that a stop reported for an earlier brush does not linger. The
    // notice and then the frame are drawn after the stroke, which would otherwise cover them.
    previewScriptStopped = false;
    if (selected >= 0 && selected < Count())
        previewScriptStopped
            = DrawBrushPreview(&(*brushes)[static_cast<size_t>(selected)], previewImage, previewSeed, true, m_scripts);
    else
        previewImage.Fill(kWhite);
    // A script stopped by its budget would otherwise just look like a
    // brush that draws little or nothing.
    if (previewScriptStopped)
        DrawPanelText(captions, previewImage, 3, 2, kScriptStoppedText, 12, false, kRed);
    previewImage.DrawRectOutline(0, 0, previewImage.width, previewImage.height, kBlack, 128);
}

// Changes only the seed; the picture shows it from the next UpdatePreview on.
void CMangaBrushListView::ResetPreviewSeed()
{
    previewSeed = static_cast<int32_t>(GetTickMs());
}

} // namespace kiln
