#include "engine/CMangaLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/CMangaEngine.h"
#include "engine/CMangaVector.h"
#include "engine/LayerPixelsBuild.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr int64_t kTile = 128;
// The area-average kind of the resampler.
constexpr int kAreaAverage = 1;

bool FitsLayer(int64_t w, int64_t h)
{
    return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide;
}

bool FitsInt32(int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

// One axis of the refit: where the content lands (X, its size `extent`) on
// a canvas side of `canvas`, the padding that puts a negative origin on the
// tile grid, the new origin and the new side.
struct FitAxis {
    int64_t pad = 0;
    int64_t origin = 0;
    int64_t side = 0;
};

FitAxis FitOneAxis(int64_t X, int64_t extent, int64_t canvas)
{
    FitAxis a;
    if (X < 0 && (-X) % kTile != 0)
        a.pad = kTile - (-X) % kTile;
    a.origin = std::min<int64_t>(X, 0) - a.pad;
    a.side = canvas;
    if (X < 0)
        a.side = canvas - X + a.pad;
    if (X + extent + a.pad >= canvas)
        a.side = std::llabs(X) + extent + a.pad;
    a.side = std::max(a.side, canvas - a.origin);
    return a;
}

// The content bounds of any depth; null for an empty image. The 8-bit
// query names all-zero tiles with a one-pixel box, which counts as empty
// here.
NRECT ContentOf(const CImageTile32& image)
{
    return image.GetOpaqueBounds();
}
NRECT ContentOf(const CImageTile1& image)
{
    return image.GetOpaqueBounds();
}
NRECT ContentOf(const CImageTile8& image)
{
    const NRECT r = image.GetUsedRect();
    return r == NRECT(0, 0, 1, 1) && image.GetPixel(0, 0) == 0 ? NRECT() : r;
}

// The origin (ofsx, ofsy) is the image's and changes with it.
template <class Tiled>
bool ShiftAndFitPixels(
    Tiled& pixels, int32_t& ofsx, int32_t& ofsy, int64_t canvasW, int64_t canvasH, int64_t dx, int64_t dy)
{
    const NRECT b = ContentOf(pixels);
    if (b.IsNull())
        return false;
    // Where the content lands on the canvas.
    const int64_t X = b.x + ofsx + dx, Y = b.y + ofsy + dy;
    const FitAxis ax = FitOneAxis(X, b.width, canvasW);
    const FitAxis ay = FitOneAxis(Y, b.height, canvasH);
    if (!FitsLayer(ax.side, ay.side) || !FitsInt32(ax.origin) || !FitsInt32(ay.origin))
        return false;
    const int32_t toX = static_cast<int32_t>(std::max<int64_t>(X, 0) + ax.pad);
    const int32_t toY = static_cast<int32_t>(std::max<int64_t>(Y, 0) + ay.pad);
    Tiled fitted;
    fitted.Resize(static_cast<int32_t>(ax.side), static_cast<int32_t>(ay.side));
    if ((toX - b.x) % kTile == 0 && (toY - b.y) % kTile == 0) {
        // The content keeps its place within its tiles: they move whole,
        // and whatever lay around the content is dropped.
        fitted.TakeShifted(toX - b.x, toY - b.y, pixels);
        fitted.ClearOutside(NRECT(toX, toY, b.width, b.height));
    } else {
        typename Tiled::BltInfo orInfo;
        orInfo.op = BltOp::Or;
        fitted.Blt(orInfo, toX, toY, pixels, b.x, b.y, b.width, b.height);
    }
    pixels.Swap(fitted);
    pixels.FreeEmptyTiles();
    ofsx = static_cast<int32_t>(ax.origin);
    ofsy = static_cast<int32_t>(ay.origin);
    return true;
}

// w x h scaled, halves away from zero, at least 1.
int64_t ScaledSide(int32_t side, double factor)
{
    const double v = std::round(side * factor);
    return v < 1.0 ? 1 : (v > 1e9 ? INT32_MAX : static_cast<int64_t>(v));
}

// to becomes from scaled, as BuildScale gives it.
template <class Tiled>
bool ScaleInto(const Tiled& from, double sx, double sy, bool resize, ProgressCallback progress, Tiled& to)
{
    const int32_t w = from.Width(), h = from.Height();
    const int64_t W = ScaledSide(w, sx), H = ScaledSide(h, sy);
    if (!FitsLayer(W, H))
        return false;
    const NRECT used = from.GetTileBounds();
    if (resize || (W >= w && H >= h)) {
        to.Resize(static_cast<int32_t>(W), static_cast<int32_t>(H));
        to.StretchFromRect(from, used.x, used.y, used.width, used.height, kAreaAverage, progress);
    } else {
        // A smaller picture keeps the old size where it was larger.
        Tiled scaled;
        scaled.Resize(static_cast<int32_t>(W), static_cast<int32_t>(H));
        scaled.StretchFromRect(from, used.x, used.y, used.width, used.height, kAreaAverage, progress);
        to.Resize(std::max(static_cast<int32_t>(W), w), std::max(static_cast<int32_t>(H), h));
        const typename Tiled::BltInfo copyInfo {};
        to.Blt(copyInfo, 0, 0, scaled, 0, 0, scaled.Width(), scaled.Height());
    }
    to.FreeEmptyTiles();
    return true;
}

template <class Tiled> void RebasePixels(Tiled& pixels, const TMangaLayerProp& prop, const NRECT& rect)
{
    Tiled rebased;
    RebaseInto(pixels, prop.ofsx, prop.ofsy, rect, rebased);
    pixels.Swap(rebased);
}

} // namespace

