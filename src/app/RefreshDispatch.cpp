/*
 * Turns refresh flags into calls on the active document window and the panels, and finds the
 * active window, view, undo store, layer and vector object. UpdatePanels looks the window up once
 * and has ForEachServedRefresh pick the bits, which ServeBit carries out one by one. Panels are
 * reached through GetWindowCalls, documents through the MDI area's current subwindow. The lookups
 * build on one another, and a step that finds nothing gives null to the next.
 */
#include "app/RefreshDispatch.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/WindowCalls.h"
#include "engine/CMangaEngine.h"
#include "platform/Cursor.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kiln {

namespace {

// The colour-range dialog comes forward for the preview it is asked to show.
void ShowColorRangeDialog(TMainForm& main, WindowCalls& calls)
{
    if (QWidget* dialog = main.FindForm("FormSelectRange"); dialog && dialog->isHidden())
        dialog->show();
    // Built before it is drawn, and done even when the dialog was already visible or was not
    // found.
    calls.SelectRangeBuildPreview();
    calls.SelectRangeDrawPreview();
}

// Serves a single bit. window may be null, yet the document, layout, scroll bar and layer preview
// cases use it unchecked, so the caller must not pass those bits without a window.
void ServeBit(TMainForm& main, TMDIChild* window, RefreshFlags bit)
{
    WindowCalls& calls = GetWindowCalls();
    switch (bit) {
    case RefreshBrushPanel: {
        // Laying out the brush lists redraws every thumbnail.
        const SavedCursor cursor = SetWaitCursor();
        calls.BrushFormResize();
        calls.BrushRepaint();
        RestoreCursor(cursor);
        return;
    }
    case RefreshBrushControl:
        calls.BrushControlShowBrushSize();
        return;
    case RefreshDocument:
        window->RedrawDocument();
        return;
    case RefreshDocumentLayout:
        window->FormResize();
        return;
    case RefreshScrollBars:
        // The range is settled first, since a scroll position only has meaning within it.
        window->view.UpdateScrollRange();
        window->view.UpdateScrollPosition();
        return;
    case RefreshLayerPreview:
        calls.DrawLayerPreview(window->view, *window, calls.LayerHoverIndex());
        return;
    case RefreshLayerScroll:
        calls.LayerScrollToActiveLayer();
        return;
    case RefreshColorPanel:
        calls.ColorRedraw();
        return;
    case RefreshColorSync:
        calls.ColorSyncToForeground();
        return;
    case RefreshLayerPanel:
        // Repaints the panel in its present layout, while RefreshLayerPanelLayout lays it out
        // again; both then bring the layer controls up to date.
        calls.LayerRepaint();
        calls.LayerUpdateLayerControls();
        return;
    case RefreshLayerPanelLayout:
        calls.LayerFormResize();
        calls.LayerUpdateLayerControls();
        return;
    case RefreshObjectPanel:
        calls.ObjectRepaint();
        return;
    case RefreshObjectPanelLayout:
        calls.ObjectFormResize();
        return;
    case RefreshFillerPanel:
        calls.FillerRedraw();
        return;
    case RefreshFillerPanelLayout:
        calls.FillerFormResize();
        return;
    case RefreshNavigator:
        calls.NaviDrawView();
        return;
    case RefreshNavigatorLayout:
        calls.NaviFormResize();
        return;
    case RefreshSnapPanel:
        calls.AlignApplySnapMode();
        return;
    case RefreshToolOptions:
        calls.ControlDrawPreviews();
        return;
    case RefreshToolbar:
        // Draws the tool previews as well, so this bit covers what RefreshToolOptions does.
        calls.ToolbarRedraw();
        calls.ControlDrawPreviews();
        return;
    case RefreshToolSelection:
        calls.ToolbarRefreshTool();
        calls.BrushSelectPageForTool();
        return;
    case RefreshColorRange:
        ShowColorRangeDialog(main, calls);
        return;
    // The switch compares whole values, so several flags joined together would match no case and
    // end here unserved.
    default:
        return;
    }
}

TMDIChild* ActiveWindowOfProgram()
{
    const TMainForm* main = TMainForm::Instance();
    return main ? ActiveDocumentWindow(*main) : nullptr;
}

} // namespace

