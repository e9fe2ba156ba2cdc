/*
 * Draws the fill layers of a CFiller as a scrolling list and turns mouse input into selecting,
 * showing or hiding, and reordering them. Rows run opposite to indexes: the last fill layer is at
 * the top, and RowAt and Paint both convert with count - 1 - r. MouseMove stores the pointer that
 * RowAt reads, so it has to run before MouseDown, MouseUp or DoubleClick can find the right row.
 * MouseDown sets m_dragSource, Paint shows the drag from it, and MouseUp clears it and hands the
 * move to the drop callback.
 */
#include "lists/CMangaViewFiller.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "image/BltOp.h"
#include "image/CFiller.h"
#include "image/CImage32.h"
#include "image/TBltInfo32.h"
#include "image/TDabParam32.h"
#include "lists/PanelScrollBar.h"
#include "lists/PanelText.h"
#include "util/MessageCatalogue.h"
#include "view/CMangaView.h"
#include "view/CViewScrollBar.h"
#include "view/CViewWindow.h"
#include "view/ViewImages.h"

namespace kiln {

namespace {

constexpr uint32_t kBackground = 0xff808080u;
constexpr int32_t kDragShift = 10;
constexpr int32_t kIconSize = 30;

enum : int {
    kMsgPattern = 66,
    kMsgLinear = 100,
    kMsgRadial = 101,
    kMsgFixed = 102,
    kMsgFoldBack = 103,
    kMsgSymmetric = 104,
};

int32_t FillCount(const CFiller* filler)
{
    return filler ? filler->layers.GetCount() : 0;
}

void FillDisc(CImage32& image, double cx, double cy, double r, uint32_t colour, uint8_t alpha)
{
    TDabParam32 dab;
    dab.color = colour;
    dab.alpha = alpha;
    image.FillCircleAA(cx, cy, r, dab);
}

} // namespace

// The picture starts at 1 x 1 and gets its real size in SetSize.
CMangaViewFiller::CMangaViewFiller(CViewScrollBar* scrollBar, ViewImageBackend* images)
    : m_scrollBar(scrollBar)
    , m_picture(NewScreenImage(images, 1, 1))
{
}

// Defaulted here because the header only forward-declares CImage32, and unique_ptr needs the
// complete type to delete it.
CMangaViewFiller::~CMangaViewFiller() = default;

int32_t CMangaViewFiller::ScrollPosition() const
{
    return m_scrollBar ? m_scrollBar->Position() : 0;
}

void CMangaViewFiller::SetSize(CViewWindow* window, const CFiller* filler, int32_t width, int32_t height)
{
    m_picture->Resize(width, height);
    if (m_scrollBar) {
        // The range is set before the position is clamped, and both before Paint, which reads the
        // position to place the rows.
        SetupScrollBar(*m_scrollBar, FillCount(filler), kRowHeight, height);
        ClampScrollPosition(*m_scrollBar);
    }
    Paint(window, filler);
}

int32_t CMangaViewFiller::RowAt(const CFiller* filler) const
{
    const int32_t count = FillCount(filler);
    const int32_t y = m_pointerY + ScrollPosition();
    // A negative y has to be refused before the division: C++ rounds towards zero, so -5 / 40
    // would be 0 and hit the top row.
    if (!filler || y < 0)
        return -1;
    const int32_t r = y / kRowHeight;
    // With 3 fill layers and y = 95, r is 2 and the result is index 0, the bottom row. Below the
    // last row the result is -1.
    return r < count ? count - 1 - r : -1;
}

void CMangaViewFiller::DrawRow(CImage32& row, const CFiller& filler, int32_t i, bool current, bool target) const
{
    const int32_t width = row.width;
    row.Fill(0xffffffffu);
    if (current)
        row.BlendFillRect(0, 0, width, kRowHeight, 0xff0000ffu, 32);
    // The drop tint starts right of the visibility box, while the tint of the current row also
    // covers the box.
    if (target)
        row.BlendFillRect(kBoxWidth, 0, width - kBoxWidth, kRowHeight, 0xffff0000u, 24);
    row.DrawRectOutline(0, 0, kBoxWidth, kRowHeight - 1, 0xff000000u, 128);
    const CFillerInfo& fill = *filler.layers.Get(i);
    if (fill.visible) {
        FillDisc(row, 10.0, kRowHeight / 2, 5.0, 0xff000000u, 64);
        FillDisc(row, 10.0, kRowHeight / 2, 2.5, 0xffffffffu, 96);
    }
    std::string line1;
    std::string line2;
    if (fill.type == CFillerInfo::kTypeTexture) {
        line1 = GetMessageText(kMsgPattern);
        line2 = GetMessageText(kMsgFoldBack);
        // The texture's small picture (the image carried beside the tile).
        const CImage32& preview = fill.texture.secondImage;
        // Centres the preview on (40, 20), the same point the 30 x 30 gradient icon gets from its
        // corner at (25, 5).
        const int32_t px = 40 - preview.width / 2;
        const int32_t py = 20 - preview.height / 2;
        row.CopyAt(px, py, preview);
        row.DrawRectOutline(px, py, preview.width, preview.height, 0xff000000u, 128);
    } else if (fill.type == CFillerInfo::kTypeGradient) {
        CImage32 icon(kIconSize, kIconSize);
        icon.Fill(0);
        icon.DrawGradientIcon(fill.gradient);
        row.CopyAt(25, 5, icon);
        line1 = GetMessageText(fill.gradient.grad == 0 ? kMsgLinear : kMsgRadial);
        switch (fill.gradient.wrap) {
        case 0:
            line2 = GetMessageText(kMsgFixed);
            break;
        case 1:
            line2 = GetMessageText(kMsgFoldBack);
            break;
        case 2:
            line2 = GetMessageText(kMsgSymmetric);
            break;
        // An unknown wrap value leaves the second caption line empty.
        default:
            break;
        }
    }
    DrawPanelText(captions, row, 68, 5, line1, 10, current);
    DrawPanelText(captions, row, 68, 20, line2, 10, false);
    row.DrawRectOutline(0, 0, width - 1, kRowHeight - 1, 0xff000000u, 255);
}

void CMangaViewFiller::Paint(CViewWindow* window, const CFiller* filler)
{
    CImage32& picture = *m_picture;
    picture.Fill(kBackground);
    if (filler) {
        const int32_t count = FillCount(filler);
        const int32_t current = filler->layers.GetCurrentIndex();
        const int32_t target = RowAt(filler);
        // MouseDown makes the pressed layer current as it starts the drag, so comparing with
        // current rules out a drop onto the dragged row itself.
        const bool validDrop = target != -1 && target != current;
        const bool dragging = m_dragSource >= 0;
        const int32_t scroll = ScrollPosition();
        // One row image serves all rows; DrawRow fills it white first, so nothing of the previous
        // row stays.
        CImage32 row(picture.width, kRowHeight);
        CImage32 dragImage;
        for (int32_t r = 0; r < count; ++r) {
            const int32_t i = count - 1 - r;
            const int32_t y = kRowHeight * r - scroll;
            if (y + kRowHeight <= 0 || y >= picture.height)
                continue;
            DrawRow(row, *filler, i, i == current, i == target && i != current && !dragging);
            // Rows between source and target, both included, move 10 pixels to show the direction
            // of the move. Dragging index 1 to 3 moves rows 1 to 3 down; dragging 3 to 1 moves
            // them up.
            int32_t shift = 0;
            if (dragging && validDrop) {
                const int32_t s = m_dragSource;
                if (s < target && s <= i && i <= target)
                    shift = kDragShift;
                else if (target < s && target <= i && i <= s)
                    shift = -kDragShift;
            }
            // Made anew for each row, so the faint blend of the dragged row does not carry over to
            // the next one.
            TBltInfo32 blit;
            if (i == m_dragSource && validDrop) {
                // The dragged row stays behind faintly and follows the pointer.
                dragImage.Copy(row);
                blit.op = BltOp::Blend;
                blit.opacity = 64;
            }
            picture.Blt(&blit, 0, y + shift, row);
        }
        // Copied after the loop so that the dragged row lies over the others.
        if (dragging && validDrop)
            picture.CopyAt(m_pointerX - 10, m_pointerY - 10, dragImage);
    }
    // Without a window the picture is still redrawn and can be read through Picture().
    if (window)
        window->Blit(picture, 0, 0, 0, 0, picture.width, picture.height);
}

RefreshFlags CMangaViewFiller::MouseDown(
    CViewWindow* window, CMangaView* view, CFiller* filler, int32_t x, int32_t y, bool left, CMangaUndo* undo)
{
    m_pressX = x;
    m_pressY = y;
    // DoubleClick sets this flag, and the next press uses it up: it selects nothing, starts no
    // drag and does not repaint.
    if (m_doubleClickPending) {
        m_doubleClickPending = false;
        return RefreshNone;
    }
    RefreshFlags result = RefreshNone;
    if (filler) {
        // The row comes from the pointer stored by the last MouseMove, while the box test below
        // uses the x passed in.
        const int32_t i = RowAt(filler);
        if (i != -1 && left) {
            filler->layers.SetCurrent(i);
            // A press on the visibility box also becomes a drag source, so it can end in a move as
            // well.
            m_dragSource = i;
            result = RefreshDocument;
            if (x < kBoxWidth) {
                CFillerInfo& fill = *filler->layers.Get(i);
                fill.visible = fill.visible ? 0 : 1;
                // Without a view or document the flag still flips, but no vector cache is rendered
                // and no document is marked dirty or modified.
                if (CMangaEngine* document = view ? view->Engine() : nullptr) {
                    if (CMangaLayer* layer = document->GetActiveLayer())
                        layer->RenderVectorCache();
                    view->UpdateLayout(true, false, -1);
                    document->SetAllDirty();
                    document->SetModified();
                }
                // Not recorded, yet the page now differs from its file:
                // closing must still ask.
                if (undo)
                    undo->MarkUnrecordedChange();
                result |= RefreshNavigator;
            }
        }
    }
    Paint(window, filler);
    return result;
}

RefreshFlags CMangaViewFiller::MouseMove(CViewWindow* window, const CFiller* filler, int32_t x, int32_t y)
{
    m_pointerX = x;
    m_pointerY = y;
    Paint(window, filler);
    return RefreshNone;
}

RefreshFlags CMangaViewFiller::MouseUp(CViewWindow* window, CMangaView* view, CFiller* filler, const TListDrop& drop)
{
    const int32_t source = m_dragSource;
    // Cleared before the early returns, so a release ends the drag whatever comes of it.
    m_dragSource = -1;
    if (!filler)
        return RefreshNone;
    const int32_t target = RowAt(filler);
    // The source is checked against the list as it is now: fill layers may
    // have been deleted since the press.
    if (target == -1 || source < 0 || source >= FillCount(filler) || source == target)
        return RefreshNone;
    // The target goes first: a layer pressed at index 2 and released over index 0 calls drop(0,
    // 2). An empty callback or a false result counts as no move, and no refresh is asked for.
    if (!drop || !drop(target, source))
        return RefreshNone;
    if (view)
        view->UpdateLayout(true, false, -1);
    Paint(window, filler);
    return RefreshDocument | RefreshLayerPanel | RefreshObjectPanel;
}

int32_t CMangaViewFiller::DoubleClick(CViewWindow* /*window*/, const CFiller* filler)
{
    // Set even when the result is -1, so a double click on the box or off the rows swallows the
    // next press too.
    m_doubleClickPending = true;
    if (m_pointerX < kBoxWidth || !filler)
        return -1;
    return RowAt(filler);
}

} // namespace kiln