void CMangaLayer::ResizePixelCaches()
{
    ResizeMipmap();
    // An 8-bit layer's halftone preview has the layer's size; it is drawn
    // again with the caches.
    if (kind == TLayerKind::Bits8) {
        pixels1.Resize(pixels8.Width(), pixels8.Height());
        mipmap1.Resize();
    }
}

void CMangaLayer::ShiftAndFit(int32_t dx, int32_t dy)
{
    const int64_t canvasW = owner ? owner->width : GetWidth();
    const int64_t canvasH = owner ? owner->height : GetHeight();
    bool changed = false;
    switch (kind) {
    case TLayerKind::Bits32:
        changed = ShiftAndFitPixels(pixels32, prop.ofsx, prop.ofsy, canvasW, canvasH, dx, dy);
        break;
    case TLayerKind::Bits8:
        changed = ShiftAndFitPixels(pixels8, prop.ofsx, prop.ofsy, canvasW, canvasH, dx, dy);
        break;
    case TLayerKind::Bits1:
        changed = ShiftAndFitPixels(pixels1, prop.ofsx, prop.ofsy, canvasW, canvasH, dx, dy);
        break;
    case TLayerKind::Vector:
        break;
    }
    if (changed)
        ResizePixelCaches();
}

namespace {

// A zero, negative or non-finite factor has no picture to give.
bool ScalesBy(double sx, double sy)
{
    return sx > 0.0 && sy > 0.0 && std::isfinite(sx) && std::isfinite(sy);
}

} // namespace

void CMangaLayer::Scale(double sx, double sy, bool resize, ProgressCallback progress)
{
    if (!ScalesBy(sx, sy))
        return;
    if (IsVector()) {
        ScaleVectors(sx, sy, false, false);
        UpdateAllCaches();
        return;
    }
    TBuiltPixels built;
    if (BuildScale(sx, sy, resize, progress, built))
        TakePixels(built);
}

bool CMangaLayer::BuildScale(double sx, double sy, bool resize, ProgressCallback progress, TBuiltPixels& out) const
{
    if (!ScalesBy(sx, sy))
        return false;
    out.ofsx = ClampedTrunc<int32_t>(sx * prop.ofsx, -kMaxPixelCoord, kMaxPixelCoord);
    out.ofsy = ClampedTrunc<int32_t>(sy * prop.ofsy, -kMaxPixelCoord, kMaxPixelCoord);
    return BuildForKind(
        *this, out, [&](const auto& from, auto& to) { return ScaleInto(from, sx, sy, resize, progress, to); });
}

void CMangaLayer::TakePixels(TBuiltPixels& built)
{
    if (IsVector())
        return;
    const TLayerKind from = kind;
    if (built.kind)
        std::swap(kind, *built.kind);
    switch (kind) {
    case TLayerKind::Bits32:
        pixels32.Swap(built.pixels32);
        break;
    case TLayerKind::Bits8:
        pixels8.Swap(built.pixels8);
        break;
    case TLayerKind::Bits1:
        pixels1.Swap(built.pixels1);
        break;
    case TLayerKind::Vector:
        break;
    }
    if (kind != from)
        DropPixelsOf(from);
    std::swap(prop.ofsx, built.ofsx);
    std::swap(prop.ofsy, built.ofsy);
    if (built.colour)
        std::swap(prop.color, *built.colour);
    if (built.halftoneType)
        std::swap(prop.halftoneType, *built.halftoneType);
    ResizePixelCaches();
    // The screen is laid on the new grey values, not turned or scaled.
    if (kind == TLayerKind::Bits8)
        ReapplyHalftone();
    SetSize(GetWidth(), GetHeight());
    ResizeThumbnail();
    UpdateAllCaches();
}

void CMangaLayer::DropPixelsOf(TLayerKind from)
{
    switch (from) {
    case TLayerKind::Bits32:
        pixels32.FreeTiles();
        mipmap32.Clear();
        break;
    case TLayerKind::Bits8:
        pixels8.FreeTiles();
        mipmap8.Clear();
        // Its halftone preview, unless pixels1 now holds the new 1-bit
        // pixels.
        if (kind != TLayerKind::Bits1) {
            pixels1.FreeTiles();
            mipmap1.Clear();
        }
        break;
    case TLayerKind::Bits1:
        pixels1.FreeTiles();
        mipmap1.Clear();
        break;
    case TLayerKind::Vector:
        break;
    }
}

