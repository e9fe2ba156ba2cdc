// The work tab's page list: sheets as rows of an open book, the selection,
// the hover and the drag that moves a page.
#include <algorithm>
#include <string>

#include "image/CImage32.h"
#include "image/TBltInfo32.h"
#include "lists/PanelScrollBar.h"
#include "lists/PanelText.h"
#include "util/SafeTrunc.h"
#include "view/CViewScrollBar.h"
#include "view/CViewWindow.h"
#include "works/CMangaViewProject.h"

namespace kiln {

namespace {

constexpr uint32_t kBackground = 0xFF808080u;
constexpr uint32_t kBand = 0xFFE0E0E0u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGrey = 0xFFA0A0A0u;
constexpr uint32_t kSheetWhite = 0xFFFFFFFFu;
constexpr uint32_t kSheetGrey = 0xFFE8E8E8u;
constexpr int32_t kLabelHeight = 10;

// How far a left page's label starts before the page: room for its digits.
int32_t LabelShift(int64_t number, bool twoNumbers)
{
    // The number 42 reserves 14 pixels, or 28 when the label carries both numbers of a spread.
    const int32_t s = number < 10 ? 10 : number < 100 ? 14 : 18;
    return twoNumbers ? 2 * s : s;
}

uint32_t LabelColour(const CMangaViewProject& work, const CMangaPage& page)
{
    // The later tests overrule the earlier ones, so a disabled number is grey even where its
    // position or missing guide had made it red.
    uint32_t colour = kBlack;
    // A number that has no single guide to be placed by, or is hidden.
    if (page.HasFile() && work.nombre && !page.hasGuide)
        colour = kRed;
    if (page.nombrePos == 3)
        colour = kRed;
    if (page.nombreDisabled)
        colour = kGrey;
    return colour;
}

} // namespace

void CMangaViewProject::SetScrollBar(CViewScrollBar* bar, int32_t top)
{
    scrollBar = bar;
    // Added only when Paint copies view to the window; page rects and pointer positions do not
    // include it.
    viewTop = top;
}

void CMangaViewProject::Resize(CViewWindow* /*window*/, int32_t width, int32_t height)
{
    view.Resize(width, height);
    if (scrollBar) {
        // The scroll range depends on the sheet count and the row height, so a change of either
        // needs another Resize. The range is set before the position is clamped to it.
        SetupScrollBar(*scrollBar, GetSheetCount(), thumbSize, height);
        ClampScrollPosition(*scrollBar);
    }
}

int32_t CMangaViewProject::GetScrollPosition() const
{
    return scrollBar ? scrollBar->Position() : 0;
}

void CMangaViewProject::GetPageImage(int32_t index, CImage32& out) const
{
    const CMangaPage* page = GetPage(index);
    if (!page)
        return;
    if (page->HasFile()) {
        out = page->thumbnail;
    } else {
        // A blank sheet of the paper's shape; a paper without a side shows
        // square.
        const int32_t box = ThumbBox(thumbSize);
        const int32_t pw = GetPaperWidthPixels();
        const int32_t ph = GetPaperHeightPixels();
        int32_t w = box;
        int32_t h = box;
        if (pw > 0 && ph > 0) {
            // The longer side fills the box: with a box of 92, paper of 2000 x 1000 pixels gives
            // 92 x 46. The lower bound of 1 keeps a very narrow paper from losing a side.
            if (pw > ph)
                h = ClampedTrunc<int32_t>(double(ph) / pw * box, 1, box);
            else
                w = ClampedTrunc<int32_t>(double(pw) / ph * box, 1, box);
        }
        out.Resize(w, h);
        out.FillChecker(kSheetWhite, kSheetGrey, 8);
    }
    out.DrawRectOutline(0, 0, out.width, out.height, kBlack, 255);
}

// Besides drawing, this sets the page rects that MouseMove tests, so the hover follows a scroll or
// an edited list only after a repaint.
void CMangaViewProject::Paint(CViewWindow* window)
{
    view.Fill(kBackground);
    const int32_t W = view.width;
    const int32_t box = ThumbBox(thumbSize);
    const int64_t scroll = GetScrollPosition();
    int64_t row = 0;
    // A row opens at the first page and after each odd number. With begin 1, four pages make the
    // rows 1, then 2 and 3, then 4.
    bool rowPending = true;
    CImage32 image;
    for (int32_t i = 0; i < GetPageCount(); ++i) {
        CMangaPage& page = pages[size_t(i)];
        const int64_t number = int64_t(begin) + i;
        // A negative odd number (remainder -1) counts as odd like any other:
        // it ends its row and takes the odd side.
        const bool odd = number % 2 != 0;
        // Row 3 at 100 pixels a row, scrolled by 250, starts at 50.
        const int32_t rowTop = TruncCoord(double(row * thumbSize - scroll));
        // Pages in rows outside the view keep this empty rect; a rect left from an earlier paint
        // could still catch the pointer.
        page.rect.Clear();
        bool startedRow = false;
        if (rowPending) {
            view.FillRect(0, rowTop, W, thumbSize, kBand);
            view.DrawRectOutline(0, rowTop, W, thumbSize, kBlack, 255);
            rowPending = false;
            startedRow = true;
        }
        const int32_t cx = W / 2;
        const int32_t cy = rowTop + thumbSize / 2;
        int32_t drawnHeight = box;
        if (rowTop < view.height && rowTop + thumbSize > 0) {
            GetPageImage(i, image);
            const int32_t w = image.width;
            const int32_t h = image.height;
            drawnHeight = h;
            // Right binding puts odd numbers on the left, left binding puts even ones there.
            const bool left = (dir == 0) == odd;
            // Seven columns stay free between facing pages, cx - 3 to cx + 3, with the binding
            // ticks in the middle.
            const int32_t x = left ? cx - w - 3 : cx + 4;
            const int32_t y = cy - h / 2;
            TBltInfo32 blit;
            blit.op = BltOp::Blend;
            if (dragging && i == dragSource)
                blit.opacity = 128;
            else if (dragging && i == hover)
                blit.opacity = 96;
            view.Blt(&blit, x, y, image);
            if (i == selected) {
                view.DrawRectOutline(x - 1, y - 1, w + 2, h + 2, kRed, 168);
                view.DrawRectOutline(x - 2, y - 2, w + 4, h + 4, kRed, 168);
            } else if (i == hover && !dragging) {
                view.BlendFillRect(x, y, w, h, kRed, 24);
            }
            // The facing page of a spread holds no document of its own.
            const bool crossed = IsSpreadPage(i) && !page.spread;
            if (crossed) {
                view.BlendFillRect(x, y, w, h, kBlack, 32);
                view.DrawWideLine(x + 1, y + 1, x + w - 2, y + h - 2, kRed, 255);
                view.DrawWideLine(x + w - 2, y + 1, x + 1, y + h - 2, kRed, 255);
            }
            // The rect covers the picture without its label. A crossed page gets one too, so it
            // can be selected or dropped on.
            page.rect.Set(x, y, w, h);
            if (!crossed) {
                std::string label = std::to_string(number);
                const int32_t facing = GetFacingPage(i);
                if (IsSpreadPage(i) && facing >= 0) {
                    const std::string other = std::to_string(int64_t(begin) + facing);
                    // Both numbers stand in the order the pages lie: sheet 2 and 3 reads 3/2 in
                    // right binding and 2/3 in left binding, whichever page holds the spread.
                    label = (dir == 0) == startedRow ? other + "/" + label : label + "/" + other;
                }
                const int32_t lx = left ? x - LabelShift(number, page.spread) : x + w + 5;
                DrawPanelText(
                    captions, view, lx, y + h - kLabelHeight, label, kLabelHeight, false, LabelColour(*this, page));
            }
        }
        if (odd) {
            ++row;
            rowPending = true;
            // The binding: three short ticks on the centre line.
            const double shift = 0.35 * drawnHeight;
            for (const double dy : { -shift, 0.0, shift })
                view.DrawLine(cx, cy - 3 + dy, cx, cy + 3 + dy, kBlack, 128);
        }
    }
    const CMangaPage* dragged = GetPage(dragSource);
    // Nothing floats while the pointer is over the page's own place, where a release moves
    // nothing.
    if (dragging && dragged && hover != dragSource) {
        GetPageImage(dragSource, image);
        const int32_t x = mouseX - image.width / 2;
        const int32_t y = mouseY - image.height / 2;
        // Over another page the picture is solid with a shadow, as a release moves it there;
        // elsewhere it is half transparent and a release changes nothing.
        if (hover != -1) {
            view.BlendFillRect(x + 3, y + 3, image.width, image.height, kBlack, 96);
            view.CopyAt(x, y, image);
        } else {
            TBltInfo32 blit;
            blit.op = BltOp::Blend;
            blit.opacity = 128;
            view.Blt(&blit, x, y, image);
        }
    }
    // Without a window, view and the page rects are still brought up to date.
    if (window)
        window->Blit(view, 0, viewTop, 0, 0, view.width, view.height);
}

RefreshFlags CMangaViewProject::MouseDown(CViewWindow* window, int32_t /*x*/, int32_t /*y*/)
{
    // The hover of the last move decides, not the press's own point.
    if (hover != -1) {
        selected = hover;
        // This only arms the drag; MouseMove starts it once the pointer leaves the page.
        dragSource = hover;
    }
    Paint(window);
    return 0;
}

RefreshFlags CMangaViewProject::MouseMove(CViewWindow* /*window*/, int32_t x, int32_t y)
{
    mouseX = x;
    mouseY = y;
    // The press of a double click has armed a drag, which is dropped here before the hover can
    // differ from its source.
    if (doubleClicked) {
        doubleClicked = false;
        dragging = false;
        dragSource = -1;
    }
    hover = -1;
    for (int32_t i = 0; i < GetPageCount(); ++i) {
        if (pages[size_t(i)].rect.Contains(x, y))
            hover = i;
    }
    // Leaving for the space between pages also counts, and returning to the source does not end
    // the drag.
    if (dragSource != -1 && dragSource != hover)
        dragging = true;
    return 0;
}

RefreshFlags CMangaViewProject::MouseUp(CViewWindow* /*window*/, int32_t /*x*/, int32_t /*y*/, bool& changed)
{
    changed = false;
    const int32_t count = GetPageCount();
    if (dragging && hover >= 0 && hover < count && hover != dragSource && dragSource >= 0 && dragSource < count) {
        CMangaPage moved = std::move(pages[size_t(dragSource)]);
        pages.erase(pages.begin() + dragSource);
        // hover is used unadjusted after the erase, so the page ends at that index: in A B C D,
        // moving 0 to 2 gives B C A D, and 3 to 1 gives A D B C. The largest hover equals the
        // shortened list's size and appends.
        pages.insert(pages.begin() + hover, std::move(moved));
        selected = hover;
        changed = true;
        // The move can shift the pages between onto other sheets, so spread flags must be settled
        // again.
        NormalizeSpreads();
    }
    // Cleared on every release, or the next move would start a drag with no button pressed.
    dragSource = -1;
    dragging = false;
    return 0;
}

int32_t CMangaViewProject::DoubleClick()
{
    doubleClicked = true;
    return hover;
}

void CMangaViewProject::ResetHover()
{
    // Until the next move finds a page, a press selects nothing new and DoubleClick returns -1.
    hover = -1;
    mouseX = -1;
    mouseY = -1;
}

} // namespace kiln
