/*
 * Shows a 3D scene's objects as rows painted into an image and turns pointer events into
 * selection, visibility switches and reordering. A move stores the pointer position, and the hit
 * tests, hover marks and drop read it back, so a move has to come before the press or release it
 * belongs to. A left press on a row's body makes that row the drag source; the release asks for
 * the drop row, moves the object and ends the drag. Paint reads the object list afresh, so a
 * change made elsewhere shows after the next paint.
 */
#include "lists/CMangaViewList3D.h"

#include "image/CImage32.h"
#include "image/TBltInfo32.h"
#include "lists/ListRows.h"
#include "lists/PanelScrollBar.h"
#include "lists/PanelText.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "util/NumberText.h"
#include "view/CViewScrollBar.h"
#include "view/CViewWindow.h"
#include "view/ViewImages.h"

namespace kiln {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr int32_t kHalfRow = CMangaViewList3D::kRowHeight / 2;
constexpr int32_t kDragShift = 10;
constexpr int32_t kIconX = 28;
constexpr int32_t kIconY = 5;

std::string Size(double value)
{
    return DoubleToTrimmedString(value, 2);
}

} // namespace

CMangaViewList3D::CMangaViewList3D(ViewImageBackend* images)
    : image(NewScreenImage(images, 8, 8))
{
}

CMangaViewList3D::~CMangaViewList3D() = default;

void CMangaViewList3D::SetScrollBar(CViewScrollBar* bar, int32_t top)
{
    scrollBar = bar;
    originY = top;
}

// Keeps the pointer itself, so the icon has to stay alive while Paint may use it. An ignored slot
// is returned unchanged as well.
int CMangaViewList3D::SetKindIcon(const CImage32* icon, int slot)
{
    if (slot >= 0 && slot < kIconSlots)
        icons[static_cast<size_t>(slot)] = icon;
    return slot;
}

// Zero without a list, which is also what keeps Paint's row loop from touching a null list.
int32_t CMangaViewList3D::Count() const
{
    return objects ? objects->GetCount() : 0;
}

int32_t CMangaViewList3D::ScrollOffset() const
{
    return scrollBar ? scrollBar->Position() : 0;
}

std::string CMangaViewList3D::SizeText(const CObject3D& object)
{
    switch (object.kind) {
    case Object3DCamera:
        return std::string(object.camera.defaultCamera ? "*" : "") + "Camera [" + Size(object.camera.angle) + " deg]";
    case Object3DBox:
        return "Box [" + Size(object.boxSize.x) + " x " + Size(object.boxSize.y) + " x " + Size(object.boxSize.z)
            + " cm]";
    case Object3DPlane:
        return "Plane [" + Size(object.planeSize.x) + " x " + Size(object.planeSize.z) + " cm]";
    case Object3DRoof:
        return "Roof [" + Size(object.roofSize.x) + " x " + Size(object.roofSize.y) + " x " + Size(object.roofSize.z)
            + " cm]";
    case Object3DStairway:
        return "Stairway [" + Size(object.stairwaySize.x) + " x " + Size(object.stairwaySize.y) + " x "
            + Size(object.stairwaySize.z) + " cm]";
    case Object3DModel:
        return "Obj [" + IntToString(object.vertices.GetCount()) + " vertices]";
    default:
        return std::string();
    }
}

std::string CMangaViewList3D::NameText(const CObject3D& object)
{
    if (object.kind == Object3DCamera && object.camera.defaultCamera)
        return "*" + object.name;
    return object.name;
}

// The numbers have to match the slots used with SetKindIcon and stay below kIconSlots, since Paint
// checks just for a negative slot before indexing.
int CMangaViewList3D::KindIconSlot(const CObject3D& object)
{
    switch (object.kind) {
    case Object3DCamera:
        return 0;
    case Object3DBox:
        return 1;
    case Object3DPlane:
        return 2;
    case Object3DRoof:
        return 3;
    case Object3DStairway:
        return 4;
    case Object3DModel:
        return 5;
    default:
        return -1;
    }
}

