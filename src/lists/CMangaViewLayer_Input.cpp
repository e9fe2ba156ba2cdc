#include "lists/CMangaViewLayer.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

// Presses within this x of the list's left edge on a double click hit the
// eye cells of plain and of indented rows alike.
constexpr int32_t kEyeCellsWidth = 30;

void UpdateAllVectorCaches(CMangaView& view)
{
    const WaitCursorScope wait;
    view.UpdateVectorCaches(false, -1);
}

} // namespace

RefreshFlags CMangaViewLayer::MouseDown(CViewWindow* window, CMangaView* view, int32_t x, int32_t y, int32_t button,
    TLayerListAction& action, CMangaUndo* undo)
{
    pressX = x;
    pressY = y;
    pressed = true;
    action = TLayerListAction {};
    RefreshFlags flags = RefreshNone;
    // Ctrl selects the layer's pixels, which the panel does.
    if (IsKeyDown(VK_CONTROL))
        return flags;
    int32_t rowY = 0;
    const int32_t i = LayerAtPointer(view, &rowY);
    if (i != -1 && button == 0) {
        CMangaEngine& document = *view->Engine();
        CMangaLayer& layer = *document.GetLayer(i);
        const bool canClip = (document.CanClipLayer(i) || layer.prop.clipping) && !layer.prop.masking;
        if (IsClipModifier() && canClip) {
            action = { i, 0 };
            flags |= RefreshNavigatorLayout;
        }
        const bool canMask = (document.CanMaskLayer(i) || layer.prop.masking) && !layer.prop.clipping;
        if (IsMaskModifier() && canMask) {
            action = { i, 1 };
            flags |= RefreshNavigatorLayout;
        }
        const int32_t cellX = x - (layer.IsBase() ? 0 : 10);
        const RefreshFlags linkFlags = RefreshObjectPanelLayout | RefreshNavigatorLayout | RefreshLayerPanel;
        if (cellX < 0 || cellX >= kEyeWidth || IsKeyDown(VK_MENU)) {
            if (IsLinkModifier()) {
                action = { i, 2 };
                flags |= linkFlags;
            }
            if (IsPlainClick()) {
                if (i != document.GetActiveLayerIndex()) {
                    const WaitCursorScope wait;
                    document.SetActiveLayer(i);
                    flags |= RefreshObjectPanelLayout | RefreshLayerPanel;
                }
                dragSource = i;
            }
        } else {
            if (rowY >= kLinkTop) {
                // The link cell: the panel records and links, nothing here
                // changes, so the list is not repainted.
                action = { i, 2 };
                return flags | linkFlags;
            }
            if (IsKeyDown(VK_SHIFT)) {
                // Only this layer stays as it was: not a change of the page.
                for (int32_t k = 0; k < document.GetLayerCount(); ++k)
                    if (k != i)
                        document.GetLayer(k)->prop.visible = !document.GetLayer(k)->prop.visible;
                UpdateAllVectorCaches(*view);
            } else {
                layer.prop.visible = !layer.prop.visible;
                document.SetModified();
                if (undo)
                    undo->MarkUnrecordedChange();
                if (layer.IsVector())
                    UpdateAllVectorCaches(*view);
            }
            flags |= RefreshNavigatorLayout;
        }
        flags |= RefreshDocument;
    }
    Paint(window, view);
    return flags;
}

RefreshFlags CMangaViewLayer::MouseMove(CMangaView* view, int32_t x, int32_t y)
{
    pointerX = x;
    pointerY = y;
    hover = LayerAtPointer(view);
    // The press of a double click comes without a move; the first move
    // after it ends it, so that a double click never starts a drag.
    if (doubleClickPending) {
        doubleClickPending = false;
        pressed = false;
        dragSource = -1;
    }
    return RefreshNone;
}

RefreshFlags CMangaViewLayer::MouseUp(CViewWindow* window, CMangaView* view, const TListDrop& drop)
{
    RefreshFlags flags = RefreshNone;
    const int32_t d = GetDropIndex(view);
    if (d != -1) {
        CMangaEngine& document = *view->Engine();
        const int32_t s = dragSource;
        // An undo during the drag may have removed the source layer.
        if (s != -1 && s != d && s < document.GetLayerCount()) {
            const WaitCursorScope wait;
            if (drop && drop(d, s))
                flags = RefreshDocument | RefreshNavigatorLayout;
        }
        Paint(window, view);
    }
    dragSource = -1;
    pressed = false;
    return flags;
}

int32_t CMangaViewLayer::DblClick(CViewWindow* window, CMangaView* view, CMangaUndo* undo)
{
    doubleClickPending = true;
    if (pointerX < kEyeCellsWidth) {
        TLayerListAction ignored;
        MouseDown(window, view, pointerX, pointerY, 0, ignored, undo);
        return -1;
    }
    return LayerAtPointer(view);
}

} // namespace kiln
