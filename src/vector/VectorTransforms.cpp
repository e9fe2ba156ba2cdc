/*
 * Moves, scales and turns a vector object's stored geometry in place. Each operation treats the
 * parts separately: the integer rectangle of box-placed kinds, the points or stroke points reached
 * through ForEachPoint, and the fill layers. A turn also handles pixels: an image has its raster
 * turned and its icon redrawn, while other kinds have the existing icon turned. Canvas sizes
 * passed to a turn are those from before it.
 */
#include "vector/VectorTransforms.h"

#include <utility>

#include "engine/CMangaVector.h"
#include "engine/TurnTiles.h"
#include "image/ImageFlips.h"
#include "image/ImageRotations.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

// The values are the kind numbers callers pass to TurnVectorObject, whose range check relies on
// kRight being the lowest and kHalf the highest.
enum TurnKind : int32_t { kRight = 0, kLeft = 1, kMirrorX = 2, kMirrorY = 3, kHalf = 4 };

// Every point and stroke point of the object through f(x, y).
template <class Object, class F> void ForEachPoint(Object& object, F f)
{
    // The object type is a template parameter so that a const object can be read and a mutable one
    // changed through references by the same walk.
    if (object.prop.HasPointList())
        for (auto& p : object.points)
            f(p.x, p.y);
    if (object.prop.IsStroke())
        for (auto& p : object.strokePoints)
            f(p.x, p.y);
}

// The top-left of the points (the first point's, replaced only by strictly
// smaller values); false without points.
bool PointsOrigin(const CMangaVector& object, double& minX, double& minY)
{
    // The two minima are independent, so the result need not be one of the points: (5, 9) and (3,
    // 12) give (3, 9).
    bool found = false;
    ForEachPoint(object, [&](double x, double y) {
        if (!found) {
            minX = x;
            minY = y;
            found = true;
            return;
        }
        if (x < minX)
            minX = x;
        if (y < minY)
            minY = y;
    });
    return found;
}

void TurnIcon(CMangaVector& object, int32_t kind)
{
    switch (kind) {
    case kRight:
        RotateImage32Right90(object.icon, nullptr);
        Rotate90CW(object.icon8, nullptr);
        break;
    case kLeft:
        Rotate90CCW(object.icon, nullptr);
        Rotate90CCW(object.icon8, nullptr);
        break;
    case kMirrorX:
        FlipHorizontal(object.icon, nullptr);
        FlipHorizontal(object.icon8, nullptr);
        break;
    case kMirrorY:
        FlipVertical(object.icon, nullptr);
        FlipVertical(object.icon8, nullptr);
        break;
    case kHalf:
        Rotate180(object.icon, nullptr);
        Rotate180(object.icon8, nullptr);
        break;
    }
}

// The rectangle of a box-placed object after the turn; its far edges are
// where Render draws them (every repeat at its scale). A quarter turn swaps
// the sides with the zooms and repeats that size them.
void TurnRect(CMangaVector& object, int32_t kind, double W, double H)
{
    NRECT& r = object.rect;
    // The drawn size is used instead of the rectangle's own, so repeats and zoom count towards the
    // far edge.
    const double farX = object.DrawnWidth() + r.x;
    const double farY = object.DrawnHeight() + r.y;
    TMangaVectorProp& prop = object.prop;
    switch (kind) {
    case kRight:
        // On a canvas 100 high, a box at (10, 20) drawn 30 high has its bottom at 50, so its new
        // corner is (100 - 50, 10) = (50, 10).
        r.Set(TruncCoord(H - farY), r.x, r.height, r.width);
        break;
    case kLeft:
        r.Set(r.y, TruncCoord(W - farX), r.height, r.width);
        break;
    case kMirrorX:
        r.x = TruncCoord(W - farX);
        break;
    case kMirrorY:
        r.y = TruncCoord(H - farY);
        break;
    case kHalf:
        r.x = TruncCoord(W - farX);
        r.y = TruncCoord(H - farY);
        break;
    }
    if (kind == kRight || kind == kLeft) {
        std::swap(prop.zoomX, prop.zoomY);
        std::swap(prop.repeatX, prop.repeatY);
    }
}

} // namespace

void MoveVectorObject(CMangaVector& object, double dx, double dy)
{
    if (object.prop.IsBoxBased()) {
        // The rectangle holds whole pixels, so the sum is truncated: 10 + 0.6 stays 10, and 10 -
        // 0.4 becomes 9. Points below keep their fractions.
        object.rect.x = TruncCoord(object.rect.x + dx);
        object.rect.y = TruncCoord(object.rect.y + dy);
    }
    ForEachPoint(object, [&](double& x, double& y) {
        x += dx;
        y += dy;
    });
    object.filler.Translate(dx, dy);
}

