#pragma once
#include <cstdint>

namespace kiln {

class CMangaEngine;

// How one vector layer's display cache is to be rendered: the cache size,
// the document pixel at its top-left, and what every shown object's render
// takes (offset and scale into the cache, antialiasing override, handle
// flag, point-edit state). Worked out by the view; carried out by the
// document, which owns the layers and their objects.
struct TVectorCacheJob {
    int32_t cacheWidth = 0;
    int32_t cacheHeight = 0;
    // Direct display: the document rectangle the cache covers (empty when
    // the view shows none of the page). Classic display: the canvas buffer's
    // origin in zoomed document pixels.
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t rectWidth = 0;
    int32_t rectHeight = 0;
    double offsetX = 0;
    double offsetY = 0;
    double scale = 1.0;
    // Direct display: the power of two the renderer scales the cache by
    // (the mip factor below 100 %) and the residual scale after it.
    double renderScale = 1.0;
    double residual = 1.0;
    // Antialiasing byte 2 instead of the layer's own setting (the margin
    // buffer is rendered quickly).
    bool fastAntialias = false;
    bool handleDisplay = true;
    bool pointEdit = false;
    int32_t editedPoint = -1;
    bool direct = false;
};

// What the document view reads from the document it shows: page size, the
// display switches of the engine settings, and the layers' vector caches.
// The document object implements it; the view never owns it.
class CViewDocument {
public:
    virtual ~CViewDocument() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // The engine settings' NewView: layers composited straight into the
    // window buffer instead of the classic zoomed canvas.
    virtual bool DirectDisplay() const = 0;
    // The engine settings' margin flag: frames also render a scroll cache.
    virtual bool MarginBuffer() const = 0;
    virtual int32_t LayerCount() const = 0;
    // A vector layer drops its objects' cached outlines and answers whether
    // it is shown; any other layer answers false and is left alone.
    virtual bool PrepareVectorLayer(int32_t layer) = 0;
    // Resizes the layer's vector cache to the job's size, clears it and
    // renders every shown object into it.
    virtual void RenderVectorCache(int32_t layer, const TVectorCacheJob& job) = 0;
    // The document object itself, whose layers, selections and settings
    // the frames draw; null for a page that is not one.
    virtual CMangaEngine* Engine() const { return nullptr; }
};

} // namespace kiln
