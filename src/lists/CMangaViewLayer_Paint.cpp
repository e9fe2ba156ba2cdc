/*
 * Paints the layer list: each visible row is composed in a scratch image, then blitted into the
 * list picture at its indent and scroll position, and the finished picture goes to the window.
 * Paint works out the hover, group and drag state once and passes what a row needs to DrawRow. The
 * row's appearance during a drag is kept in secondPicture, which is copied between DrawRow and
 * DrawRowMarks, so that order matters.
 */
#include "lists/CMangaViewLayer.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/TBltInfo32.h"
#include "lists/ListRows.h"
#include "lists/PanelText.h"
#include "platform/KeyState.h"
#include "view/CMangaView.h"
#include "view/CViewWindow.h"

namespace kiln {

namespace {

constexpr uint32_t kBackground = 0xFF808080u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr int32_t kDragShift = 10;
constexpr int32_t kThumbLeft = 22;
constexpr int32_t kTextLeft = 78;
constexpr int32_t kIndent = 10;

int32_t Indent(const CMangaLayer& layer)
{
    return layer.IsBase() ? 0 : kIndent;
}

// The thumbnail over a checkerboard in the row's 50 x 50 box, framed.
void DrawThumbnail(CImage32& row, const CMangaLayer& layer)
{
    // Has to come first, because the sizes and pixels read below belong to the thumbnail.
    layer.SettleThumbnail();
    const bool mask = layer.kind == TLayerKind::Bits8 || layer.kind == TLayerKind::Bits1;
    const int32_t w = mask ? layer.thumbnailMask.width : layer.thumbnail.width;
    const int32_t h = mask ? layer.thumbnailMask.height : layer.thumbnail.height;
    // Centres the thumbnail on (47, 25): a width of 40 gives x = 27.
    const int32_t x = kThumbLeft + 25 - w / 2;
    const int32_t y = 25 - h / 2;
    row.FillCheckerRect(x, y, w, h, 0xFFFFFFFFu, 0xFFE0E0E0u, 8, x, y);
    TBltInfo32 blit;
    blit.op = BltOp::Normal;
    // 8-bit and 1-bit layers have a mask thumbnail, which is painted in the layer's own colour.
    if (mask) {
        blit.paintColor = layer.prop.color;
        row.BltImage8(&blit, x, y, layer.thumbnailMask);
    } else {
        row.Blt(&blit, x, y, layer.thumbnail);
    }
    row.DrawRectOutline(x, y, w, h, kBlack, 128);
}

int KindIconSlot(const CMangaLayer& layer)
{
    // Masking decides before the kind does, so a mask layer shows slot 4 or 5 whatever its pixel
    // format.
    if (layer.prop.masking)
        return layer.prop.maskingType == 0 ? 4 : 5;
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return 0;
    case TLayerKind::Bits8:
        return 1;
    case TLayerKind::Bits1:
        return 2;
    default:
        return 3;
    }
}

void CopyIcon(CImage32& row, int32_t x, int32_t y, const CImage32* icon)
{
    if (icon)
        row.CopyAt(x, y, *icon);
}

} // namespace

// eyeHover is 0 with the pointer off the eye column, 1 on it and 2 on it with Shift held.
// pointerRowY belongs to the row under the pointer but is passed to every row, which lets the
// Shift highlight reach the other rows. Tints go down first, so that icons, thumbnail and text lie
// over them.
void CMangaViewLayer::DrawRow(CImage32& row, const CMangaEngine& document, int32_t i, int32_t group, int32_t eyeHover,
    int32_t pointerLayer, int32_t pointerRowY) const
{
    const CMangaLayer& layer = *document.GetLayer(i);
    const int32_t width = row.width;
    const int32_t active = document.GetActiveLayerIndex();
    row.Fill(0xFFFFFFFFu);
    // Without the -1 test, every layer outside a group would count as linked whenever the active
    // layer has no group.
    const bool sameGroup = group != -1 && layer.group == group;
    // The active row is tinted green when its layer belongs to a group and blue otherwise.
    if (i == active)
        row.BlendFillRect(kEyeWidth, 0, width, kRowHeight, group != -1 ? 0xFF00E000u : 0xFF0000FFu, 48);
    if (i == pointerLayer && dragSource == -1 && eyeHover == 0)
        row.BlendFillRect(kEyeWidth, 0, width, kRowHeight, kRed, 12);
    if (document.HasVisibleClipMembers(i))
        row.BlendFillRect(kEyeWidth, 44, width, 6, 0xFF00FF00u, 64);
    if (layer.prop.visible) {
        DrawVisibilityDot(row, 10.0, 23.0, 64, 96);
    }
    CopyIcon(row, 0, kLinkTop, pinIcons[sameGroup ? 0 : 1]);
    row.DrawRectOutline(0, 0, kEyeWidth, kRowHeight, kBlack, 128);
    if (pointerRowY < kLinkTop) {
        // With Shift, the eye cells of all rows but the pointed one light up, matching a Shift
        // press, which flips every other layer.
        if ((eyeHover == 1 && i == pointerLayer) || (eyeHover == 2 && i != pointerLayer))
            row.BlendFillRect(0, 0, kEyeWidth, kLinkTop, kRed, 12);
    } else if (eyeHover == 1 && i == pointerLayer && pointerLayer != active) {
        // The link cell of the active layer stays unlit, since links are made with the active
        // layer.
        row.BlendFillRect(0, kLinkTop, kEyeWidth, kRowHeight - kLinkTop, kRed, 24);
    }
    DrawThumbnail(row, layer);
    CopyIcon(row, kTextLeft, 5, kindIcons[static_cast<size_t>(KindIconSlot(layer))]);
    const uint32_t text = layer.IsBase() ? kBlack : 0xFFA0A0A0u;
    DrawPanelText(captions, row, 94, 5, KindLine(layer), 12, false, text);
    DrawPanelText(captions, row, kTextLeft, 24, NameLine(layer), 14, i == active, text);
    // The row is blitted at x = indent, so the frame is narrowed by as much: in a 200-pixel list,
    // an indented row's frame is 190 wide and ends at the list's right edge.
    row.DrawRectOutline(0, 0, width - Indent(layer), kRowHeight, kBlack, 255);
}

