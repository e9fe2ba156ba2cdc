#pragma once
#include <cstdint>

#include "engine/LayerStack.h"
#include "engine/TSnapMode.h"
#include "util/NRECT.h"

namespace kiln {

class CImage32;
class CMangaView;
struct TBltInfo32;

// Where a layer's display image lands in a frame's target; residual is 1
// for the direct display, which composites at the level itself.
using TViewLayerPlace = TLayerPlace;

// The overlays and live previews of a view, drawn by the code that owns
// them. A view without hooks draws none of them and runs no preview. The
// targets are the view's own images; areas are in the target's pixels.
class CViewHooks {
public:
    virtual ~CViewHooks() = default;
    virtual void DrawGrid(CMangaView&, CImage32& /*target*/, const NRECT& /*area*/, bool /*viewDrag*/) { }
    virtual void DrawSnapGuides(CMangaView&, CImage32& /*target*/, const NRECT& /*area*/, bool /*viewDrag*/) { }
    virtual void DrawCurveRuler(CMangaView&, CImage32& /*target*/, const NRECT& /*area*/, bool /*viewDrag*/) { }
    // Redraws the horizontal and vertical ruler images of the view.
    virtual void DrawRulers(CMangaView&) { }
    // The active layer's object handles, the gradient handles of a vector
    // layer's current object and, during a transform preview, the
    // transform box, into the window buffer.
    virtual void DrawHandles(CMangaView&, CImage32& /*target*/) { }
    virtual void DrawBrushCircle(CMangaView&, CImage32& /*target*/, int32_t /*x*/, int32_t /*y*/, double /*radius*/) { }
    // The document's snap mode, a TSnapMode (the curve ruler is drawn in
    // window space).
    virtual int SnapMode(CMangaView&) { return kSnapNone; }
    // The selection pen or eraser is the current tool (no ants then).
    virtual bool SelectionPenMode(CMangaView&) { return false; }

    virtual bool FilterPreviewOn(CMangaView&) { return false; }
    virtual bool MovePreviewOn(CMangaView&) { return false; }
    virtual bool TransformPreviewOn(CMangaView&) { return false; }
    // The offsets of the transform preview and of the lifted pixels of a
    // move preview, in document pixels; 0 with no preview.
    virtual double TransformOffsetX(CMangaView&) { return 0.0; }
    virtual double TransformOffsetY(CMangaView&) { return 0.0; }
    virtual double MoveOffsetX(CMangaView&) { return 0.0; }
    virtual double MoveOffsetY(CMangaView&) { return 0.0; }
    // While a filter preview runs: draws the active layer's previewed image
    // of the level with info at place instead of its own pixels; false when
    // it drew nothing.
    virtual bool DrawFilterPreview(
        CMangaView&, CImage32& /*target*/, const TBltInfo32& /*info*/, const TViewLayerPlace& /*place*/)
    {
        return false;
    }
    // The move and transform previews of the active layer, straight onto
    // the target with the layer's op.
    virtual void DrawLayerPreviews(
        CMangaView&, CImage32& /*target*/, const TBltInfo32& /*info*/, const TViewLayerPlace& /*place*/)
    {
    }
};

} // namespace kiln
