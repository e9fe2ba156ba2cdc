#pragma once
#include <QObject>
#include <QRect>

namespace kiln {

class TMDIChild;

// What changed in a page or in the application's state, said once by
// whoever changed it; each panel connects itself to the changes it shows
// and decides what to repaint or lay out. A signal nobody listens to does
// nothing, as a program without that panel would.
//
// The application owns the one notifier. A page's notice names the
// document window whose page changed, last, so that a panel showing only
// the active page can pass over another page's (OnActivePage in
// RefreshDispatch.h); null when no window is open. The tool, colour, brush
// and the change of active page belong to no page.
class DocumentNotifier : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("app/document/TMDIChild.h")
public:
    using QObject::QObject;

signals:
    // The page's layers first..last (stack indices, bottom up) were added,
    // removed or reordered; the whole stack when the changer cannot tell.
    void layersChanged(int first, int last, TMDIChild* page);
    // Another layer became the active one.
    void activeLayerChanged(int index, TMDIChild* page);
    // A layer's properties (name, blend, opacity, locks, its thumbnail row)
    // changed without changing the picture of the page.
    void layerPropertiesChanged(int index, TMDIChild* page);
    // What the page shows changed within rect (canvas pixels; the whole
    // canvas when the changer keeps no rectangle), through the pixels of
    // layer index or a property that changes how it blends.
    void layerPixelsChanged(int index, QRect rect, TMDIChild* page);
    // The vector objects of a layer, or the fills of its current object.
    void layerObjectsChanged(int index, TMDIChild* page);
    // The page's selection.
    void selectionChanged(TMDIChild* page);
    // The canvas: its size, resolution or orientation.
    void canvasSizeChanged(TMDIChild* page);
    // What the document window shows of the page: zoom, scroll, rotation,
    // mirror.
    void viewChanged(TMDIChild* page);
    // The undo history: a step recorded, undone or redone.
    void historyChanged(TMDIChild* page);

    // Application state.
    // Another page became the active one, or none is left.
    void activeDocumentChanged();
    // The current tool.
    void toolChanged();
    // The current tool's options or what it shows (stamp, snap and guide
    // mode).
    void toolOptionsChanged();
    // The foreground or background colour.
    void colourChanged();
    // Another brush to draw with, or its settings loaded anew.
    void brushChanged();
    // The size of the brush drawn with, changed while drawing.
    void brushSizeChanged();
    // The brush lists: a brush added, removed, renamed or redrawn.
    void brushListsChanged();
};

} // namespace kiln
