#include "app/mainwindow/RefreshDispatch.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/DocumentNotifier.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "filters/GaussianBlur.h"
#include "util/CTileAllocator.h"
#include "util/FirstRefusal.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kiln {

namespace {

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

// Reads one refresh mask as the changes it stands for. The bits are named
// after the windows they make stale; this is the one place that reads them
// as changes: the page's on its window's notifier (relayed to the
// application's), the tool, colour and brush on the application's. Several
// bits may stand for one change; each change is said once.
class MaskReader {
public:
    MaskReader(TMainForm& main, TMDIChild* window, RefreshFlags flags)
        : main(main)
        , window(window)
        , flags(flags)
        , notices(main.services.notices)
    {
        if (window && window->engine) {
            const CMangaEngine& document = *window->engine;
            active = document.GetActiveLayerIndex();
            layerCount = document.GetLayerCount();
            changed = ChangedRect(document);
        }
    }

    void Serve(RefreshFlags bit)
    {
        switch (bit) {
        case RefreshBrushPanel:
            emit notices.brushListsChanged();
            return;
        case RefreshBrushControl:
            emit notices.brushSizeChanged();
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
            emit main.requests.drawLayerPreview();
            return;
        case RefreshLayerScroll:
            emit notices.activeLayerChanged(active, window);
            return;
        case RefreshColorPanel:
        case RefreshColorSync:
            if (Once(RefreshColorPanel | RefreshColorSync))
                emit notices.colourChanged();
            return;
        case RefreshLayerPanel:
            // With the page's picture stale too, the pixels changed.
            if (!Has(RefreshNavigatorLayout))
                emit notices.layerPropertiesChanged(active, window);
            return;
        case RefreshLayerPanelLayout:
            emit notices.layersChanged(0, layerCount - 1, window);
            return;
        case RefreshObjectPanel:
        case RefreshObjectPanelLayout:
        case RefreshFillerPanel:
        case RefreshFillerPanelLayout:
            if (Once(RefreshObjectPanel | RefreshObjectPanelLayout | RefreshFillerPanel | RefreshFillerPanelLayout))
                emit notices.layerObjectsChanged(active, window);
            return;
        case RefreshNavigator:
            // The navigator's picture alone: what the window shows moved.
            if (!Has(RefreshNavigatorLayout))
                emit notices.viewChanged(window);
            return;
        case RefreshNavigatorLayout:
            emit notices.layerPixelsChanged(active, changed, window);
            return;
        case RefreshSnapPanel:
        case RefreshToolOptions:
        case RefreshToolbar:
            if (Once(RefreshSnapPanel | RefreshToolOptions | RefreshToolbar))
                emit notices.toolOptionsChanged();
            return;
        case RefreshToolSelection:
            emit notices.toolChanged();
            return;
        case RefreshColorRange:
            emit notices.selectionChanged(window);
            // The colour-range window comes forward for the preview.
            if (QWidget* dialog = main.FindForm("FormSelectRange"); dialog && dialog->isHidden())
                dialog->show();
            emit main.requests.colourRangePreview();
            return;
        default:
            return;
        }
    }

private:
    bool Has(RefreshFlags bits) const { return (flags & bits) != 0; }
    // True the first time one of bits is served.
    bool Once(RefreshFlags bits)
    {
        if ((said & bits) != 0)
            return false;
        said |= bits;
        return true;
    }

    TMainForm& main;
    TMDIChild* window;
    const RefreshFlags flags;
    DocumentNotifier& notices;
    int active = -1;
    int layerCount = 0;
    QRect changed;
    RefreshFlags said = RefreshNone;
};

} // namespace

void UpdatePanels(TMainForm& main, RefreshFlags flags)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    MaskReader reader(main, window, flags);
    ForEachServedRefresh(flags, window != nullptr, [&](RefreshFlags bit) { reader.Serve(bit); });
}