void ScaleVectorObject(CMangaVector& object, double sx, double sy, bool keepPosition)
{
    TMangaVectorProp& prop = object.prop;
    NRECT& r = object.rect;
    // Scales the corner about the canvas origin, or leaves it alone when the position is to be
    // kept.
    const auto place = [&] {
        if (!keepPosition) {
            r.x = TruncCoord(r.x * sx);
            r.y = TruncCoord(r.y * sy);
        }
    };
    switch (prop.kind) {
    case TMangaVectorKind::Rect:
    case TMangaVectorKind::Ellipse:
    case TMangaVectorKind::FRect:
    case TMangaVectorKind::Scene3D:
        place();
        r.width = TruncCoord(r.width * sx);
        r.height = TruncCoord(r.height * sy);
        break;
    case TMangaVectorKind::Image:
        place();
        // The zoom carries the scale of an image; the raster and the rectangle's sides are not
        // touched here.
        prop.zoomX *= sx;
        prop.zoomY *= sy;
        break;
    case TMangaVectorKind::Text:
        place();
        break;
    default:
        break;
    }
    if (prop.HasPointList() || prop.IsStroke()) {
        double minX = 0.0;
        double minY = 0.0;
        if (!PointsOrigin(object, minX, minY))
            return;
        // A zero origin lets the one formula below serve both cases. For x 15 with a leftmost
        // point at 10 and sx 2, the result is 20 when the position is kept and 30 otherwise.
        if (!keepPosition)
            minX = minY = 0.0;
        ForEachPoint(object, [&](double& x, double& y) {
            x = (x - minX) * sx + minX;
            y = (y - minY) * sy + minY;
        });
        const bool widens
            = prop.IsStroke() || prop.kind == TMangaVectorKind::Frame || prop.kind == TMangaVectorKind::Line;
        // One width has to serve both axes, so it grows by their mean and is truncated: width 4
        // scaled by 2 and 1 becomes 6. Other point kinds keep their width.
        if (widens)
            prop.lineWidth = TruncCoord(prop.lineWidth * ((sx + sy) * 0.5));
    }
    for (int32_t i = 0; i < object.filler.layers.GetCount(); ++i)
        object.filler.layers.Get(i)->Scale(sx, sy);
}

void TurnVectorObject(CMangaVector& object, int32_t kind, int32_t width, int32_t height)
{
    // An unknown kind leaves the whole object unchanged, so no part can turn without the rest.
    if (kind < kRight || kind > kHalf)
        return;
    const double W = width;
    const double H = height;
    ForEachPoint(object, [&](double& x, double& y) {
        // The quarter turns overwrite x before y is computed, so the old value is kept. On a
        // canvas 200 wide and 100 high, (10, 20) goes to (80, 10) clockwise and to (20, 190)
        // anticlockwise.
        const double ox = x;
        switch (kind) {
        case kRight:
            x = H - y;
            y = ox;
            break;
        case kLeft:
            x = y;
            y = W - ox;
            break;
        case kMirrorX:
            x = W - x;
            break;
        case kMirrorY:
            y = H - y;
            break;
        case kHalf:
            x = W - x;
            y = H - y;
            break;
        }
    });
    const bool image = object.prop.kind == TMangaVectorKind::Image;
    if (object.prop.IsBoxBased()) {
        // Only images have their pixels turned; other box-placed kinds change just their
        // rectangle. All three rasters are passed on, whichever depth the object uses.
        if (image) {
            TurnTiles(object.image32, kind, nullptr);
            TurnTiles(object.image8, kind, nullptr);
            TurnTiles(object.image1, kind, nullptr);
        }
        // The far edges are measured before the zooms swap.
        TurnRect(object, kind, W, H);
        // The icon is drawn afresh from the turned raster.
        if (image)
            object.UpdateRaster();
    }
    // The layers get the same old canvas side as the points, height for a clockwise turn and width
    // for an anticlockwise one, so that fills stay aligned with the shape.
    for (int32_t i = 0; i < object.filler.layers.GetCount(); ++i) {
        CFillerInfo& layer = *object.filler.layers.Get(i);
        switch (kind) {
        case kRight:
            layer.RotateRight90(H);
            break;
        case kLeft:
            layer.RotateLeft90(W);
            break;
        case kMirrorX:
            layer.FlipHorizontal(W);
            break;
        case kMirrorY:
            layer.FlipVertical(H);
            break;
        case kHalf:
            layer.Rotate180(W, H);
            break;
        }
    }
    // An image is left out because its icon already shows the turned raster, and turning it here
    // would turn it twice.
    if (!image)
        TurnIcon(object, kind);
}

} // namespace kiln