// What the drag image leaves out: the colour swatch, the draft and the lock.
void CMangaViewLayer::DrawRowMarks(CImage32& row, const CMangaLayer& layer) const
{
    // Marks are placed from the visible right edge, which lies indent pixels inside the row image.
    const int32_t right = row.width - Indent(layer);
    const bool mono = layer.kind == TLayerKind::Bits8 || layer.kind == TLayerKind::Bits1;
    if (mono && layer.prop.color != kBlack) {
        row.DrawRectOutline(right - 15, 35, 12, 12, kBackground, 255);
        row.FillRect(right - 14, 36, 10, 10, layer.prop.color);
    }
    if (layer.prop.draft)
        CopyIcon(row, right - 15, 4, draftIcon);
    if (layer.prop.locked && lockIcon) {
        TBltInfo32 key;
        // Pixels of the key colour are left out, so the row shows through around the lock.
        key.op = BltOp::ColorKey;
        key.keyColor = 0xFF0000FFu;
        row.Blt(&key, 17, 16, *lockIcon);
    }
}

void CMangaViewLayer::Paint(CViewWindow* window, CMangaView* view)
{
    CImage32& list = *picture;
    list.Fill(kBackground);
    const CMangaEngine* document = view ? view->Engine() : nullptr;
    const int32_t count = document ? document->GetLayerCount() : 0;
    if (count > 0) {
        const int32_t active = document->GetActiveLayerIndex();
        const CMangaLayer* activeLayer = document->GetLayer(active);
        // With no active layer the group is -1, and no row is shown as linked.
        const int32_t group = activeLayer ? activeLayer->group : -1;
        int32_t pointerRowY = 0;
        const int32_t p = LayerAtPointer(view, &pointerRowY);
        const int32_t d = GetDropIndex(view);
        int32_t eyeHover = 0;
        if (p != -1) {
            const int32_t indent = Indent(*document->GetLayer(p));
            // The eye cell moves with the indent: x from 0 to 19 on a base layer, 10 to 29 on the
            // others.
            if (pointerX >= indent && pointerX < indent + kEyeWidth)
                eyeHover = IsKeyDown(VK_SHIFT) ? 2 : 1;
        }
        const bool drop = d != -1 && d != active;
        const bool dragged = dragSource != -1 && drop;
        const int32_t width = list.width;
        const int32_t scroll = GetScrollPos();
        CImage32 row(width, kRowHeight);
        for (int32_t r = 0; r < count; ++r) {
            const int32_t i = count - 1 - r;
            const int32_t y = kRowHeight * r - scroll;
            const CMangaLayer& layer = *document->GetLayer(i);
            const int32_t indent = Indent(layer);
            // Skips rows scrolled out above or below, and those whose indent leaves no width to
            // draw in.
            if (y + kRowHeight <= 0 || y >= list.height || indent >= width)
                continue;
            DrawRow(row, *document, i, group, eyeHover, p, pointerRowY);
            TBltInfo32 blit;
            if (i == dragSource && dragged) {
                // Refreshed on each paint that draws the source row; if that row is scrolled out
                // of sight, the last copy goes on being shown at the pointer.
                secondPicture->Copy(row);
                blit.op = BltOp::Blend;
                blit.opacity = 64;
            }
            // Rows from source to drop place move 10 pixels: dragging layer 1 to 3 pushes rows 1
            // to 3 down, dragging 3 to 1 pushes them up.
            int32_t shift = 0;
            if (dragged && dragSource < d && dragSource <= i && i <= d)
                shift = kDragShift;
            else if (dragged && d < dragSource && d <= i && i <= dragSource)
                shift = -kDragShift;
            // Drawn after the copy above, so the marks appear in the list but not on the dragged
            // image.
            DrawRowMarks(row, layer);
            list.Blt(&blit, indent, y + shift, row);
        }
        // Follows the pointer sideways by the distance since the press and is centred on it
        // vertically: pressed at x = 100 and now at 130, the image starts at x = 80.
        if (dragged)
            list.CopyAt(pointerX - pressX + kRowHeight, pointerY - kRowHeight / 2, *secondPicture);
    }
    // The header height is added only here; pointer and row positions are counted from the top of
    // the list.
    if (window)
        window->Blit(list, 0, headerHeight, 0, 0, list.width, list.height);
}

} // namespace kiln
