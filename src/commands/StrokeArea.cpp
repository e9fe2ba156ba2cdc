/*
 * Sets a brush up for one stroke transaction and picks how that transaction settles. The two meet
 * at the layer's depth: AimBrush takes it from whichever plane pointer is set, StrokeSettle from
 * the layer's kind.
 */
#include "commands/StrokeArea.h"

#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "engine/CMangaLayer.h"

namespace kiln {

// Points the brush at the transaction's plane; a stroke with no raster
// plane draws nowhere.
bool AimBrush(CMangaBrush& brush, CBrushStroke& stroke, const TStrokePlane& plane)
{
    brush.SetLayerOffset(plane.offsetX, plane.offsetY);
    brush.prepareBase = plane.prepareBase;
    brush.SetProtectAlpha(plane.protectAlpha ? 1 : 0);
    // The first non-null plane wins, in the order 32, 8, 1. Only the 32-bit target also takes the
    // stroke image.
    if (plane.pixels32) {
        brush.SetTarget32(&stroke, plane.pixels32, plane.snapshot32, plane.canvasMask, plane.strokeMask,
            plane.strokeImage, plane.clip);
        return true;
    }
    if (plane.pixels8) {
        brush.SetTarget8(&stroke, plane.pixels8, plane.snapshot8, plane.canvasMask, plane.strokeMask, plane.clip);
        return true;
    }
    if (plane.pixels1) {
        brush.SetTarget1(&stroke, plane.pixels1, plane.snapshot1, plane.canvasMask, plane.strokeMask, plane.clip);
        return true;
    }
    brush.ClearTargets();
    return false;
}

CStrokeTransaction::TSettle StrokeSettle(uint8_t kind, const CMangaLayer* layer)
{
    // Depth 0 stands for no layer, as with the quick mask; a layer of neither 32 nor 8 bits counts
    // as 1.
    int32_t depth = 0;
    if (layer)
        depth = layer->kind == TLayerKind::Bits32 ? 32 : layer->kind == TLayerKind::Bits8 ? 8 : 1;
    return CMangaBrush::ComposesOnly(kind, depth) ? CStrokeTransaction::TSettle::ByArea
                                                  : CStrokeTransaction::TSettle::Whole;
}

} // namespace kiln
