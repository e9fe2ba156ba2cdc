#include "app/mainwindow/RefreshDispatch.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelNotifier.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "platform/Cursor.h"
#include "util/CTileAllocator.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kiln {

namespace {

// The colour-range dialog comes forward for the preview it is asked to show.
void ShowColorRangeDialog(TMainForm& main)
{
    if (QWidget* dialog = main.FindForm("FormSelectRange"); dialog && dialog->isHidden())
        dialog->show();
    emit main.panels.colorRangeBuildPreview();
    emit main.panels.colorRangeDrawPreview();
}

void ServeBit(TMainForm& main, TMDIChild* window, RefreshFlags bit)
{
    PanelNotifier& panels = main.panels;
    switch (bit) {
    case RefreshBrushPanel: {
        // Laying out the brush lists redraws every thumbnail.
        const SavedCursor cursor = SetWaitCursor();
        emit panels.brushLayout();
        emit panels.brushRepaint();
        RestoreCursor(cursor);
        return;
    }
    case RefreshBrushControl:
        emit panels.brushSizeShown();
        return;
    case RefreshDocument:
        window->RedrawDocument();
        return;
    case RefreshDocumentLayout:
        window->FormResize();
        return;
    case RefreshScrollBars:
        window->view.UpdateScrollRange();
        window->view.UpdateScrollPosition();
        return;
    case RefreshLayerPreview:
        emit panels.layerDrawPreview();
        return;
    case RefreshLayerScroll:
        emit panels.layerScrollToActive();
        return;
    case RefreshColorPanel:
        emit panels.colorRepaint();
        return;
    case RefreshColorSync:
        emit panels.colorSyncToForeground();
        return;
    case RefreshLayerPanel:
        emit panels.layerRepaint();
        emit panels.layerControlsSync();
        return;
    case RefreshLayerPanelLayout:
        emit panels.layerLayout();
        emit panels.layerControlsSync();
        return;
    case RefreshObjectPanel:
        emit panels.objectRepaint();
        return;
    case RefreshObjectPanelLayout:
        emit panels.objectLayout();
        return;
    case RefreshFillerPanel:
        emit panels.fillerRepaint();
        return;
    case RefreshFillerPanelLayout:
        emit panels.fillerLayout();
        return;
    case RefreshNavigator:
        emit panels.navigatorRepaint();
        return;
    case RefreshNavigatorLayout:
        emit panels.navigatorLayout();
        return;
    case RefreshSnapPanel:
        emit panels.snapModeApply();
        return;
    case RefreshToolOptions:
        emit panels.toolOptionsPreviews();
        return;
    case RefreshToolbar:
        emit panels.toolbarRepaint();
        emit panels.toolOptionsPreviews();
        return;
    case RefreshToolSelection:
        emit panels.toolbarReselect();
        emit panels.brushPageForTool();
        return;
    case RefreshColorRange:
        ShowColorRangeDialog(main);
        return;
    default:
        return;
    }
}

} // namespace

void UpdatePanels(TMainForm& main, RefreshFlags flags)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    ForEachServedRefresh(flags, window != nullptr, [&](RefreshFlags bit) { ServeBit(main, window, bit); });
}

void RefreshAfterCommand(TMainForm& main)
{
    if (TMDIChild* window = ActiveDocumentWindow(main)) {
        window->input.ResetKeyMode();
        window->RedrawDocument();
    }
    emit main.panels.navigatorButtons();
}

void RelayoutDocumentPanels(TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    window->FormResize();
    emit main.panels.navigatorLayout();
    emit main.panels.layerLayout();
    emit main.panels.objectLayout();
}

TMDIChild* CreateDocumentWindow(TMainForm& main, const std::string& caption)
{
    // The window joins the MDI area itself, before it places itself.
    auto* window = new TMDIChild(main.services, &main);
    // By the time a window's QObject part goes, its document and history
    // have freed their tiles: the chunks kept for reuse go back with them,
    // and so do the free pages the C heap keeps of the page's other
    // buffers (after a large buffer is freed, the heap serves buffers of
    // that size from pages it never returns by itself), so a closed page
    // leaves no memory held.
    QObject::connect(window, &QObject::destroyed, [] {
        CTileAllocator::Instance().ReleaseSpares();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
    window->setWindowTitle(QString::fromStdString(caption));
    window->show();
    return window;
}

TMDIChild* ActiveDocumentWindow(const TMainForm& main)
{
    // The current window, not Qt's active one: that one is null whenever
    // another application has the focus, while the program still has a
    // document it works on.
    return main.MDIArea ? qobject_cast<TMDIChild*>(main.MDIArea->currentSubWindow()) : nullptr;
}

std::vector<TMDIChild*> DocumentWindows(const TMainForm& main)
{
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
    return window && window->ready ? window : nullptr;
}

CMangaViewBCB* ActiveDocumentView(const TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    return window ? &window->view : nullptr;
}

CMangaUndo* ActiveDocumentUndo(const TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    return window ? &window->undo : nullptr;
}

CMangaLayer* ActiveDocumentLayer(const TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return nullptr;
    // Out-of-range indexes give null.
    return window->engine->GetLayer(window->engine->GetActiveLayerIndex());
}

TVectorList* ActiveVectorList(const TMainForm& main)
{
    CMangaLayer* layer = ActiveDocumentLayer(main);
    return layer && layer->IsVector() ? &layer->vectors : nullptr;
}

CMangaVector* ActiveVectorObject(const TMainForm& main)
{
    TVectorList* list = ActiveVectorList(main);
    return list ? list->objects.Get(list->objects.GetCurrentIndex()) : nullptr;
}

} // namespace kiln
