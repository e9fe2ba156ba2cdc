#pragma once
#include <QObject>
#include <QRect>

namespace kiln {

// What changed in a page or in the application's state, said once by
// whoever changed it; each panel connects itself to the changes it shows
// and decides what to repaint or lay out. A signal nobody listens to does
// nothing, as a program without that panel would.
//
// Each document window owns one for its page and relays it to the one the
// application owns; the panels listen there. The tool, colour, brush and
// the change of active page are said on the application's alone.
class DocumentNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every page notice of this one is said again by target.
    void RelayTo(DocumentNotifier& target)
    {
        connect(this, &DocumentNotifier::layersChanged, &target, &DocumentNotifier::layersChanged);
        connect(this, &DocumentNotifier::activeLayerChanged, &target, &DocumentNotifier::activeLayerChanged);
        connect(this, &DocumentNotifier::layerPropertiesChanged, &target, &DocumentNotifier::layerPropertiesChanged);
        connect(this, &DocumentNotifier::layerPixelsChanged, &target, &DocumentNotifier::layerPixelsChanged);
        connect(this, &DocumentNotifier::layerObjectsChanged, &target, &DocumentNotifier::layerObjectsChanged);
        connect(this, &DocumentNotifier::selectionChanged, &target, &DocumentNotifier::selectionChanged);
        connect(this, &DocumentNotifier::canvasSizeChanged, &target, &DocumentNotifier::canvasSizeChanged);
        connect(this, &DocumentNotifier::viewChanged, &target, &DocumentNotifier::viewChanged);
        connect(this, &DocumentNotifier::historyChanged, &target, &DocumentNotifier::historyChanged);
    }

signals:
    // The page's layers first..last (stack indices, bottom up) were added,
    // removed or reordered; the whole stack when the changer cannot tell.
    void layersChanged(int first, int last);
    // Another layer became the active one.
    void activeLayerChanged(int index);
    // A layer's properties (name, blend, opacity, locks, its thumbnail row)
    // changed without changing the picture of the page.
    void layerPropertiesChanged(int index);
    // What the page shows changed within rect (canvas pixels; the whole
    // canvas when the changer keeps no rectangle), through the pixels of
    // layer index or a property that changes how it blends.
    void layerPixelsChanged(int index, QRect rect);
    // The vector objects of a layer, or the fills of its current object.
    void layerObjectsChanged(int index);
    // The page's selection.
    void selectionChanged();
    // The canvas: its size, resolution or orientation.
    void canvasSizeChanged();
    // What the document window shows of the page: zoom, scroll, rotation,
    // mirror.
    void viewChanged();
    // The undo history: a step recorded, undone or redone.
    void historyChanged();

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
