// The layer panel's pointer handling beyond the list's own: the clipping,
// mask and link actions the list reports, Ctrl selecting a layer's pixels,
// the hover preview of one layer on the page, the cursor that shows what a
// press would do, the right button's pop-up menu and the watch over the
// pointer leaving the list.
#include "app/panels/layers/LayerPreview.h"
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/PanelEditShow.h"
#include "commands/EditSelectPixels.h"
#include "commands/layers/LayerProperties.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "lists/CMangaViewLayer.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/Progress.h"
#include "view/CMangaViewBCB.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace kiln {

namespace {

// Cursor numbers of the main window's table.
constexpr int32_t kCursorDefault = 0;
constexpr int32_t kCursorNotAllowed = -18;
constexpr int32_t kCursorSelectRange = 21;
constexpr int32_t kCursorSelectRangePlus = 22;
constexpr int32_t kCursorClipEnable = 60;
constexpr int32_t kCursorClipDisable = 61;
constexpr int32_t kCursorMaskEnable = 62;
constexpr int32_t kCursorMaskDisable = 63;
constexpr int32_t kCursorLinkEnable = 64;
constexpr int32_t kCursorLinkDisable = 65;

// Modifiers right of this list x point at a row's body.
constexpr int32_t kCursorLeft = 20;
// A preview waits this long after the last press, so a click does not
// flash one.
constexpr uint32_t kPreviewDelayMs = 400;

TFormLayer* LayerPanel(const TMainForm* main)
{
    return main ? qobject_cast<TFormLayer*>(main->FindForm("FormLayer")) : nullptr;
}

// What a press with the held modifiers would do to layer i.
int32_t CursorForLayer(const CMangaEngine& document, int32_t i)
{
    const CMangaLayer* layer = document.GetLayer(i);
    if (!layer)
        return kCursorDefault;
    const TMangaLayerProp& prop = layer->prop;
    int32_t c = kCursorDefault;
    if (IsKeyDown(VK_CONTROL))
        c = layer->IsVector() ? kCursorNotAllowed : IsKeyDown(VK_SHIFT) ? kCursorSelectRangePlus : kCursorSelectRange;
    if (CMangaViewLayer::IsLinkModifier())
        c = i == document.GetActiveLayerIndex() ? kCursorNotAllowed
            : layer->group == -1                ? kCursorLinkEnable
                                                : kCursorLinkDisable;
    if (CMangaViewLayer::IsMaskModifier()) {
        c = prop.masking ? kCursorMaskDisable : prop.clipping ? kCursorNotAllowed : kCursorMaskEnable;
        if (!document.CanMaskLayer(i) && !prop.masking)
            c = kCursorNotAllowed;
    }
    if (CMangaViewLayer::IsClipModifier()) {
        c = prop.clipping ? kCursorClipDisable : prop.masking ? kCursorNotAllowed : kCursorClipEnable;
        if (!document.CanClipLayer(i) && !prop.clipping)
            c = kCursorNotAllowed;
    }
    return c;
}

} // namespace

bool IsLayerPreviewShown(const TMainForm* main)
{
    const TFormLayer* panel = LayerPanel(main);
    return panel && panel->IsLayerPreviewShown();
}

int32_t LayerPreviewIndex(const TMainForm* main)
{
    const TFormLayer* panel = LayerPanel(main);
    return panel ? panel->previewLayer : -1;
}

void SetLayerPreviewIndex(TMainForm* main, int32_t index)
{
    if (TFormLayer* panel = LayerPanel(main))
        panel->previewLayer = index;
}

bool IsLayerListHovered(const TMainForm* main)
{
    const TFormLayer* panel = LayerPanel(main);
    return panel && panel->IsCursorInList();
}

