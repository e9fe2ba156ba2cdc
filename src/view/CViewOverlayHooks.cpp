/*
 * Answers a view's overlay and preview hooks, either by calling back into the view or by drawing
 * from its preview state. The methods use no members of the hook object: what they need comes from
 * the view passed in, its engine and the engine's active layer. For previews, the image matching
 * the layer's kind and the frame's mip level is wrapped in a TLayerLevel, then placed by
 * DrawPlaced or, for a transform, drawn as a scaled and turned quad. A filter preview stands in
 * for the layer's own pixels, while move and transform previews draw the lifted ones.
 */
#include "view/CViewOverlayHooks.h"

#include <cmath>

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/LayerLevel.h"
#include "image/QuadFill.h"
#include "image/TBltInfo32.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

// Limits the value to the pixel coordinate range, so a far-off position at high zoom cannot
// overflow the conversion to int32_t.
int32_t Trunc(double v)
{
    return ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord);
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, so a drag rounds the same
// way on both sides of zero.
int32_t RoundHalfUp(double v)
{
    return Trunc(std::floor(v + 0.5));
}

// A level image placed with its top-left at document (docX, docY): 1:1
// when the place needs no scaling, else through the scaled tile blit.
void DrawPlaced(CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place, const TLayerLevel& level,
    double docX, double docY)
{
    if (level.Empty())
        return;
    // The position is in document pixels and takes the full scale, while the size below is in
    // level pixels and takes only the residual. With origin 10, scale 0.4 and residual 0.8,
    // document x 100 lands at 50 and a level 500 wide is drawn 400 wide.
    const double x = place.originX + place.scale * docX, y = place.originY + place.scale * docY;
    if (place.residual == 1.0) {
        DrawLevel(level, info, target, Trunc(x), Trunc(y));
        return;
    }
    const int32_t lw = LevelWidth(level), lh = LevelHeight(level);
    DrawLevelScaled(level, info, target, x, y, lw * place.residual, lh * place.residual, 0, 0, lw, lh);
}

// The lifted pixels of a layer of that kind at a mip level: the floating
// image's own kind, the 1-bit chain's reductions 8-bit coverage.
TLayerLevel FloatingLevel(const TViewPreviewState& p, TLayerKind kind, int level)
{
    // The result only points into p's images, so it must not outlive them. For a vector layer it
    // stays empty, and the callers then draw nothing.
    TLayerLevel out;
    switch (kind) {
    case TLayerKind::Bits32:
        out.bits32 = level == 0 ? &p.float32 : p.floatMip32.Level(level);
        break;
    case TLayerKind::Bits8:
        out.bits8 = level == 0 ? &p.float8 : p.floatMip8.Level(level);
        break;
    case TLayerKind::Bits1:
        if (level == 0)
            out.bits1 = &p.float1;
        else
            out.bits8 = p.floatMip1.Level(level);
        break;
    case TLayerKind::Vector:
        break;
    }
    return out;
}

const CMangaLayer* ActiveLayer(CMangaView& view)
{
    // Null both when the view has no document and when the document has no active layer, so
    // callers need a single check.
    const CMangaEngine* document = view.Engine();
    return document ? document->GetActiveLayer() : nullptr;
}

} // namespace

void CViewOverlayHooks::DrawGrid(CMangaView& view, CImage32& target, const NRECT& area, bool viewDrag)
{
    view.DrawGrid(target, area, viewDrag);
}

void CViewOverlayHooks::DrawSnapGuides(CMangaView& view, CImage32& target, const NRECT& area, bool viewDrag)
{
    view.DrawSnapGuides(target, area, viewDrag);
}

void CViewOverlayHooks::DrawCurveRuler(CMangaView& view, CImage32& target, const NRECT& area, bool viewDrag)
{
    view.DrawCurveRuler(target, area, viewDrag);
}

void CViewOverlayHooks::DrawRulers(CMangaView& view)
{
    view.DrawRulers();
}

int CViewOverlayHooks::SnapMode(CMangaView& view)
{
    const CMangaEngine* document = view.Engine();
    // A view without a document, or a document without an align object, counts as having no
    // snapping.
    return document && document->align ? document->align->GetSnapMode() : int(kSnapNone);
}

bool CViewOverlayHooks::SelectionPenMode(CMangaView& view)
{
    const CMangaEngine* document = view.Engine();
    return document && document->system && document->system->quickMask;
}

void CViewOverlayHooks::DrawHandles(CMangaView& view, CImage32& target)
{
    const CMangaLayer* layer = ActiveLayer(view);
    view.DrawSelectedObjectHandles(target, layer);
    // The object count is checked first because an empty list has no current object to fetch.
    if (layer && layer->IsVector() && layer->vectors.objects.GetCount() > 0)
        view.DrawGradientHandles(target, layer->vectors.objects.Get(layer->vectors.objects.GetCurrentIndex()));
    view.DrawTransformBox(target);
}

