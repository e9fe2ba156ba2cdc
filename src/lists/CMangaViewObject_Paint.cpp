/*
 * Paints the object list as one horizontal row per vector object, with the highest index at the
 * top. PaintVectorList settles the pointer and drag state once per paint, then has DrawRow compose
 * each row in view in a single reused row image before blitting it onto the view's image. Drag
 * offsets and fading are applied at that blit, so DrawRow needs to know only whether a drag is
 * armed. The label and icon helpers depend on nothing but the object's kind and properties.
 */
#include "lists/CMangaViewObject.h"

#include "engine/CMangaVector.h"
#include "image/CImage32.h"
#include "image/TBltInfo32.h"
#include "lists/ListRows.h"
#include "lists/PanelText.h"
#include "platform/KeyState.h"
#include "util/MessageCatalogue.h"
#include "vector/CTextBalloon.h"

namespace kiln {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kFrameGrey = 0xFF808080u;
constexpr int32_t kDragShift = 10;
constexpr int32_t kThumbCentreX = 42;
constexpr int32_t kTextLeft = 72;
constexpr uint8_t kCutOpacity = 196;

// The list icon over a checkerboard, centred on (42, 20), framed.
void DrawThumbnail(CImage32& row, const CMangaVector& object)
{
    // An 8 bpp icon holds only coverage, so it is blended in the object's own colour; any other
    // depth is blitted with the colours it carries.
    const bool coverage = object.IconBpp() == 8;
    const int32_t w = coverage ? object.icon8.width : object.icon.width;
    const int32_t h = coverage ? object.icon8.height : object.icon.height;
    // An icon 50 wide starts at 42 - 25 = 17.
    const int32_t x = kThumbCentreX - w / 2;
    const int32_t y = CMangaViewObject::kRowHeight / 2 - h / 2;
    row.FillCheckerRect(x, y, w, h, kWhite, 0xFFE0E0E0u, 8, 0, 0);
    TBltInfo32 blit;
    if (coverage) {
        blit.op = BltOp::Blend;
        blit.paintColor = object.prop.color;
        row.BltImage8(&blit, x, y, object.icon8);
    } else {
        blit.op = BltOp::Normal;
        row.Blt(&blit, x, y, object.icon);
    }
    row.DrawRectOutline(x, y, w, h, kBlack, 128);
}

void DrawSwatch(CImage32& row, int32_t x, int32_t y, uint32_t colour)
{
    row.FillRect(x, y, 8, 8, colour);
    row.DrawRectOutline(x, y, 8, 8, kFrameGrey, 255);
}

// Kinds not excluded here, None and Reserved included, get a swatch.
bool HasSwatch(TMangaVectorKind kind)
{
    return kind != TMangaVectorKind::Image && kind != TMangaVectorKind::Comic && kind != TMangaVectorKind::Scene3D;
}

// Leaves its bracket open: the caller must append Vertices() or a plain "]" to close it.
std::string Width(const CMangaVector& object)
{
    return " [" + GetMessageText(108) + " " + std::to_string(object.prop.lineWidth) + " px ";
}

std::string Vertices(size_t count)
{
    return std::to_string(count) + " " + GetMessageText(109) + "]";
}

} // namespace

std::string CMangaViewObject::KindLabel(const CMangaVector& object)
{
    switch (object.prop.kind) {
    case TMangaVectorKind::Rect:
        return GetMessageText(object.prop.round ? 34 : 33);
    case TMangaVectorKind::Poly:
        // Vertices() supplies only the closing bracket, so the opening one is added here, as no
        // Width() precedes it.
        return GetMessageText(36) + " [" + Vertices(object.points.size());
    case TMangaVectorKind::Ellipse:
        return GetMessageText(35);
    case TMangaVectorKind::Frame:
        return GetMessageText(41) + Width(object) + Vertices(object.points.size());
    case TMangaVectorKind::FRect:
        return GetMessageText(42) + Width(object) + "]";
    case TMangaVectorKind::Image:
        return GetMessageText(40) + " [" + std::to_string(object.bpp) + "bpp]";
    case TMangaVectorKind::Text:
        return GetMessageText(object.prop.aa ? 111 : 110);
    case TMangaVectorKind::Stroke:
        // Strokes keep their vertices in strokePoints, so the count comes from there and not from
        // points.
        return GetMessageText(39) + Width(object) + Vertices(object.strokePoints.size());
    case TMangaVectorKind::Line:
        return GetMessageText(37) + Width(object) + Vertices(object.points.size());
    case TMangaVectorKind::Comic:
        return GetMessageText(43);
    case TMangaVectorKind::Scene3D:
        return GetMessageText(44);
    default:
        return std::string();
    }
}

std::string CMangaViewObject::NameLabel(const CMangaVector& object)
{
    switch (object.prop.kind) {
    case TMangaVectorKind::Image:
    case TMangaVectorKind::Comic:
    case TMangaVectorKind::Scene3D:
    case TMangaVectorKind::None:
    case TMangaVectorKind::Reserved:
        return object.prop.name;
    default:
        return object.prop.aa ? object.prop.name + " (AA)" : object.prop.name;
    }
}

// The result indexes the icons array, so the numbers must match the order in which that array is
// filled. -1 means no icon, and DrawRow tests for it before casting to size_t.
int CMangaViewObject::IconSlot(const CMangaVector& object)
{
    switch (object.prop.kind) {
    case TMangaVectorKind::Text:
        return 0;
    case TMangaVectorKind::Rect:
        return 1;
    case TMangaVectorKind::Poly:
        return 2;
    case TMangaVectorKind::Ellipse:
        return 3;
    case TMangaVectorKind::Image:
        return 4;
    case TMangaVectorKind::Stroke:
        return 5;
    case TMangaVectorKind::Frame:
        return 6;
    case TMangaVectorKind::Line:
        return 7;
    case TMangaVectorKind::Comic:
        return 8;
    case TMangaVectorKind::Scene3D:
        return 9;
    case TMangaVectorKind::FRect:
        return 10;
    default:
        return -1;
    }
}

