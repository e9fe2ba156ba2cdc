/*
 * Shows a group of patterns in one of three layouts and tracks which one is selected or hovered.
 * The value of viewMode steers painting, hit testing and the scroll bar alike, so a new layout has
 * to be added to each of them. The grid layouts record their columns and rows while painting, and
 * HitTest and UpdateScrollBar read them later. The preview is a separate image: Paint and
 * MouseDown leave it alone, so DrawPreview has to be called after the selection changes.
 */
#include "lists/CMangaTextureView.h"

#include "lists/PanelScrollBar.h"
#include "lists/PanelText.h"
#include "patterns/CTextureInfo.h"
#include "view/CViewScrollBar.h"
#include "view/CViewWindow.h"

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGrey = 0xFF808080u;
// The loop icon covers x = 27 to 51, leaving 8 pixels before the caption at 60.
constexpr int32_t kLoopIconX = 27;
constexpr int32_t kNameX = 60;
constexpr int32_t kNameDrop = 4;
constexpr int32_t kNameHeight = 13;

void CopyCell(CImage32& list, const CImage32& picture, int32_t x, int32_t y)
{
    list.CopyAt(x, y, picture);
}

} // namespace

CMangaTextureView::CMangaTextureView()
{
    // Small starting sizes, so both images can be drawn on before the first Resize.
    listImage.Resize(8, 8);
    previewImage.Resize(8, 8);
}

void CMangaTextureView::Attach(CViewScrollBar* bar, int32_t x, int32_t y, std::vector<CTextureInfo>* list)
{
    scrollBar = bar;
    originX = x;
    originY = y;
    entries = list;
}

void CMangaTextureView::SetViewMode(int32_t mode)
{
    // Changes the mode alone; columns, rows and the scroll bar keep their values until the next
    // grid paint and UpdateScrollBar.
    if (mode >= 0 && mode <= 2)
        viewMode = mode;
}

int32_t CMangaTextureView::Count() const
{
    return entries ? static_cast<int32_t>(entries->size()) : 0;
}

int32_t CMangaTextureView::GetScrollPos() const
{
    return scrollBar ? scrollBar->Position() : 0;
}

TPatternListEvent CMangaTextureView::Resize(
    int32_t listWidth, int32_t listHeight, int32_t previewWidth, int32_t previewHeight)
{
    listImage.Resize(listWidth, listHeight);
    previewImage.Resize(previewWidth, previewHeight);
    // Comes after the image's resize because the preview is redrawn for its new size. The list
    // itself is not repainted here.
    DrawPreview();
    UpdateScrollBar();
    return {};
}

void CMangaTextureView::UpdateScrollBar()
{
    if (!scrollBar)
        return;
    // The grid modes use the row count of the last grid paint, while list mode has one row per
    // entry and can take Count() directly.
    if (viewMode == 0)
        SetupScrollBar(*scrollBar, rows, kThumbCell, listImage.height);
    else if (viewMode == 1)
        SetupScrollBar(*scrollBar, Count(), kRowHeight, listImage.height);
    else
        SetupScrollBar(*scrollBar, rows, kIconCell, listImage.height);
    ClampScrollPosition(*scrollBar);
}

void CMangaTextureView::Paint(CViewWindow* window)
{
    if (viewMode == 0)
        PaintNormal(window);
    else if (viewMode == 1)
        PaintList(window);
    else
        PaintCatalogue(window);
}

template <class Cell> void CMangaTextureView::PaintGrid(CViewWindow* window, int32_t side, Cell cell)
{
    listImage.FillPanelChecker();
    const int32_t scroll = GetScrollPos();
    const TListGrid grid = ForEachGridCell(Count(), side, side, listImage.width, scroll,
        [&](int32_t i, int32_t x, int32_t y) { cell((*entries)[static_cast<size_t>(i)], x, y); });
    columns = grid.columns;
    rows = grid.rows;
    // Frames get a second pass so that no cell drawn later can cover them; catalogue cells, for
    // instance, reach one pixel into their neighbours.
    ForEachGridCell(Count(), side, side, listImage.width, scroll, [&](int32_t i, int32_t x, int32_t y) {
        if (i == hovered)
            listImage.DrawRectOutline(x, y, side, side, kRed, 128);
        if (i == selected) {
            listImage.DrawRectOutline(x, y, side, side, kRed, 196);
            listImage.DrawRectOutline(x + 1, y + 1, side - 2, side - 2, kRed, 196);
        }
    });
    Finish(window);
}

void CMangaTextureView::PaintNormal(CViewWindow* window)
{
    PaintGrid(window, kThumbCell,
        [&](const CTextureInfo& entry, int32_t x, int32_t y) { CopyCell(listImage, entry.thumbImage, x, y); });
}

