#pragma once
#include <QObject>
#include <QRect>

namespace kiln {

// What changed in a document or in the application's state, said once by
// whoever changed it; each panel connects itself to the changes it shows
// and decides what to repaint or lay out. A signal nobody listens to does
// nothing, as a program without that panel would.
//
// Each document window owns one for its page; the application owns one
// that the panels listen to, which hears the tool, colour and brush and
// relays what the document windows say.
class DocumentNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every notice of this one is said again by target.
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
        connect(this, &DocumentNotifier::toolChanged, &target, &DocumentNotifier::toolChanged);
        connect(this, &DocumentNotifier::colourChanged, &target, &DocumentNotifier::colourChanged);
        connect(this, &DocumentNotifier::brushChanged, &target, &DocumentNotifier::brushChanged);
    }

signals:
    // Layers first..last (stack indices, bottom up) were added, removed or
    // reordered; the whole stack when the caller cannot tell.
    void layersChanged(int first, int last);
    // Another layer became the active one.
    void activeLayerChanged(int index);
    // A layer's properties: name, blend, opacity, locks, visibility.
    void layerPropertiesChanged(int index);
    // A layer's pixels within rect (canvas pixels; the whole canvas when the
    // changer keeps no rectangle).
    void layerPixelsChanged(int index, QRect rect);
    // The vector objects or fills of a layer.
    void layerObjectsChanged(int index);
    // The selection mask of the page.
    void selectionChanged();
    // The canvas: its size, resolution or orientation (every layer turned
    // or mirrored with it).
    void canvasSizeChanged();
    // What the document window shows of the page: zoom, scroll, rotation,
    // guides, previews.
    void viewChanged();
    // The current tool or its options.
    void toolChanged();
    // The foreground or background colour.
    void colourChanged();
    // The brush the tools draw with, or the brush lists.
    void brushChanged();
};

} // namespace kiln
