#pragma once
#include <algorithm>
#include <cstdint>

#include "util/NRECT.h"

namespace kiln {

// Stack indices first..last of a page's layers, bottom up; empty when
// first > last. Two ranges join into the one that covers both.
struct TLayerRange {
    int32_t first = 0;
    int32_t last = -1;

    static TLayerRange Of(int32_t index) { return { index, index }; }
    static TLayerRange Span(int32_t from, int32_t to) { return { std::min(from, to), std::max(from, to) }; }

    bool Empty() const { return first > last; }
    bool Contains(int32_t index) const { return first <= index && index <= last; }
    void Add(const TLayerRange& other)
    {
        if (other.Empty())
            return;
        if (Empty()) {
            *this = other;
            return;
        }
        first = std::min(first, other.first);
        last = std::max(last, other.last);
    }
    void Add(int32_t index) { Add(Of(index)); }

    bool operator==(const TLayerRange&) const = default;
};

// What an edit, a tool step or an undo changed, as the one who changed it
// knows it: which layers, which part of the canvas, which state of the
// application. Commands and tools return it instead of updating windows;
// the main window's dispatcher says each change once, as the matching
// notice, to whoever shows it. Changes combine with |=.
struct TChange {
    // The page.
    // Layers added, removed or reordered: the stack indices that moved,
    // as the stack is after the change.
    TLayerRange layers;
    // Properties that leave the page's picture alone (name, blend mode
    // when the layer is hidden, locks, the thumbnail row).
    TLayerRange properties;
    // What the page shows changed, through these layers' pixels or a
    // property that changes how they blend, within rect (canvas pixels),
    // or over the whole canvas.
    TLayerRange pixels;
    NRECT rect;
    bool wholeCanvas = false;
    // The pixels were drawn by a stroke or a tool's shape: the layer's row
    // shows them at once, while the page's small picture (the navigator)
    // catches up once drawing pauses instead of being made anew at every
    // release. A change that joins pixels not drawn so is said at once.
    bool drawn = false;
    // The vector objects of these layers, or the fills of the current
    // object.
    TLayerRange objects;
    // Another layer became the active one: its index; -1 none.
    int32_t activeLayer = -1;
    bool selection = false;
    // The canvas's size, resolution or orientation.
    bool canvas = false;
    // What the window shows of the page: zoom, scroll, rotation, mirror.
    bool view = false;
    // A step recorded, undone or redone.
    bool history = false;

    // The document window itself: its picture redrawn, its layout (the
    // canvas size the window scrolls over), its scroll bars, the floating
    // layer preview. These are what the window does, not notices.
    bool redraw = false;
    bool relayout = false;
    bool scrollBars = false;
    bool layerPreview = false;

    // The application.
    // Another document window became the active one, or the last closed.
    bool activeDocument = false;
    bool tool = false;
    bool toolOptions = false;
    bool colour = false;
    bool brush = false;
    bool brushSize = false;
    bool brushLists = false;
    // The colour-range window's preview of the selection.
    bool colourRange = false;

    // The pixels of layer index changed within rect; the null rectangle
    // stands for the whole canvas.
    static TChange Pixels(int32_t index, const NRECT& rect)
    {
        TChange change;
        change.AddPixels(index, rect);
        return change;
    }
    static TChange Layers(const TLayerRange& range)
    {
        TChange change;
        change.layers = range;
        return change;
    }
    static TChange Properties(int32_t index)
    {
        TChange change;
        change.properties = TLayerRange::Of(index);
        return change;
    }
    static TChange Objects(int32_t index)
    {
        TChange change;
        change.objects = TLayerRange::Of(index);
        return change;
    }

    void AddPixels(int32_t index, const NRECT& changed)
    {
        pixels.Add(index);
        if (changed.IsNull())
            wholeCanvas = true;
        else
            rect.Union(changed);
    }

    TChange& operator|=(const TChange& other)
    {
        layers.Add(other.layers);
        properties.Add(other.properties);
        // Drawn only while every pixel change joined was drawn.
        const bool deferred = (pixels.Empty() || drawn) && (other.pixels.Empty() || other.drawn);
        pixels.Add(other.pixels);
        drawn = deferred && !pixels.Empty();
        rect.Union(other.rect);
        wholeCanvas = wholeCanvas || other.wholeCanvas;
        objects.Add(other.objects);
        if (other.activeLayer >= 0)
            activeLayer = other.activeLayer;
        selection = selection || other.selection;
        canvas = canvas || other.canvas;
        view = view || other.view;
        history = history || other.history;
        redraw = redraw || other.redraw;
        relayout = relayout || other.relayout;
        scrollBars = scrollBars || other.scrollBars;
        layerPreview = layerPreview || other.layerPreview;
        activeDocument = activeDocument || other.activeDocument;
        tool = tool || other.tool;
        toolOptions = toolOptions || other.toolOptions;
        colour = colour || other.colour;
        brush = brush || other.brush;
        brushSize = brushSize || other.brushSize;
        brushLists = brushLists || other.brushLists;
        colourRange = colourRange || other.colourRange;
        return *this;
    }

    bool Empty() const { return *this == TChange(); }
    bool operator==(const TChange&) const = default;
};

// A change of one of the record's yes/no members: ChangeOf(&TChange::view).
inline TChange ChangeOf(bool TChange::*what)
{
    TChange change;
    change.*what = true;
    return change;
}

} // namespace kiln