void UpdatePanels(TMainForm& main, RefreshFlags flags)
{
    // Looked up once, so every bit of this call is served for the same window, even if serving one
    // bit changes which is active.
    TMDIChild* window = ActiveDocumentWindow(main);
    ForEachServedRefresh(flags, window != nullptr, [&](RefreshFlags bit) { ServeBit(main, window, bit); });
}

void RefreshAfterCommand(TMainForm& main)
{
    WindowCalls& calls = GetWindowCalls();
    if (TMDIChild* window = ActiveDocumentWindow(main)) {
        window->input.ResetKeyMode();
        window->RedrawDocument();
    }
    // Outside the window check, so the navigator's buttons are updated even when no document is
    // active.
    calls.NaviUpdateButtons();
}

void RelayoutDocumentPanels(TMainForm& main)
{
    // Without a document the panels are not laid out either.
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    WindowCalls& calls = GetWindowCalls();
    window->FormResize();
    calls.NaviFormResize();
    calls.LayerFormResize();
    calls.ObjectFormResize();
}

TMDIChild* CreateDocumentWindow(TMainForm& main, const std::string& caption)
{
    // The window joins the MDI area itself, before it places itself.
    auto* window = new TMDIChild(&main);
    window->setWindowTitle(QString::fromStdString(caption));
    window->show();
    return window;
}

// Gives null without an MDI area, without a current subwindow, or when that subwindow is not a
// TMDIChild, as qobject_cast turns the last two into null.
TMDIChild* ActiveDocumentWindow(const TMainForm& main)
{
    // The current window, not Qt's active one: that one is null whenever
    // another application has the focus, while the program still has a
    // document it works on.
    return main.MDIArea ? qobject_cast<TMDIChild*>(main.MDIArea->currentSubWindow()) : nullptr;
}

std::vector<TMDIChild*> DocumentWindows(const TMainForm& main)
{
    // Filled in order of creation, Qt's default for subWindowList; subwindows of other classes are
    // left out.
    std::vector<TMDIChild*> windows;
    if (main.MDIArea)
        for (QMdiSubWindow* sub : main.MDIArea->subWindowList())
            if (auto* child = qobject_cast<TMDIChild*>(sub))
                windows.push_back(child);
    return windows;
}

TMDIChild* ActiveReadyDocumentWindow(const TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    // A window that exists but is not yet marked ready counts as none.
    return window && window->ready ? window : nullptr;
}

CMangaViewBCB* ActiveDocumentView()
{
    TMDIChild* window = ActiveWindowOfProgram();
    // Points at a member of the window, so the pointer must not be kept beyond the window's life;
    // the same holds for the undo store below.
    return window ? &window->view : nullptr;
}

CMangaUndo* ActiveDocumentUndo()
{
    TMDIChild* window = ActiveWindowOfProgram();
    return window ? &window->undo : nullptr;
}

CMangaLayer* ActiveDocumentLayer()
{
    TMDIChild* window = ActiveWindowOfProgram();
    // A window can be without a document, so both are checked before the layer is asked for.
    if (!window || !window->engine)
        return nullptr;
    // Out-of-range indexes give null.
    return window->engine->GetLayer(window->engine->GetActiveLayerIndex());
}

TVectorList* ActiveVectorList()
{
    CMangaLayer* layer = ActiveDocumentLayer();
    // Every layer has a vectors member, so the layer's kind has to be checked before the list is
    // handed out.
    return layer && layer->IsVector() ? &layer->vectors : nullptr;
}

CMangaVector* ActiveVectorObject()
{
    // Null without a main window, document or active vector layer, so callers need only one check.
    TVectorList* list = ActiveVectorList();
    return list ? list->objects.Get(list->objects.GetCurrentIndex()) : nullptr;
}

} // namespace kiln
