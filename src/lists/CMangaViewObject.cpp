/*
 * Runs a panel that lists the active vector layer's objects or shows a raster layer's information,
 * and reports through returned flags what else has to follow a change. A move stores the pointer
 * position and sets the hover state; the press takes its row from that position but its column
 * from its own x. A plain press on a row's body sets dragIndex, and the release hands target and
 * source to the caller's drop function, which does the moving. Paint picks the vector or the
 * raster drawing and copies the finished image to the window.
 */
#include "lists/CMangaViewObject.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "image/CImage32.h"
#include "lists/ListRows.h"
#include "lists/PanelScrollBar.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "view/CMangaView.h"
#include "view/CViewScrollBar.h"
#include "view/CViewWindow.h"
#include "view/ViewImages.h"

namespace kiln {

namespace {

// The page behind the view when it has layers: one without counts as none.
CMangaEngine* PageOf(const CMangaView* view)
{
    // A null view and a view without a page both end as null, so the lookups built on this need no
    // checks of their own.
    CMangaEngine* document = view ? view->Engine() : nullptr;
    return document && document->GetLayerCount() > 0 ? document : nullptr;
}

CMangaLayer* ActiveLayerOf(const CMangaView* view)
{
    CMangaEngine* document = PageOf(view);
    return document ? document->GetActiveLayer() : nullptr;
}

// Points into the layer itself, so the result is looked up again for each event and not kept
// between them.
CMangaVectorList* VectorsOf(const CMangaView* view)
{
    CMangaLayer* layer = ActiveLayerOf(view);
    return layer && layer->IsVector() ? &layer->vectors : nullptr;
}

} // namespace

CMangaViewObject::CMangaViewObject(ViewImageBackend* images)
    : image(NewScreenImage(images, 8, 8))
{
}

CMangaViewObject::~CMangaViewObject() = default;

int32_t CMangaViewObject::GetScrollPosition() const
{
    return scrollBar ? scrollBar->Position() : 0;
}

void CMangaViewObject::SetIcon(const CImage32* icon, int slot)
{
    if (slot >= 0 && slot < kIconSlots)
        icons[static_cast<size_t>(slot)] = icon;
}

void CMangaViewObject::Blit(CViewWindow* window) const
{
    if (window)
        window->Blit(*image, 0, 0, 0, 0, image->width, image->height);
}

void CMangaViewObject::Resize(CViewWindow* window, CMangaView* view, int32_t width, int32_t height)
{
    image->Resize(width, height);
    const CMangaVectorList* list = VectorsOf(view);
    if (scrollBar) {
        // The row count and height are set before the stored position, which needs the new range.
        // A raster layer has no list and counts as zero rows.
        SetupScrollBar(*scrollBar, list ? list->objects.GetCount() : 0, kRowHeight, height);
        if (const CMangaLayer* layer = ActiveLayerOf(view))
            SetScrollPosition(*scrollBar, layer->objectScroll);
    }
    int32_t mode = -1;
    Paint(window, view, mode);
}

int32_t CMangaViewObject::ObjectAt(const CMangaVectorList* list) const
{
    return StackRowAt(mouseY, image->height, GetScrollPosition(), kRowHeight, list ? list->objects.GetCount() : 0);
}

int32_t CMangaViewObject::DropTarget(const CMangaVectorList* list) const
{
    return StackDropRowAt(
        mouseY, pressY, dragIndex, image->height, GetScrollPosition(), kRowHeight, list ? list->objects.GetCount() : 0);
}

RefreshFlags CMangaViewObject::MouseDown(CViewWindow* window, CMangaView* view, CMangaUndo* undo, int32_t x, int32_t y)
{
    pressX = x;
    pressY = y;
    pressed = true;
    if (swallowPress) {
        swallowPress = false;
        pressed = false;
        return RefreshNone;
    }
    CMangaLayer* layer = ActiveLayerOf(view);
    if (!layer || !layer->IsVector())
        return RefreshNone;
    CMangaVectorList& list = layer->vectors;
    RefreshFlags flags = RefreshNone;
    int32_t mode = -1;
    const int32_t b = ObjectAt(&list);
    if (b == -1) {
        Paint(window, view, mode);
        return flags;
    }
    if (x >= kEyeWidth) {
        if (IsKeyDown(VK_CONTROL)) {
            list.ToggleSelected(b);
        } else if (IsKeyDown(VK_SHIFT)) {
            list.SelectRange(b, true);
        } else {
            // A press on the current row leaves the selection alone when no more than one object
            // is selected. With 2, 3 and 4 selected and 3 current, a press on 3 still gets here
            // and narrows the selection to 3.
            if (b != list.objects.GetCurrentIndex() || list.CountSelected() > 1) {
                list.ClearSelection();
                list.SetActive(b);
            }
            // Objects of a locked layer can be selected but not dragged.
            if (!layer->prop.locked)
                dragIndex = b;
        }
        flags |= RefreshFillerPanelLayout;
    } else {
        if (IsKeyDown(VK_SHIFT)) {
            for (int32_t i = 0; i < list.objects.GetCount(); ++i)
                if (i != b)
                    list.objects.Get(i)->prop.visible = !list.objects.Get(i)->prop.visible;
        } else {
            list.objects.Get(b)->prop.visible = !list.objects.Get(b)->prop.visible;
        }
        {
            const WaitCursorScope wait;
            // Neither view nor its page can be null here, because the active layer was found
            // through both.
            CMangaEngine& document = *view->Engine();
            layer->RenderVectorCache();
            view->UpdateVectorCaches(false, -1);
            document.SetAllDirty();
            document.SetModified();
        }
        // Not recorded, but closing the page must still ask.
        if (undo)
            undo->MarkUnrecordedChange();
        // The page's picture and the layer's row changed with the objects
        // shown (the caches above were drawn anew): both follow at once.
        flags |= RefreshNavigatorLayout;
    }
    flags |= RefreshDocument;
    Paint(window, view, mode);
    return flags;
}

RefreshFlags CMangaViewObject::MouseMove(CViewWindow* window, CMangaView* view, int32_t x, int32_t y)
{
    mouseX = x;
    mouseY = y;
    // Cleared first, so at most one box index is set afterwards and no mark lingers from a layer
    // of another kind.
    hoverIndex = hoverBox32 = hoverBox8 = hoverBox1 = -1;
    if (const CMangaLayer* layer = ActiveLayerOf(view)) {
        if (layer->IsVector())
            hoverIndex = ObjectAt(&layer->vectors);
        if (x >= 0 && x < image->width) {
            // The two boxes are stacked: y 0 to 69 gives 0, y 70 to 139 gives 1, and other heights
            // give -1.
            const int32_t box = y >= 0 && y < kBoxHeight ? 0 : (y >= kBoxHeight && y < 2 * kBoxHeight ? 1 : -1);
            switch (layer->kind) {
            case TLayerKind::Bits32:
                hoverBox32 = box;
                break;
            case TLayerKind::Bits8:
                hoverBox8 = box;
                break;
            case TLayerKind::Bits1:
                hoverBox1 = box == 0 ? 0 : -1;
                break;
            default:
                break;
            }
        }
    }
    int32_t mode = -1;
    Paint(window, view, mode);
    return RefreshNone;
}

RefreshFlags CMangaViewObject::MouseUp(CViewWindow* window, CMangaView* view, const TListDrop& drop)
{
    pressed = false;
    CMangaLayer* layer = ActiveLayerOf(view);
    if (!layer || !layer->IsVector())
        return RefreshNone;
    CMangaVectorList& list = layer->vectors;
    RefreshFlags flags = RefreshNone;
    // Asked while dragIndex is still set, because the answer takes it into account. The drop
    // function is called last, after the other checks have passed; when it returns false, nothing
    // is repainted and no flags are returned.
    const int32_t t = DropTarget(&list);
    // An undo during the drag may have taken the dragged object away.
    if (t != -1 && dragIndex != -1 && dragIndex != t && dragIndex < list.objects.GetCount() && drop
        && drop(t, dragIndex)) {
        int32_t mode = -1;
        // The drag is over before the rows are drawn again.
        dragIndex = -1;
        Paint(window, view, mode);
        view->UpdateLayout(true, false, -1);
        flags = RefreshDocument | RefreshLayerPanelLayout | RefreshObjectPanelLayout | RefreshNavigatorLayout;
    }
    dragIndex = -1;
    return flags;
}

int32_t CMangaViewObject::DblClick(CViewWindow* window, CMangaView* view, CMangaUndo* undo)
{
    // In the eye column the MouseDown call below uses the flag up without switching anything, so
    // the real press that follows does the switching. Elsewhere the flag stays set and that press
    // is swallowed.
    swallowPress = true;
    if (mouseX < kEyeWidth) {
        MouseDown(window, view, undo, mouseX, mouseY);
        return -1;
    }
    // A raster layer gives a null list, which ObjectAt counts as zero rows.
    return PageOf(view) ? ObjectAt(VectorsOf(view)) : -1;
}

void CMangaViewObject::Paint(CViewWindow* window, CMangaView* view, int32_t& mode)
{
    image->Fill(0xFF808080u);
    mode = -1;
    if (CMangaLayer* layer = ActiveLayerOf(view)) {
        if (layer->IsVector()) {
            PaintVectorList(layer->vectors);
            mode = 1;
        } else {
            // Stands in when the page has no system, since PaintLayerInfo takes the dither by
            // reference; it is built once and shared by later paints.
            static const CDither plain;
            const CMangaSystem* system = view->Engine()->system;
            PaintLayerInfo(*layer, system ? system->dither : plain);
            mode = 0;
        }
    }
    Blit(window);
}

} // namespace kiln