void CViewOverlayHooks::DrawBrushCircle(CMangaView&, CImage32& target, int32_t x, int32_t y, double radius)
{
    CMangaView::DrawBrushCircle(target, x, y, radius);
}

bool CViewOverlayHooks::FilterPreviewOn(CMangaView& view)
{
    return view.Preview().filterPreview;
}

bool CViewOverlayHooks::MovePreviewOn(CMangaView& view)
{
    return view.Preview().movePreview;
}

bool CViewOverlayHooks::TransformPreviewOn(CMangaView& view)
{
    return view.Preview().transformPreview;
}

double CViewOverlayHooks::TransformOffsetX(CMangaView& view)
{
    return view.GetTransformOffsetX();
}

double CViewOverlayHooks::TransformOffsetY(CMangaView& view)
{
    return view.GetTransformOffsetY();
}

double CViewOverlayHooks::MoveOffsetX(CMangaView& view)
{
    return view.GetMoveOffsetX();
}

double CViewOverlayHooks::MoveOffsetY(CMangaView& view)
{
    return view.GetMoveOffsetY();
}

bool CViewOverlayHooks::DrawFilterPreview(
    CMangaView& view, CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place)
{
    const TViewPreviewState& p = view.Preview();
    const CMangaLayer* layer = ActiveLayer(view);
    // The copy was made at the level the zoom shows; a frame at another
    // level shows the layer itself.
    if (!p.filterPreview || !layer || place.factor != p.previewScale)
        return false;
    TLayerLevel shown;
    switch (layer->kind) {
    case TLayerKind::Bits32:
        shown.bits32 = &p.preview32;
        break;
    case TLayerKind::Bits8:
        shown.bits8 = &p.preview8;
        break;
    case TLayerKind::Bits1:
        // A 1-bit layer previews as 1-bit only at full size; its reduced levels are 8-bit
        // coverage, so they share preview8 with the 8-bit layers.
        if (place.level == 0)
            shown.bits1 = &p.preview1;
        else
            shown.bits8 = &p.preview8;
        break;
    case TLayerKind::Vector:
        return false;
    }
    DrawPlaced(target, info, place, shown, layer->prop.ofsx, layer->prop.ofsy);
    return true;
}

void CViewOverlayHooks::DrawLayerPreviews(
    CMangaView& view, CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place)
{
    TViewPreviewState& p = view.Preview();
    const CMangaLayer* layer = ActiveLayer(view);
    // FloatingLevel takes 0 as the full-size image and hands other numbers to the mip chains, so a
    // negative level must stop here.
    if (!layer || place.level < 0)
        return;
    const TLayerLevel level = FloatingLevel(p, layer->kind, place.level);
    if (p.movePreview) {
        // Only the drag offset is rounded, which moves the pixels in whole document pixels at any
        // zoom. An offset of 3.6 with floatX 20 and ofsx 5 gives 4 + 20 + 5 = 29.
        const double x = RoundHalfUp(view.GetMoveOffsetX()) + p.floatX + layer->prop.ofsx;
        const double y = RoundHalfUp(view.GetMoveOffsetY()) + p.floatY + layer->prop.ofsy;
        DrawPlaced(target, info, place, level, x, y);
    }
    if (p.transformPreview) {
        const DPoint c = view.GetTransformCentre();
        // The quad is placed by its centre, not its top-left corner, so the document point is
        // mapped to the target here without going through DrawPlaced.
        const int32_t tx = Trunc(place.originX + place.scale * c.x), ty = Trunc(place.originY + place.scale * c.y);
        // The chosen level is already reduced, so only the residual is combined with the user's
        // scale: residual 0.8 and a transform scale of 1.5 draw the level at 1.2.
        const double sx = place.residual * p.transformScaleX, sy = place.residual * p.transformScaleY;
        TQuadDrawInfo quad;
        quad.colour = layer->prop.color;
        quad.opacity = layer->prop.alpha;
        const double angle = p.transformAngle;
        // FloatingLevel sets at most one of the three pointers, so the order of these tests does
        // not matter.
        if (level.bits32)
            DrawTransformedImage32(target, tx, ty, angle, sx, sy, *level.bits32, quad);
        else if (level.bits8)
            DrawTransformedImage8(target, tx, ty, angle, sx, sy, *level.bits8, quad);
        else if (level.bits1)
            DrawTransformedImage1(target, tx, ty, angle, sx, sy, *level.bits1, quad);
    }
}

} // namespace kiln