bool CMangaLayer::ScaledFrom(const CMangaLayer& source, double sx, double sy, ProgressCallback progress)
{
    if (!ScalesBy(sx, sy))
        return false;
    StartBeside(source);
    if (IsVector()) {
        ScaleVectors(sx, sy, false, false);
        UpdateAllCaches();
        return true;
    }
    TBuiltPixels built;
    if (!source.BuildScale(sx, sy, true, progress, built))
        return false;
    TakePixels(built);
    DeferHistogram();
    return true;
}

void CMangaLayer::StartBeside(const CMangaLayer& source)
{
    CopyProperties(source, source.owner);
    // A vector layer's cache keeps the page's reduced size, which only the
    // page sets.
    if (IsVector())
        vectorCache.Resize(source.vectorCache.width, source.vectorCache.height);
}

void CMangaLayer::ScaleVectors(double sx, double sy, bool selectedOnly, bool keepRaster)
{
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        if (selectedOnly && !vectors.IsSelected(i))
            continue;
        vectors.objects.Get(i)->Scale(sx, sy, keepRaster);
    }
}

void CMangaLayer::SetCanvasRect(const NRECT& rect)
{
    if (!FitsLayer(rect.width, rect.height))
        return;
    switch (kind) {
    case TLayerKind::Bits32:
        RebasePixels(pixels32, prop, rect);
        break;
    case TLayerKind::Bits8:
        RebasePixels(pixels8, prop, rect);
        break;
    case TLayerKind::Bits1:
        RebasePixels(pixels1, prop, rect);
        break;
    case TLayerKind::Vector:
        break;
    }
    FinishRebase(rect);
}

bool CMangaLayer::RebasedFrom(const CMangaLayer& source, const NRECT& rect)
{
    if (!FitsLayer(rect.width, rect.height))
        return false;
    StartBeside(source);
    BuildForKind(source, *this, [&](const auto& from, auto& to) {
        RebaseInto(from, prop.ofsx, prop.ofsy, rect, to);
        return true;
    });
    FinishRebase(rect);
    DeferHistogram();
    return true;
}

void CMangaLayer::FinishRebase(const NRECT& rect)
{
    if (!IsVector()) {
        ResizePixelCaches();
        // The preview is screened again with the caches below.
        if (kind == TLayerKind::Bits8)
            ReapplyHalftone();
        prop.ofsx = 0;
        prop.ofsy = 0;
    }
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        CMangaVector& object = *vectors.objects.Get(i);
        object.Move(-rect.x, -rect.y);
        object.ResetIcon();
        object.UpdateIcon();
    }
    SetSize(rect.width, rect.height);
    ResizeThumbnail();
    UpdateAllCaches();
}

void CMangaLayer::Rotate(double angle, bool interpolate, ProgressCallback progress)
{
    TBuiltPixels built;
    if (BuildRotate(angle, interpolate, progress, built))
        TakePixels(built);
}

bool CMangaLayer::BuildRotate(double angle, bool interpolate, ProgressCallback progress, TBuiltPixels& out) const
{
    if (IsVector() || !std::isfinite(angle))
        return false;
    constexpr double pi = std::numbers::pi;
    // Quarter and half turns land every pixel on a pixel.
    if (angle == pi / 2 || angle == -pi / 2 || angle == pi || angle == -pi)
        interpolate = false;
    const int32_t w = GetWidth(), h = GetHeight();
    double wr = 0.0, hr = 0.0;
    RotatedBoundingSize(NRECT(0, 0, w, h), angle, wr, hr);
    wr += 4.0;
    hr += 4.0;
    if (!(wr < kMaxImageSide + 1.0 && hr < kMaxImageSide + 1.0))
        return false;
    const int32_t newW = static_cast<int32_t>(wr), newH = static_cast<int32_t>(hr);
    // The turned picture keeps its centre where it was, then is refitted
    // around content and canvas.
    out.ofsx = ClampedTrunc<int32_t>(prop.ofsx - std::trunc((wr - w) * 0.5), -kMaxPixelCoord, kMaxPixelCoord);
    out.ofsy = ClampedTrunc<int32_t>(prop.ofsy - std::trunc((hr - h) * 0.5), -kMaxPixelCoord, kMaxPixelCoord);
    const int64_t canvasW = owner ? owner->width : newW;
    const int64_t canvasH = owner ? owner->height : newH;
    return BuildForKind(*this, out, [&](const auto& from, auto& to) {
        to.Resize(newW, newH);
        const CVector2<double> unit { 1.0, 1.0 };
        to.TransformFromAll(from, angle, 1.0, interpolate, &unit, from.Width() / 2, from.Height() / 2, progress);
        to.FreeEmptyTiles();
        ShiftAndFitPixels(to, out.ofsx, out.ofsy, canvasW, canvasH, 0, 0);
        return true;
    });
}

} // namespace kiln