void CMangaTextureView::PaintCatalogue(CViewWindow* window)
{
    PaintGrid(window, kIconCell, [&](const CTextureInfo& entry, int32_t x, int32_t y) {
        CopyCell(listImage, entry.loopIcon, x, y);
        // One pixel larger than the cell, so neighbours share a line: the cell at x = 0 is
        // outlined from 0 to 25, and the next one starts at 25.
        listImage.DrawRectOutline(x, y, kIconCell + 1, kIconCell + 1, kBlack, 128);
    });
}

void CMangaTextureView::PaintList(CViewWindow* window)
{
    listImage.FillPanelChecker();
    const int32_t width = listImage.width;
    const int32_t scroll = GetScrollPos();
    for (int32_t i = 0; i < Count(); ++i) {
        // With a scroll of 60, row 2 lies at 50 - 60 = -10, so its upper part is above the image.
        const int32_t y = kRowHeight * i - scroll;
        // The fill also decides whether to go on: when it answers false, the row's icons, caption
        // and border are skipped.
        if (!listImage.BlendFillRect(0, y, width, kRowHeight, kWhite, 255))
            continue;
        // Selection wins over hover here, whereas the grid modes draw both frames on the same
        // cell.
        const bool isSelected = i == selected;
        if (isSelected)
            listImage.BlendFillRect(0, y, width, kRowHeight, kBlue, 48);
        else if (i == hovered)
            listImage.BlendFillRect(0, y, width, kRowHeight, kRed, 12);
        const CTextureInfo& entry = (*entries)[static_cast<size_t>(i)];
        CopyCell(listImage, entry.thumbIcon, 0, y);
        CopyCell(listImage, entry.loopIcon, kLoopIconX, y);
        listImage.DrawRectOutline(kLoopIconX, y, kIconCell, kIconCell, kBlack, 128);
        DrawPanelText(captions, listImage, kNameX, y + kNameDrop, entry.fileName, kNameHeight, isSelected, kBlack);
        // One pixel taller, so neighbouring rows share their border line.
        listImage.DrawRectOutline(0, y, width, kRowHeight + 1, kGrey, 255);
    }
    Finish(window);
}

void CMangaTextureView::Finish(CViewWindow* window)
{
    // Without a window the picture is still complete in listImage; it is just not shown.
    if (window)
        window->Blit(listImage, originX, originY, 0, 0, listImage.width, listImage.height);
}

void CMangaTextureView::Select(int32_t index)
{
    selected = index >= 0 && index < Count() ? index : -1;
    hovered = -1;
}

void CMangaTextureView::SetHover(int32_t index)
{
    if (index == -1 || (index >= 0 && index < Count()))
        hovered = index;
}

int32_t CMangaTextureView::HitTest(int32_t x, int32_t y) const
{
    // Widened to 64 bits before adding, so a large scroll position plus y cannot overflow.
    const int64_t listY = int64_t { GetScrollPos() } + y - originY;
    if (viewMode == 1) {
        // Only the height counts in list mode; x is not looked at. With scroll 60, originY 10 and
        // y = 30, listY is 80 and the row is 3.
        const int64_t row = listY / kRowHeight;
        return row < 0 || row >= Count() ? -1 : static_cast<int32_t>(row);
    }
    const int32_t side = viewMode == 0 ? kThumbCell : kIconCell;
    return GridHitTest(int64_t { x } - originX, listY, side, side, TListGrid { columns, rows }, Count());
}

TPatternListEvent CMangaTextureView::MouseDown(int32_t x, int32_t y, bool right)
{
    const int32_t index = HitTest(x, y);
    // Must come before the comparison with selected: both are -1 when a press misses while nothing
    // is selected, which would otherwise count as a second press.
    if (index < 0 || right)
        return {};
    // Compared before Select changes it, so the first press on a pattern answers 1 and the next
    // one 2. Event 2 carries index 0, not the pattern's; the caller finds that in selected.
    if (index == selected)
        return { 2, 0 };
    Select(index);
    return { 1, index };
}

TPatternListEvent CMangaTextureView::MouseMove(int32_t x, int32_t y)
{
    cursorX = x;
    cursorY = y;
    hovered = HitTest(x, y);
    return {};
}

void CMangaTextureView::DrawPreview()
{
    // The window may have put fewer patterns in the list since the selection was made. Dropping an
    // index past the end keeps the lookup below within the vector.
    if (selected >= Count())
        selected = -1;
    previewImage.FillPanelChecker();
    if (selected >= 0)
        previewImage.DrawTiled32((*entries)[static_cast<size_t>(selected)].loopImage);
    previewImage.DrawRectOutline(0, 0, previewImage.width, previewImage.height, kBlack, 128);
}

} // namespace kiln