// Column: 0 the pointer is right of the eye column, 1 in it, 2 in it with
// Shift (every other row's eye is marked).
void CMangaViewObject::DrawRow(
    CImage32& row, const CMangaVectorList& list, int32_t i, int32_t pointerObject, int32_t column, bool dragArmed) const
{
    // The pointer is dereferenced unchecked, so i must be a valid index of the list.
    const CMangaVector& object = *list.objects.Get(i);
    const int32_t width = row.width;
    // The row image still holds the previously drawn row, so it has to be wiped first.
    row.Fill(kWhite);
    if (list.IsSelected(i))
        row.BlendFillRect(kEyeWidth, 0, width, kRowHeight, kBlue, 32);
    // The washes add up: a row both selected and current gets the 32 and the 18 blend.
    if (i == list.objects.GetCurrentIndex())
        row.BlendFillRect(kEyeWidth, 0, width, kRowHeight, kBlue, 18);
    if (i == hoverIndex && !dragArmed && column == 0)
        row.BlendFillRect(kEyeWidth, 0, width, kRowHeight, kRed, 12);
    row.DrawRectOutline(0, 0, kEyeWidth, kRowHeight, kBlack, 128);
    if (object.prop.visible) {
        DrawVisibilityDot(row, 10.0, 20.0, 64, 96);
    }
    // With Shift the mark falls on every row except the one under the pointer.
    if ((column == 1 && i == pointerObject) || (column == 2 && i != pointerObject))
        row.BlendFillRect(0, 0, kEyeWidth, kRowHeight, kRed, 12);
    DrawThumbnail(row, object);
    const int slot = IconSlot(object);
    if (slot >= 0 && icons[static_cast<size_t>(slot)])
        row.CopyAt(kTextLeft, 4, *icons[static_cast<size_t>(slot)]);
    DrawPanelText(captions, row, 87, 4, KindLabel(object), 10, false);
    DrawPanelText(captions, row, kTextLeft, 20, NameLabel(object), 12, i == list.objects.GetCurrentIndex());
    if (HasSwatch(object.prop.kind)) {
        const CTextBalloon* balloon = object.prop.kind == TMangaVectorKind::Text ? object.balloon.get() : nullptr;
        // The edge swatch goes first, because the fill swatch, 3 pixels further right and down,
        // covers all but its top and left strips.
        if (balloon && balloon->edgeWidth > 0)
            DrawSwatch(row, width - 16, 24, balloon->edgeColor);
        DrawSwatch(row, width - 13, 27, object.prop.color);
    }
    row.DrawRectOutline(0, 0, width, kRowHeight, kBlack, 255);
}

void CMangaViewObject::PaintVectorList(const CMangaVectorList& list)
{
    CImage32& target = *image;
    const int32_t n = list.objects.GetCount();
    const int32_t c = list.objects.GetCurrentIndex();
    const int32_t h = ObjectAt(&list);
    const int32_t t = DropTarget(&list);
    const bool dragShown = dragIndex != -1 && t != -1 && t != c;
    int32_t column = 0;
    if (mouseX >= 0 && mouseX < kEyeWidth)
        column = IsKeyDown(VK_SHIFT) ? 2 : 1;
    const int32_t width = target.width;
    const int32_t scroll = GetScrollPosition();
    CImage32 row(width, kRowHeight);
    CImage32 ghost(8, 8);
    for (int32_t r = 0; r < n; ++r) {
        // Reverses the order: with n = 5, screen row 0 shows object 4 and row 4 shows object 0.
        const int32_t i = n - 1 - r;
        const int32_t top = kRowHeight * r - scroll;
        // Skips rows wholly outside the image; a partly visible one is still drawn. Scrolled by
        // two row heights, row 1 ends exactly at 0 and is skipped.
        if (top + kRowHeight <= 0 || top >= target.height)
            continue;
        DrawRow(row, list, i, h, column, dragIndex != -1);
        // Fresh for each row, so one row's fading does not carry over to the next.
        TBltInfo32 blit;
        if (dragShown && i == dragIndex) {
            // Copied before any fading, so the ghost at the pointer stays solid while the row left
            // in the list is faint.
            ghost.Copy(row);
            blit.op = BltOp::Blend;
            blit.opacity = 64;
        }
        // Comes after the drag case and overrides it: a dragged row that is also cut is drawn at
        // 196, not 64.
        if (list.objects.Get(i)->cutMark) {
            blit.op = BltOp::Blend;
            blit.opacity = kCutOpacity;
        }
        int32_t shift = 0;
        // Rows from the dragged one to the target, both included, make way. Dragging 1 to 3 moves
        // rows 1, 2 and 3 down by 10, since higher indices lie higher on screen; dragging 3 to 1
        // moves the same rows up.
        if (dragShown && dragIndex < t && dragIndex <= i && i <= t)
            shift = kDragShift;
        else if (dragShown && dragIndex > t && t <= i && i <= dragIndex)
            shift = -kDragShift;
        target.Blt(&blit, 0, top + shift, row);
    }
    // Drawn after the loop so that no row covers the ghost.
    if (dragShown)
        target.CopyAt(mouseX - pressX + 50, mouseY - kRowHeight / 2, ghost);
}

} // namespace kiln