void CMangaViewList3D::Resize(CViewWindow* window, int32_t w, int32_t h)
{
    image->Resize(w, h);
    if (scrollBar) {
        SetupScrollBar(*scrollBar, Count(), kRowHeight, h);
        ClampScrollPosition(*scrollBar);
    }
    Paint(window);
}

int32_t CMangaViewList3D::RowAt() const
{
    return StackRowAt(pointerY, image->height, ScrollOffset(), kRowHeight, Count());
}

// Takes dragSource and the press position into account, so it must be asked before the drag is
// ended.
int32_t CMangaViewList3D::DropRowAt() const
{
    return StackDropRowAt(pointerY, pressY, dragSource, image->height, ScrollOffset(), kRowHeight, Count());
}

void CMangaViewList3D::MouseDown(CViewWindow* window, int32_t x, int32_t y, int button)
{
    pressX = x - originX;
    pressY = y - originY;
    if (pressX < 0)
        return;
    // DblClick sets this flag ahead of the press that follows it; that press is used up here and
    // neither selects nor starts a drag.
    if (swallowPress) {
        swallowPress = false;
        return;
    }
    const int32_t r = RowAt();
    if (r != -1 && button == 0 && objects) {
        CObject3D& object = *objects->Get(r);
        const bool camera = object.kind == Object3DCamera;
        if (pressX >= kEyeWidth) {
            if (r != objects->GetCurrentIndex()) {
                const WaitCursorScope wait;
                objects->SelectOnly(r);
            }
            // Also when the row was current already: the user may have
            // turned the camera away from the saved viewpoint since.
            if (camera && scene)
                scene->SetCamera(object);
            dragSource = r;
        } else if (IsKeyDown(VK_CONTROL)) {
            // Flips the others instead of hiding them, so a second Ctrl press on the same row
            // restores the earlier state. With a box at 0, a camera at 1 and a plane at 2, Ctrl on
            // row 0 switches just the plane.
            for (int32_t i = 0; i < objects->GetCount(); ++i) {
                CObject3D& other = *objects->Get(i);
                if (i != r && other.kind != Object3DCamera)
                    other.visible = !other.visible;
            }
        } else if (!camera) {
            object.visible = !object.visible;
        }
    }
    Paint(window);
}

void CMangaViewList3D::MouseMove(int32_t x, int32_t y)
{
    pointerX = x - originX;
    pointerY = y - originY;
    hover = RowAt();
}

void CMangaViewList3D::MouseUp(CViewWindow* window, int32_t /*x*/, int32_t /*y*/, int /*button*/)
{
    const int32_t t = DropRowAt();
    if (t != -1 && objects) {
        if (dragSource != -1 && dragSource != t) {
            const WaitCursorScope wait;
            // The list moves each selected flag with its object.
            objects->MoveObject(t, dragSource);
        }
        Paint(window);
    }
    dragSource = -1;
}

int32_t CMangaViewList3D::DblClick(CViewWindow* window)
{
    // Over a row's body the flag waits for the press that follows. In the visibility column the
    // call below uses it up at once, so the real press afterwards gets through and switches
    // visibility once.
    swallowPress = true;
    if (pointerX >= kEyeWidth)
        return RowAt();
    // MouseDown subtracts the origin, so it is added back first: with originY 30, a stored 50 goes
    // in as 80 and becomes 50 again.
    MouseDown(window, pointerX + originX, pointerY + originY, 0);
    return -1;
}