TChange TFormLayer::ServeListPress(const TLayerListAction& action, RefreshFlags flags)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    CMangaEngine* document = window ? window->engine.get() : nullptr;
    if (!document)
        return {};
    TChange listed = PressedLayerChange(action, flags, *window);
    // A press on a row body with no key held keeps the shown preview: the
    // refresh draws it again instead of the page.
    if (IsLayerPreviewShown() && layerList->IsPastEyeCell(&window->view) == 1 && listed.redraw
        && window->input.IsKeyboardIdle()) {
        listed.redraw = false;
        listed.layerPreview = true;
    }
    TChange change;
    switch (action.action) {
    case 0:
        change = LayerSetMask(window->input, action.index, TLayerMaskEdit::ToggleClipping);
        break;
    case 1:
        change = LayerSetMask(window->input, action.index, TLayerMaskEdit::ToggleMasking);
        break;
    case 2:
        change = LayerToggleLink(window->input, action.index);
        break;
    default:
        break;
    }
    // The list's flags redraw the page, or keep the preview shown.
    change.redraw = false;
    Announce(m_main, change, window);
    if (IsKeyDown(VK_CONTROL)) {
        {
            const WaitCursorScope wait;
            EditSelectPixels(
                window->input, layerList->LayerAtPointer(&window->view), IsKeyDown(VK_SHIFT), GetProgressCallback());
        }
        // The window shows the new selection's outline.
        listed.relayout = true;
        listed.selection = true;
    }
    return listed;
}

TChange TFormLayer::PressedLayerChange(const TLayerListAction& action, RefreshFlags flags, TMDIChild& window) const
{
    // The list's row under the press, whose eye, clipping, mask or link
    // cell the press hit or which it made the active layer.
    const int32_t pressed = action.index >= 0 ? action.index : layerList->LayerAtPointer(&window.view);
    TChange change = ListPressChange(flags, pressed);
    // Shift on an eye cell shows or hides every other layer.
    if (!change.pixels.Empty() && action.action < 0 && IsKeyDown(VK_SHIFT) && window.engine)
        change.pixels = TLayerRange::Span(0, window.engine->GetLayerCount() - 1);
    return change;
}

void TFormLayer::ServeListHover()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !m_main.system || !m_main.system->LayerPreview)
        return;
    const int32_t p = layerList->LayerAtPointer(&window->view);
    const int32_t e = layerList->IsPastEyeCell(&window->view);
    const int32_t s = layerList->dragSource;
    if (IsLayerPreviewShown() && (e == 0 || (s != -1 && p != s))) {
        window->RedrawDocument();
        previewLayer = -1;
        return;
    }
    if (e == 1 && p != -1 && p != previewLayer && s == -1 && GetTickMs() - lastPressTime >= kPreviewDelayMs) {
        window->view.DrawLayerPreview(window->ViewWindow(), p);
        previewLayer = p;
    }
}

void TFormLayer::ServeRightRelease()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    if (const CMangaLayer* layer = window->engine->GetLayer(layerList->LayerAtPointer(&window->view))) {
        const bool coloured = layer->kind == TLayerKind::Bits1 || layer->kind == TLayerKind::Bits8;
        for (const char* name : { "PopupFore2Layer", "PopupLayer2Fore" })
            if (auto* item = PopupMenu->findChild<QAction*>(QString::fromLatin1(name)))
                item->setEnabled(coloured);
    }
    PopupMenu->exec(QCursor::pos());
}

void TFormLayer::UpdateCursor()
{
    int32_t c = kCursorDefault;
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (layerList && !IsProjectTab() && window && window->engine && layerList->pointerX >= kCursorLeft)
        c = CursorForLayer(*window->engine, layerList->LayerAtPointer(&window->view));
    if (c == shownCursor)
        return;
    shownCursor = c;
    if (c == kCursorDefault)
        m_client->unsetCursor();
    else
        m_client->setCursor(m_main.ScreenCursor(c));
}

bool TFormLayer::IsCursorInList() const
{
    if (!layerList || !isVisible())
        return false;
    const QPoint p = m_client->mapFromGlobal(QCursor::pos());
    const CImage32* list = layerList->picture.get();
    const int32_t w = list ? list->width : 0;
    const int32_t h = list ? list->height : 0;
    const int32_t top = GetHeaderHeight();
    return p.x() >= 0 && p.x() < w && p.y() >= top && p.y() < top + h;
}

void TFormLayer::TrackCursorLeave()
{
    if (!layerList || layerList->pressed)
        return;
    UpdateCursor();
    const bool inside = IsCursorInList();
    if (!inside && cursorInside) {
        layerList->MouseMove(ActiveDocumentView(m_main), -1, -1);
        Repaint();
        EndLayerPreview();
    }
    cursorInside = inside;
}

void TFormLayer::EndLayerPreview()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || previewLayer == -1)
        return;
    window->RedrawDocument();
    previewLayer = -1;
}

void TFormLayer::DrawLayerPreview()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (window && previewLayer != -1)
        window->view.DrawLayerPreview(window->ViewWindow(), previewLayer);
}

} // namespace kiln
