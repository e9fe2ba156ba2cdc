#pragma once
// The one layer-stack compositor: every screen frame, page export, scaled
// render and thumbnail draws the layers through it, so the group rule (a
// base layer opens a group, clipping and masking layers join it, masking
// type 1 erases inversely) lives here alone. Callers differ only in the
// options record: where and at which mip level the layers land, whether
// the active layer is emphasised, which layers are skipped, and the
// previews drawn in place of or over the active layer.
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "image/TBltInfo32.h"
#include "util/NRECT.h"

namespace kiln {

class CImage32;
class CMangaEngine;
class CMangaSelect;

// Where the layers land in the target: document point (x, y) maps to
// target point (originX + scale * x, originY + scale * y). level is the mip
// level drawn, factor its scale 2^-level and residual what scales the
// level image further (1 draws it 1:1).
struct TLayerPlace {
    int level = 0;
    double factor = 1.0;
    double residual = 1.0;
    double scale = 1.0;
    double originX = 0.0;
    double originY = 0.0;
};

// A document rectangle recomposed into the target rectangle target; the
// level image's block under it is scaled to (mx, my, zw, zh) when the
// residual is not 1.
struct TLayerStackRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    double mx = 0, my = 0, zw = 0, zh = 0;
    NRECT target;
    // Where the target's pixel (0, 0) lies in the view's vector cache.
    int32_t cacheX = 0, cacheY = 0;
};

// Previews the compositor draws through: the view implements them.
class ILayerStackHooks {
public:
    virtual ~ILayerStackHooks() = default;
    // Draws the active raster layer's live filter preview in place of the
    // layer; false draws the layer itself.
    virtual bool DrawActiveLayer(CImage32& target, const TBltInfo32& info, const TLayerPlace& place) = 0;
    // Over the target right after the active layer (move and transform
    // previews), whether or not the layer was drawn.
    virtual void AfterActiveLayer(CImage32& target, const TBltInfo32& record, const TLayerPlace& place) = 0;
};

enum class TVectorSource : uint8_t {
    // The visible objects rendered for the target (page output).
    Render,
    // The view's window-sized cache, its top-left at (vectorX, vectorY).
    ViewCache,
    // The layer's scaled cache at the layer's offset.
    VectorCache,
};

struct TLayerStackOptions {
    TLayerPlace place;
    // A rectangle redraw: only that rectangle is recomposed, without the
    // layers' pending moves. Null for a whole target.
    const TLayerStackRect* rect = nullptr;
    // Raster layers drawn at their offset plus their pending move drag.
    bool withMoves = false;
    // Active emphasis: the other layers fade, the active raster layer shows
    // even when hidden, and no group forms. The layers are not changed.
    bool emphasis = false;
    bool skipVectorLayers = false;
    bool includeDraft = true;
    // Screened 8-bit layers show their dots.
    bool halftone = true;
    bool sidePages = true;
    // The target keeps alpha (page output onto a transparent base): the
    // alpha-keeping blend ops.
    bool keepAlpha = false;
    // Level-scaled blits: from the floored target point, and 1-bit reduced
    // levels through the scaled blit even at a residual of 1.
    bool floorScaledOrigin = false;
    bool scaleReduced1Bit = false;
    // The selection tint and the side pages land at the truncated, not
    // floored, target point.
    bool truncateOverlays = false;
    uint8_t sampleShift = 0;
    // 8-bit and 1-bit layers draw in opaque white or black by the
    // luminance of their colour; blackLayerColors after it makes them black.
    bool monoLayerColors = false;
    bool blackLayerColors = false;
    TVectorSource vectors = TVectorSource::Render;
    double vectorX = 0.0, vectorY = 0.0;
    // The selection's mask at the place's level tinted with tint over the
    // layers, below the side pages; null draws none.
    const CMangaSelect* tintSelection = nullptr;
    TBltInfo32 tint;
    ILayerStackHooks* hooks = nullptr;
    // The group's scratch image, sized to the target by the compositor;
    // null uses one of its own.
    CImage32* groupBuffer = nullptr;
    // Only the layers from firstLayer up to, not including, endLayer (-1:
    // to the top). Each end lies at a base layer (StackPartBelow), so no
    // group crosses it and the two parts drawn one over the other give the
    // whole stack's pixels. The selection tint and the side pages come
    // with the part that reaches the top.
    int32_t firstLayer = 0;
    int32_t endLayer = -1;
};

// The lowest layer of the group that holds layer index (the group's base,
// or index itself when it is a base): the stack below it composites the
// same whatever that layer's pixels are. 0 when no base lies below.
int32_t StackPartBelow(const CMangaEngine& doc, int32_t index);

// The layers and side pages over what the target holds already (the
// caller fills the background).
void CompositeLayerStack(CMangaEngine& doc, CImage32& target, const TLayerStackOptions& options);
// Page output into a tiled target: level 0 at scale 1 only; the group is a
// tiled image of its own. The target's absent tiles stand for background
// (0: clear, as they read), which the compositor fills in as it goes: a
// page tile is set to it and blended in one pass where a layer meets it,
// and the tiles no layer meets are filled at the end.
void CompositeLayerStack(
    CMangaEngine& doc, CImageTile32& target, const TLayerStackOptions& options, uint32_t background = 0);

} // namespace kiln