namespace {

// Says change on services' notifier, naming window (none when null); the
// window's own actions need a window, and bringing the colour-range window
// forward needs main.
void Say(TAppServices& services, TMainForm* main, const TChange& change, TMDIChild* window);

// The panels and the page draw into buffers of their own, refused with the
// rest while a refusal lasts: told of a change then, they would show
// nothing until the user's next action. Once the refusal is over the change
// is said again, from the event loop, when the heap may be asked again.
void SayAgainAfterRefusal(TAppServices& services, TMainForm* main, const TChange& change, TMDIChild* window)
{
    QObject* context = main ? static_cast<QObject*>(main) : window ? static_cast<QObject*>(window) : qApp;
    const QPointer<QObject> alive(context);
    const QPointer<TMDIChild> target(window);
    const bool ofWindow = window != nullptr;
    AfterRefusal([&services, main, change, alive, target, ofWindow] {
        if (!alive)
            return;
        QTimer::singleShot(0, alive.data(), [&services, main, change, target, ofWindow] {
            if (!ofWindow || target)
                Say(services, main, change, target.data());
        });
    });
}

void Say(TAppServices& services, TMainForm* main, const TChange& change, TMDIChild* window)
{
    if (BufferRefusedInScope())
        SayAgainAfterRefusal(services, main, change, window);
    DocumentNotifier& notices = services.notices;
    if (change.brushLists)
        emit notices.brushListsChanged();
    if (change.brush)
        emit notices.brushChanged();
    if (change.brushSize)
        emit notices.brushSizeChanged();
    if (window) {
        if (change.redraw)
            window->RedrawDocument();
        if (change.relayout)
            window->FormResize();
        if (change.scrollBars) {
            window->view.UpdateScrollRange();
            window->view.UpdateScrollPosition();
        }
        if (change.layerPreview)
            emit services.requests.drawLayerPreview();
    }
    if (change.activeDocument)
        emit notices.activeDocumentChanged();
    if (change.activeLayer >= 0)
        emit notices.activeLayerChanged(change.activeLayer, window);
    if (change.colour)
        emit notices.colourChanged();
    if (!change.layers.Empty())
        emit notices.layersChanged(change.layers.first, change.layers.last, window);
    for (int32_t index = change.properties.first; index <= change.properties.last; ++index)
        emit notices.layerPropertiesChanged(index, window);
    for (int32_t index = change.objects.first; index <= change.objects.last; ++index)
        emit notices.layerObjectsChanged(index, window);
    if (!change.pixels.Empty() && change.drawn) {
        // The rows show the drawing now; the navigator follows the watch
        // timer, which rebuilds it from the page's dirty area once drawing
        // pauses.
        for (int32_t index = change.pixels.first; index <= change.pixels.last; ++index)
            if (!change.properties.Contains(index))
                emit notices.layerPropertiesChanged(index, window);
    } else if (!change.pixels.Empty()) {
        QRect rect(change.rect.x, change.rect.y, change.rect.width, change.rect.height);
        if (change.wholeCanvas && window && window->engine)
            rect = QRect(0, 0, window->engine->width, window->engine->height);
        for (int32_t index = change.pixels.first; index <= change.pixels.last; ++index)
            emit notices.layerPixelsChanged(index, rect, window);
    }
    if (change.view)
        emit notices.viewChanged(window);
    if (change.selection)
        emit notices.selectionChanged(window);
    if (change.canvas)
        emit notices.canvasSizeChanged(window);
    if (change.history)
        emit notices.historyChanged(window);
    if (change.toolOptions)
        emit notices.toolOptionsChanged();
    if (change.tool)
        emit notices.toolChanged();
    if (change.colourRange) {
        if (QWidget* dialog = main ? main->FindForm("FormSelectRange") : nullptr; dialog && dialog->isHidden())
            dialog->show();
        emit services.requests.colourRangePreview();
    }
}

} // namespace

void Announce(TMainForm& main, const TChange& change, TMDIChild* window)
{
    Say(main.services, &main, change, window ? window : ActiveDocumentWindow(main));
}

void Announce(TAppServices& services, const TChange& change, TMDIChild* window)
{
    Say(services, window ? window->MainWindow() : nullptr, change, window);
}

void RefreshAfterCommand(TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (window) {
        window->input.ResetKeyMode();
        window->RedrawDocument();
    }
    emit main.services.notices.historyChanged(window);
}

void RelayoutDocumentPanels(TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    window->FormResize();
    const int count = window->engine ? window->engine->GetLayerCount() : 0;
    emit window->notices.layersChanged(0, count - 1, window);
}

void HandBackFreedMemory()
{
    ReleaseBlurScratch();
    CTileAllocator::Instance().ReleaseSpares();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

TMDIChild* CreateDocumentWindow(TMainForm& main, const std::string& caption)
{
    // The window joins the MDI area itself, before it places itself.
    auto* window = new TMDIChild(main.services, &main);
    // By the time a window's QObject part goes, its document and history
    // have freed their tiles: the chunks kept for reuse go back with them
    // (the blur's kept scratch rows first, which would hold theirs), and
    // so do the free pages the C heap keeps of the page's other
    // buffers (after a large buffer is freed, the heap serves buffers of
    // that size from pages it never returns by itself), so a closed page
    // leaves no memory held.
    QObject::connect(window, &QObject::destroyed, [] { HandBackFreedMemory(); });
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
