/*
 * Turns an object's document geometry into polygons in target pixels for one render. BuildOutline
 * empties the earlier results, maps the rectangle or points through drag, scale and offset, and
 * fills viewOutline or viewFrameRing according to the object's kind. Pen strokes take a path of
 * their own, where pressures become widths for a brush that traces the outline. When the scene
 * flag is set, a second outline is collected straight from the document geometry, so it does not
 * depend on the zoom.
 */
#include "vector/VectorOutline.h"

#include <algorithm>

#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "geometry/CBezierBrush.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

// The stroke's outline with its width following the pressures; nothing
// when the stroke lies wholly outside the target.
void BuildStrokeOutline(CMangaVector& object, const CImage32& target, const TVectorRenderParam& param)
{
    const std::vector<CStrokePoint>& stroke = object.strokePoints;
    if (stroke.empty())
        return;
    // Half the line width in target pixels. Only the horizontal scale is used, here as for frames
    // and lines.
    const double hw = object.prop.lineWidth * param.scaleX * 0.5;
    const NRECT clip(0, 0, target.width, target.height);
    PointList view;
    std::vector<double> widths;
    view.reserve(stroke.size());
    widths.reserve(stroke.size());
    NRECT bounds;
    for (const CStrokePoint& p : stroke) {
        const CVector2<double> v(
            (p.x + param.dragX) * param.scaleX + param.offsetX, (p.y + param.dragY) * param.scaleY + param.offsetY);
        view.push_back(v);
        widths.push_back(p.pressure);
        bounds.Union(NRECT(TruncCoord(v.x), TruncCoord(v.y), 1, 1));
    }
    // Truncation drops the fraction of the half width, so one pixel is added back: a half width of
    // 3.7 grows the bounds by 4. Without it a stroke just outside the edge could lose ink that
    // reaches inside.
    const int32_t grow = 1 + ClampedTrunc<int32_t>(hw, 0, kMaxPixelCoord);
    bounds.Inflate(grow, grow);
    NRECT visible;
    visible.Intersect(bounds, clip);
    // Returning here leaves viewOutline empty, because BuildOutline cleared it beforehand.
    if (visible.IsNull())
        return;
    CBezierBrush brush;
    brush.SetCanvasRect(clip);
    std::vector<bool> corners;
    brush.SetSmoothOpenCorners(view, 1.0, corners);
    if (!object.prop.pressureWidth)
        std::fill(widths.begin(), widths.end(), 1.0);
    // A lone sharp corner narrows the line to its thinnest; a run of them
    // keeps its widths.
    for (size_t i = 1; i + 1 < widths.size(); ++i)
        if (corners[i] && !corners[i - 1] && !corners[i + 1])
            widths[i] = 0.0;
    brush.BuildOutline(object.viewOutline.points, hw, object.prop.minWidthRatio, widths);
}

// Only appends, so the caller must have cleared the cache. Closed shapes repeat their first point
// at the end: a triangle of 3 points gives 4 entries, while a Line stays open.
void AppendCache(CMangaVector& object, const TVectorRenderParam& param)
{
    PointList& cache = object.outlineCache.points;
    const auto add = [&](double x, double y) { cache.push_back({ x + param.dragX, y + param.dragY }); };
    const TMangaVectorProp& prop = object.prop;
    if (prop.IsBoxBased()) {
        for (int32_t i = 0; i < CMangaVector::HandleCount(); ++i) {
            const CVector2<double> h = object.GetHandlePoint(i);
            add(h.x, h.y);
        }
        const CVector2<double> first = object.GetHandlePoint(0);
        add(first.x, first.y);
    } else if (prop.HasPointList()) {
        for (const CVector2<double>& p : object.points)
            add(p.x, p.y);
        const bool closed = prop.kind != TMangaVectorKind::Line;
        if (closed && !object.points.empty())
            add(object.points.front().x, object.points.front().y);
    } else if (prop.IsStroke()) {
        for (const CStrokePoint& p : object.strokePoints)
            add(p.x, p.y);
    }
}

} // namespace

void MapPointsToView(
    PointList& points, double offsetX, double offsetY, double dragX, double dragY, double scaleX, double scaleY)
{
    for (CVector2<double>& p : points) {
        p.x = (p.x + dragX) * scaleX + offsetX;
        p.y = (p.y + dragY) * scaleY + offsetY;
    }
}

bool BuildOutline(CMangaVector& object, const CImage32& target, const TVectorRenderParam& param)
{
    // Both results are emptied first, since several paths below write only one of them or neither,
    // and the last render's shape would otherwise remain.
    object.viewOutline.points.clear();
    object.viewFrameRing.InitContours();
    if (param.sceneFlag)
        object.ClearOutlineCache();
    const TMangaVectorProp& prop = object.prop;
    const NRECT& r = object.rect;
    // With x 10, drag 5, scale 2 and offset 3 the left edge falls at (10 + 5) * 2 + 3 = 33.
    const double X = (r.x + param.dragX) * param.scaleX + param.offsetX;
    const double Y = (r.y + param.dragY) * param.scaleY + param.offsetY;
    const double W = r.width * param.scaleX;
    const double H = r.height * param.scaleY;
    // Takes its points by value, so the object's own document points are not changed by the
    // mapping.
    const auto mapped = [&](PointList points) {
        MapPointsToView(points, param.offsetX, param.offsetY, param.dragX, param.dragY, param.scaleX, param.scaleY);
        return points;
    };
    // A frame line thinner than a target pixel is drawn one pixel wide.
    const double frameWidth = std::max(1.0, prop.lineWidth * param.scaleX);
    switch (prop.kind) {
    case TMangaVectorKind::Rect:
        if (prop.round)
            object.viewOutline.SetRoundRect(X + W / 2, Y + H / 2, W, H, object.rotation, prop.roundRate);
        else
            object.viewOutline.SetRect(X + W / 2, Y + H / 2, W, H, object.rotation);
        break;
    case TMangaVectorKind::Ellipse:
        object.viewOutline.SetEllipse(X + W / 2, Y + H / 2, W, H, object.rotation);
        break;
    case TMangaVectorKind::Poly:
        if (prop.round) {
            CBezierPath path;
            // The points are mapped before the curve is flattened, so the flattening works in
            // target pixels.
            path.SetSmoothClosed(mapped(object.points), prop.roundRate);
            path.Flatten(object.viewOutline.points);
        } else {
            object.viewOutline.points = mapped(object.points);
        }
        break;
    case TMangaVectorKind::Line:
        object.viewOutline.SetPolylineOutline(mapped(object.points), prop.lineWidth * param.scaleX);
        break;
    case TMangaVectorKind::FRect: {
        // The sides are added as doubles, so a far edge cannot overflow the integer range.
        const PointList corners { { double(r.x), double(r.y) }, { double(r.x) + r.width, double(r.y) },
            { double(r.x) + r.width, double(r.y) + r.height }, { double(r.x), double(r.y) + r.height } };
        object.viewFrameRing.SetFrameOutline(mapped(corners), frameWidth, true);
        break;
    }
    case TMangaVectorKind::Frame:
        object.viewFrameRing.SetFrameOutline(mapped(object.points), frameWidth, true);
        break;
    case TMangaVectorKind::Stroke:
        BuildStrokeOutline(object, target, param);
        break;
    // Kinds not listed leave both results empty here.
    default:
        break;
    }
    // Also done for a stroke that was skipped as outside the target, because the cache is built
    // from the document points and not from viewOutline.
    if (param.sceneFlag)
        AppendCache(object, param);
    return true;
}

} // namespace kiln
