/*
 * Draws one vector object over a target image. Render settles the smoothing, places a copy of the
 * fill layers for the target, has the outline rebuilt inside the object and then chooses the
 * drawing by kind. Shapes, lines and strokes are filled from that outline, while frames, rasters,
 * the comic guide and 3D scenes go to their own functions.
 */
#include "vector/CVectorRenderer.h"

#include <cmath>

#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "image/TFillInfo32.h"
#include "image/TPolyFillOption.h"
#include "util/SafeTrunc.h"
#include "vector/VectorComicGuide.h"
#include "vector/VectorFrame.h"
#include "vector/VectorOutline.h"
#include "vector/VectorRaster.h"
#include "vector/VectorScene3D.h"

namespace kiln {

namespace {

// A rectangle without turn, rounding or fill style: one rectangle fill of
// the whole pixels it touches, never anti-aliased.
bool IsPlainRect(const CMangaVector& object)
{
    return object.rotation == 0.0 && object.filler.layers.GetCount() == 0 && !object.prop.round;
}

void FillPlainRect(const CMangaVector& object, CImage32& target, const TVectorRenderParam& param)
{
    // Works from the object's rect and not from the built outline. The drag is added before
    // scaling, so it counts in page units, while the offset is in target pixels. Rounding down
    // keeps negative positions in step: -0.5 goes to -1, where plain truncation would give 0.
    const NRECT& r = object.rect;
    const double X = (r.x + param.dragX) * param.scaleX + param.offsetX;
    const double Y = (r.y + param.dragY) * param.scaleY + param.offsetY;
    TFillInfo32 fill;
    fill.op = object.prop.alpha == 255 ? 0 : 3;
    fill.opacity = object.prop.alpha;
    fill.color = object.prop.color;
    target.FillRectInfo(fill, TruncCoord(std::floor(X)), TruncCoord(std::floor(Y)),
        TruncCoord(std::ceil(r.width * param.scaleX)), TruncCoord(std::ceil(r.height * param.scaleY)));
}

} // namespace

void CVectorRenderer::Render(CMangaVector& object, CImage32& target, const TVectorRenderParam& param)
{
    // The object's own setting holds unless param overrides it: 1 forces smoothing on, 2 forces it
    // off, any other value changes nothing.
    bool aa = object.prop.aa;
    if (param.antialias == 1)
        aa = true;
    else if (param.antialias == 2)
        aa = false;
    TPolyFillOption option;
    option.antialias = aa;
    option.supersample = aa;
    // A working copy of the fill layers, placed for this target and moved
    // with the drag; the object's own stay as they are.
    CFiller style;
    if (object.filler.layers.GetCount() > 0) {
        style = object.filler;
        style.Translate(param.dragX, param.dragY);
        style.SetTransform(TruncCoord(param.offsetX), TruncCoord(param.offsetY), param.scaleX);
        // The option keeps only a pointer, so style is declared outside this block to stay alive
        // until the fills below are done.
        option.filler = &style;
    }
    // Has to run before viewOutline is read below and before DrawFrame reads the frame ring.
    BuildOutline(object, target, param);
    const uint32_t colour = object.prop.color;
    const uint8_t alpha = object.prop.alpha;
    const PointList& outline = object.viewOutline.points;
    switch (object.prop.kind) {
    case TMangaVectorKind::Rect:
        if (IsPlainRect(object))
            FillPlainRect(object, target, param);
        else
            target.FillPolygon(outline, colour, alpha, option);
        break;
    case TMangaVectorKind::Ellipse:
        target.FillPolygon(outline, colour, alpha, option);
        break;
    case TMangaVectorKind::Poly:
        // An area the contour winds round twice stays empty under the even-odd rule and is filled
        // under the nonzero one.
        if (object.prop.oddEven)
            target.FillPolygon(outline, colour, alpha, option);
        else
            target.FillPolygonNonZero(outline, colour, alpha, option);
        break;
    case TMangaVectorKind::Line:
    case TMangaVectorKind::Stroke:
        // Where the band folds over itself it stays filled.
        target.FillPolygonNonZero(outline, colour, alpha, option);
        break;
    case TMangaVectorKind::Frame:
    case TMangaVectorKind::FRect:
        DrawFrame(object, target, param, option);
        break;
    // The kinds from here on get param but not option, so the placed copy of the fill layers does
    // not reach them.
    case TMangaVectorKind::Image:
    case TMangaVectorKind::Text:
        DrawRaster(object, target, param);
        break;
    case TMangaVectorKind::Comic:
        DrawComicGuide(object, target, param);
        break;
    case TMangaVectorKind::Scene3D:
        DrawScene3D(object, target, param);
        break;
    default:
        break;
    }
}

} // namespace kiln
