#include "app/mainwindow/RefreshDispatch.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/DocumentNotifier.h"
#include "app/mainwindow/PanelNotifier.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "platform/Cursor.h"
#include "util/CTileAllocator.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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

// The rectangle of the page whose pixels changed since the navigator last
// took it (read before the navigator takes it again); the whole canvas when
// nothing kept one.
QRect ChangedRect(const CMangaEngine& page)
{
    const NRECT& r = page.dirtyRect;
    if (r.IsNull())
        return QRect(0, 0, page.width, page.height);
    return QRect(r.x, r.y, r.width, r.height);
}

// What a refresh mask says changed. The bits are named after the windows
// they make stale; this is the one place that reads them as changes: the
// page's on its window's notifier, the tool, colour and brush on the
// application's. A layer's list and the navigator's picture stale together
// mean its pixels; the navigator's picture alone, the view.
void AnnounceChanges(TMainForm& main, TMDIChild* window, RefreshFlags flags, QRect changed)
{
    const auto any = [flags](RefreshFlags bits) { return (flags & bits) != 0; };
    const bool listAndPicture = any(RefreshLayerPanel) && any(RefreshNavigator);
    const bool pixels = any(RefreshNavigatorLayout) || listAndPicture;
    if (window && window->engine) {
        DocumentNotifier& page = window->notices;
        const CMangaEngine& document = *window->engine;
        const int active = document.GetActiveLayerIndex();
        if (any(RefreshLayerPanelLayout))
            emit page.layersChanged(0, document.GetLayerCount() - 1);
        if (any(RefreshLayerScroll))
            emit page.activeLayerChanged(active);
        if (any(RefreshLayerPanel) && !pixels)
            emit page.layerPropertiesChanged(active);
        if (pixels)
            emit page.layerPixelsChanged(active, changed);
        if (any(RefreshObjectPanel | RefreshObjectPanelLayout | RefreshFillerPanel | RefreshFillerPanelLayout))
            emit page.layerObjectsChanged(active);
        if (any(RefreshColorRange))
            emit page.selectionChanged();
        if (any(RefreshDocumentLayout | RefreshScrollBars | RefreshLayerPreview | RefreshSnapPanel)
            || (any(RefreshNavigator) && !listAndPicture))
            emit page.viewChanged();
    }
    DocumentNotifier& application = main.services.notices;
    if (any(RefreshToolbar | RefreshToolSelection | RefreshToolOptions))
        emit application.toolChanged();
    if (any(RefreshColorPanel | RefreshColorSync))
        emit application.colourChanged();
    if (any(RefreshBrushPanel | RefreshBrushControl))
        emit application.brushChanged();
}

} // namespace

void UpdatePanels(TMainForm& main, RefreshFlags flags)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    const QRect changed = window && window->engine ? ChangedRect(*window->engine) : QRect();
    ForEachServedRefresh(flags, window != nullptr, [&](RefreshFlags bit) { ServeBit(main, window, bit); });
    AnnounceChanges(main, window, flags, changed);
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
    // so a closed page leaves no memory held.
    QObject::connect(window, &QObject::destroyed, [] { CTileAllocator::Instance().ReleaseSpares(); });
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
