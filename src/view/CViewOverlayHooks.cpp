#include "view/CViewOverlayHooks.h"

#include <cmath>

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/BltTileScaled.h"
#include "image/QuadFill.h"
#include "image/TBltInfo32.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

int32_t Trunc(double v) { return ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord); }

int32_t RoundHalfUp(double v) { return Trunc(std::floor(v + 0.5)); }

// A level image placed with its top-left at document (docX, docY): 1:1
// when the place needs no scaling, else through the scaled tile blit.
template <class Tile, class Blit, class Scaled>
void DrawPlaced(CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place, const Tile& level,
    double docX, double docY, Blit blit, Scaled scaled)
{
    const double x = place.originX + place.scale * docX, y = place.originY + place.scale * docY;
    if (place.residual == 1.0)
        blit(level, Trunc(x), Trunc(y));
    else
        scaled(info, target, x, y, level.Width() * place.residual, level.Height() * place.residual, level, 0, 0,
            level.Width(), level.Height());
}

void Draw32(CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place, const CImageTile32& level,
    double docX, double docY)
{
    DrawPlaced(
        target, info, place, level, docX, docY,
        [&](const CImageTile32& l, int32_t x, int32_t y) { l.BlendOnto(info, target, x, y); }, BltTileScaled32);
}

void Draw8(CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place, const CImageTile8& level,
    double docX, double docY)
{
    DrawPlaced(
        target, info, place, level, docX, docY,
        [&](const CImageTile8& l, int32_t x, int32_t y) { l.BltToImage32(info, target, x, y); }, BltTileScaled8);
}

void Draw1(CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place, const CImageTile1& level,
    double docX, double docY)
{
    DrawPlaced(
        target, info, place, level, docX, docY,
        [&](const CImageTile1& l, int32_t x, int32_t y) { l.BltToImage32(info, target, x, y); }, BltTileScaled1);
}

const CMangaLayer* ActiveLayer(CMangaView& view)
{
    const CMangaEngine* document = view.Engine();
    return document ? document->GetActiveLayer() : nullptr;
}

} // namespace

CViewHooks& ViewOverlayHooks()
{
    static CViewOverlayHooks hooks;
    return hooks;
}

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

void CViewOverlayHooks::DrawRulers(CMangaView& view) { view.DrawRulers(); }

int CViewOverlayHooks::SnapMode(CMangaView& view)
{
    const CMangaEngine* document = view.Engine();
    return document && document->align ? document->align->GetSnapMode() : 0;
}

void CViewOverlayHooks::DrawHandles(CMangaView& view, CImage32& target)
{
    // TODO: the object and gradient handles of the active layer once vector
    // objects keep their edit points, "round" value and fill list.
    view.DrawTransformBox(target);
}

void CViewOverlayHooks::DrawBrushCircle(CMangaView&, CImage32& target, int32_t x, int32_t y, double radius)
{
    CMangaView::DrawBrushCircle(target, x, y, radius);
}

bool CViewOverlayHooks::FilterPreviewOn(CMangaView& view) { return view.Preview().filterPreview; }

bool CViewOverlayHooks::MovePreviewOn(CMangaView& view) { return view.Preview().movePreview; }

bool CViewOverlayHooks::TransformPreviewOn(CMangaView& view) { return view.Preview().transformPreview; }

double CViewOverlayHooks::TransformOffsetX(CMangaView& view) { return view.GetTransformOffsetX(); }

double CViewOverlayHooks::TransformOffsetY(CMangaView& view) { return view.GetTransformOffsetY(); }

double CViewOverlayHooks::MoveOffsetX(CMangaView& view) { return view.GetMoveOffsetX(); }

double CViewOverlayHooks::MoveOffsetY(CMangaView& view) { return view.GetMoveOffsetY(); }

bool CViewOverlayHooks::DrawFilterPreview(
    CMangaView& view, CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place)
{
    const TViewPreviewState& p = view.Preview();
    const CMangaLayer* layer = ActiveLayer(view);
    // The copy was made at the level the zoom shows; a frame at another
    // level shows the layer itself.
    if (!p.filterPreview || !layer || place.factor != p.previewScale)
        return false;
    const double x = layer->prop.ofsx, y = layer->prop.ofsy;
    switch (layer->kind) {
    case TLayerKind::Bits32:
        Draw32(target, info, place, p.preview32, x, y);
        return true;
    case TLayerKind::Bits8:
        Draw8(target, info, place, p.preview8, x, y);
        return true;
    case TLayerKind::Bits1:
        if (place.level == 0)
            Draw1(target, info, place, p.preview1, x, y);
        else
            Draw8(target, info, place, p.preview8, x, y);
        return true;
    case TLayerKind::Vector:
        break;
    }
    return false;
}

void CViewOverlayHooks::DrawLayerPreviews(
    CMangaView& view, CImage32& target, const TBltInfo32& info, const TViewLayerPlace& place)
{
    TViewPreviewState& p = view.Preview();
    const CMangaLayer* layer = ActiveLayer(view);
    if (!layer || place.level < 0)
        return;
    const int level = place.level;
    const CImageTile32* level32 = level == 0 ? &p.float32 : p.floatMip32.Level(level);
    const CImageTile8* level8 = level == 0 ? &p.float8 : p.floatMip8.Level(level);
    const CImageTile8* reduced1 = p.floatMip1.Level(level);
    if (p.movePreview) {
        const double x = RoundHalfUp(view.GetMoveOffsetX()) + p.floatX + layer->prop.ofsx;
        const double y = RoundHalfUp(view.GetMoveOffsetY()) + p.floatY + layer->prop.ofsy;
        if (layer->kind == TLayerKind::Bits32 && level32)
            Draw32(target, info, place, *level32, x, y);
        else if (layer->kind == TLayerKind::Bits8 && level8)
            Draw8(target, info, place, *level8, x, y);
        else if (layer->kind == TLayerKind::Bits1 && level == 0)
            Draw1(target, info, place, p.float1, x, y);
        else if (layer->kind == TLayerKind::Bits1 && reduced1)
            Draw8(target, info, place, *reduced1, x, y);
    }
    if (p.transformPreview) {
        const NRECT& r = p.sourceRect;
        const double cx = r.x + r.width * 0.5 + RoundHalfUp(p.transformX);
        const double cy = r.y + r.height * 0.5 + RoundHalfUp(p.transformY);
        const int32_t tx = Trunc(place.originX + place.scale * cx), ty = Trunc(place.originY + place.scale * cy);
        const double sx = place.residual * p.transformScaleX, sy = place.residual * p.transformScaleY;
        TQuadDrawInfo quad;
        quad.colour = layer->prop.color;
        quad.opacity = layer->prop.alpha;
        const double angle = p.transformAngle;
        if (layer->kind == TLayerKind::Bits32 && level32)
            DrawTransformedImage32(target, tx, ty, angle, sx, sy, *level32, quad);
        else if (layer->kind == TLayerKind::Bits8 && level8)
            DrawTransformedImage8(target, tx, ty, angle, sx, sy, *level8, quad);
        else if (layer->kind == TLayerKind::Bits1 && level == 0)
            DrawTransformedImage1(target, tx, ty, angle, sx, sy, p.float1, quad);
        else if (layer->kind == TLayerKind::Bits1 && reduced1)
            DrawTransformedImage8(target, tx, ty, angle, sx, sy, *reduced1, quad);
    }
}

} // namespace kiln