void CMangaViewList3D::Paint(CViewWindow* window)
{
    CImage32& target = *image;
    target.Fill(kGrey);
    const int32_t width = target.width;
    const int32_t n = Count();
    const int32_t current = objects ? objects->GetCurrentIndex() : -1;
    const int32_t hoverRow = RowAt();
    const int32_t dropRow = DropRowAt();
    const bool dropMark = dropRow != -1 && dropRow != current;
    const bool dragShown = dragSource != -1 && dropMark;
    // 0 means the pointer is outside the visibility column, 1 inside it, 2 inside with Ctrl held.
    // For 1 the hovered row's cell is tinted, for 2 the cells of the other rows.
    int32_t column = 0;
    if (pointerX >= 0 && pointerX < kEyeWidth)
        column = IsKeyDown(VK_CONTROL) ? 2 : 1;
    const int32_t scroll = ScrollOffset();

    CImage32 row(width, kRowHeight);
    CImage32 ghost;
    for (int32_t g = 0; g < n; ++g) {
        const int32_t i = n - 1 - g;
        // The last index gets the top row. With 5 objects and a scroll of 30, object 4 lies at y
        // -30 and object 3 at y 10.
        const int32_t top = kRowHeight * g - scroll;
        if (!NRECT(0, top, width, kRowHeight).OverlapsArea(target.width, target.height))
            continue;
        const CObject3D& object = *objects->Get(i);
        const bool camera = object.kind == Object3DCamera;
        row.Fill(kWhite);
        if (i == current)
            row.BlendFillRect(kEyeWidth, 0, width - kEyeWidth, kRowHeight, kBlue, 48);
        if (i == hover && dragSource == -1 && column == 0)
            row.BlendFillRect(kEyeWidth, 0, width - kEyeWidth, kRowHeight, kRed, 12);
        row.DrawRectOutline(0, 0, kEyeWidth, kRowHeight, kBlack, 128);
        if (object.visible) {
            // Cameras are never switched from here: their dot is faint.
            const int a = camera ? 64 : 255;
            // An ordinary object passes 64 and 96; a camera, with a at 64, passes 64 * 64 / 255 =
            // 16 and 64 * 96 / 255 = 24.
            DrawVisibilityDot(row, 10.0, 20.0, static_cast<uint8_t>(a * 64 / 255), static_cast<uint8_t>(a * 96 / 255));
        }
        if ((column == 1 && hoverRow == i) || (column == 2 && hoverRow != i))
            row.BlendFillRect(0, 0, kEyeWidth, kRowHeight, kRed, 12);
        const int slot = KindIconSlot(object);
        if (slot >= 0 && icons[static_cast<size_t>(slot)])
            row.CopyAt(kIconX, kIconY, *icons[static_cast<size_t>(slot)]);
        DrawPanelText(captions, row, kIconX + 16, kIconY, SizeText(object), 12, false);
        DrawPanelText(captions, row, kIconX, kIconY + 16, NameText(object), 14, i == current);
        row.DrawRectOutline(0, 0, width, kRowHeight, kBlack, 255);

        TBltInfo32 put;
        int32_t shift = 0;
        if (dragShown) {
            if (i == dragSource) {
                // Copied before the colour swatch is drawn below, so the ghost carries none.
                ghost.Copy(row);
                put.op = BltOp::Blend;
                put.opacity = 64;
            }
            // The rows from source to target slide the way the drop would push them. Dragging
            // object 1 to 3 shifts rows 1 to 3 down, since higher indices lie further up; dragging
            // 3 to 1 shifts them up.
            if (dropRow > dragSource && dragSource <= i && i <= dropRow)
                shift = kDragShift;
            else if (dropRow < dragSource && dropRow <= i && i <= dragSource)
                shift = -kDragShift;
        }
        if (!camera) {
            row.FillRect(width - 16, 24, 12, 12, kGrey);
            row.FillRect(width - 15, 25, 10, 10, object.color | 0xFF000000u);
        }
        target.Blt(&put, 0, top + shift, row);
    }
    // Drawn after the loop so that it lies over the rows. A dragged row scrolled out of view was
    // skipped above and left no copy. With pressX 60 and pointerX 75 the ghost starts at x 65.
    if (dragShown && ghost.width > 0)
        target.CopyAt(pointerX - pressX + 50, pointerY - kHalfRow, ghost);
    if (window)
        window->Blit(target, originX, originY, 0, 0, target.width, target.height);
}

} // namespace kiln
