// The object tool's handles: what of the selected objects lies under the
// pointer, the drags that reshape or move an object, and the pick of the
// topmost object under a window point.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "geometry/NearestPoint.h"
#include "image/PointInPolygon.h"
#include "input/AnchorDrag.h"
#include "input/CMangaEvent.h"
#include "input/CMangaKeyState.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

using Point = CVector2<double>;

constexpr double kHitRadius = 7.0;
constexpr double kNothingNear = 99999999.0;
// Pressure per window pixel of a sideways pressure drag.
constexpr double kPressurePerPixel = 0.01;

Point Truncated(const Point& p)
{
    return { double(TruncCoord(p.x)), double(TruncCoord(p.y)) };
}

Point Rotated(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return { p.x * c - p.y * s, p.x * s + p.y * c };
}

bool ViewTurned(const CMangaViewInfo& info)
{
    return info.Rotation() != 0.0 || info.IsMirrored();
}

} // namespace

CVector2<double> DominantDelta(const CVector2<double>& from, const CVector2<double>& to)
{
    const double dx = TruncCoord(to.x - from.x);
    const double dy = TruncCoord(to.y - from.y);
    if (std::fabs(dx) > std::fabs(dy))
        return { dx, 0.0 };
    return { 0.0, dy };
}

NRECT HandleDragBox(
    const double saved[4], int32_t handle, const CVector2<double>& p, const CVector2<double>& delta, bool shift)
{
    double left = saved[0], top = saved[1], right = saved[2], bottom = saved[3];
    // Which sides the handle drags: handles 0..7 run clockwise from the
    // top-left corner.
    const bool dragLeft = handle == 0 || handle == 6 || handle == 7;
    const bool dragTop = handle == 0 || handle == 1 || handle == 2;
    const bool dragRight = handle == 2 || handle == 3 || handle == 4;
    const bool dragBottom = handle == 4 || handle == 5 || handle == 6;
    if (dragLeft)
        left = shift ? saved[0] + delta.x : p.x;
    if (dragTop)
        top = shift ? saved[1] + delta.y : p.y;
    if (dragRight)
        right = shift ? saved[2] + delta.x : p.x;
    if (dragBottom)
        bottom = shift ? saved[3] + delta.y : p.y;
    NRECT box;
    box.x = TruncCoord(left);
    box.y = TruncCoord(top);
    box.width = TruncCoord(right) - box.x;
    box.height = TruncCoord(bottom) - box.y;
    if (box.width < 0) {
        box.x += box.width;
        box.width = -box.width;
    }
    if (box.height < 0) {
        box.y += box.height;
        box.height = -box.height;
    }
    return box;
}

void DeformPoints(const std::vector<CVector2<double>>& saved, int32_t h, const CVector2<double>& q,
    std::vector<CVector2<double>>& points)
{
    const int32_t n = static_cast<int32_t>(saved.size());
    if (n < 2 || h < 0 || h >= n)
        return;
    points = saved;
    if (h == 0 || h == n - 1) {
        // The curve follows the end along its chord about the other end.
        const Point fixed = saved[size_t(h == 0 ? n - 1 : 0)];
        const Point from { saved[size_t(h)].x - fixed.x, saved[size_t(h)].y - fixed.y };
        const Point to { q.x - fixed.x, q.y - fixed.y };
        const double a0 = std::atan2(from.y, from.x), l0 = std::hypot(from.x, from.y);
        const double a1 = std::atan2(to.y, to.x), l1 = std::hypot(to.x, to.y);
        const double stretch = l0 == 0.0 ? 0.0 : l1 / l0;
        for (int32_t i = 0; i < n; ++i) {
            Point v = Rotated({ saved[size_t(i)].x - fixed.x, saved[size_t(i)].y - fixed.y }, -a0);
            v.x *= stretch;
            v = Rotated(Rotated(v, a0), a1 - a0);
            points[size_t(i)] = { fixed.x + v.x, fixed.y + v.y };
        }
        return;
    }
    // An inner point: the weight falls from 1 at the point to 0 at each
    // end, along a quarter sine on either side.
    const Point d { q.x - saved[size_t(h)].x, q.y - saved[size_t(h)].y };
    for (int32_t i = 1; i < n - 1; ++i) {
        double w = 1.0;
        if (i < h)
            w = std::sin(double(i) / h * std::numbers::pi / 2.0);
        else if (i > h)
            w = std::sin((1.0 - double(i - h) / (n - 1 - h)) * std::numbers::pi / 2.0);
        points[size_t(i)] = { saved[size_t(i)].x + w * d.x, saved[size_t(i)].y + w * d.y };
    }
}

bool CMangaEvent::HitTestObjectHandles(int32_t x, int32_t y, CAnchorInfo& hit) const
{
    hit.overVertex = hit.overSegment = hit.overObject = false;
    hit.layerIndex = hit.objectIndex = -1;
    const CMangaEngine* engine = Engine();
    const CMangaLayer* layer = ActiveLayer();
    if (!view || !layer || !layer->IsVector())
        return false;
    const int32_t active = engine->GetActiveLayerIndex();
    const auto& list = layer->vectors;
    const int32_t current = list.objects.GetCurrentIndex();
    double best = kNothingNear;
    bool found = false;
    // A candidate counts only when strictly nearer than the best so far, so
    // on a tie the earlier one stays.
    const auto nearer = [&](double cx, double cy) {
        double distance = 0.0;
        if (!IsNearScreenPoint(x, y, cx, cy, distance) || distance >= best)
            return false;
        best = distance;
        found = true;
        return true;
    };
    const auto edgeOf = [&](const PointList& docPoints, bool closed) {
        PointList screen;
        screen.reserve(docPoints.size());
        for (const Point& p : docPoints) {
            const DPoint s = view->DocToScreen(p.x, p.y);
            screen.push_back({ s.x, s.y });
        }
        int edge = -1;
        double footX = 0.0, footY = 0.0;
        const double distance = PolylineNearestEdge(screen, closed, x, y, &edge, &footX, &footY);
        if (edge < 0 || distance >= kHitRadius)
            return;
        hit.overSegment = true;
        hit.insertAfter = edge;
        const DPoint doc = view->ScreenToDoc(footX, footY);
        hit.insertPoint = { doc.x, doc.y };
    };
    for (int32_t i = 0; i < list.objects.GetCount(); ++i) {
        const CMangaVector& object = *list.objects.Get(i);
        if (!list.IsSelected(i) || !object.prop.visible)
            continue;
        for (int32_t item = 0; item < object.filler.layers.GetCount(); ++item) {
            const CFillerInfo& fill = *object.filler.layers.Get(item);
            if (fill.type != CFillerInfo::kTypeGradient)
                continue;
            const Point ends[2] = { { fill.gradient.x0, fill.gradient.y0 }, { fill.gradient.x1, fill.gradient.y1 } };
            for (int32_t end = 0; end < 2; ++end) {
                if (nearer(ends[end].x, ends[end].y)) {
                    hit.SetHit(1, active, current, item);
                    hit.fillerHandle = end;
                    hit.overVertex = true;
                }
            }
        }
        const TMangaVectorKind kind = object.prop.kind;
        const bool box = kind == TMangaVectorKind::Rect || kind == TMangaVectorKind::Ellipse
            || kind == TMangaVectorKind::FRect || kind == TMangaVectorKind::Scene3D;
        const bool raster = kind == TMangaVectorKind::Text || kind == TMangaVectorKind::Image;
        if (box || raster) {
            for (int32_t h = 0; h < CMangaVector::HandleCount(); ++h) {
                const Point p = object.GetHandlePoint(h);
                if (nearer(p.x, p.y)) {
                    hit.SetHit(0, active, current, h);
                    // Text and pictures move from their handles.
                    (raster ? hit.overObject : hit.overVertex) = true;
                }
            }
        } else if (object.prop.HasPointList()) {
            for (size_t p = 0; p < object.points.size(); ++p) {
                if (nearer(object.points[p].x, object.points[p].y)) {
                    hit.SetHit(0, active, current, int32_t(p));
                    hit.overVertex = true;
                }
            }
            if (i == current)
                edgeOf(object.points, kind != TMangaVectorKind::Line);
        } else if (object.prop.IsStroke()) {
            PointList path;
            path.reserve(object.strokePoints.size());
            for (size_t p = 0; p < object.strokePoints.size(); ++p) {
                const CStrokePoint& s = object.strokePoints[p];
                path.push_back({ s.x, s.y });
                if (nearer(s.x, s.y)) {
                    hit.SetHit(0, active, current, int32_t(p));
                    hit.overVertex = true;
                }
            }
            if (i == current)
                edgeOf(path, false);
        }
    }
    // A point wins over an edge; several chosen objects only move together.
    if (found)
        hit.overSegment = false;
    if (found && list.CountSelected() > 1) {
        hit.overVertex = false;
        hit.overObject = true;
    }
    return found;
}

bool CMangaEvent::ObjectAtPoint(int32_t x, int32_t y, int32_t& layerIndex, int32_t& objectIndex) const
{
    layerIndex = objectIndex = -1;
    const CMangaEngine* engine = Engine();
    if (!view || !engine)
        return false;
    // The outlines the last render left are in document pixels, so the
    // window point is taken there: that holds in a turned view as well.
    const DPoint doc = view->ScreenToDoc(x, y);
    const int32_t px = TruncCoord(doc.x), py = TruncCoord(doc.y);
    for (int32_t l = engine->GetLayerCount() - 1; l >= 0; --l) {
        const CMangaLayer* layer = engine->GetLayer(l);
        if (!layer || !layer->IsVector())
            continue;
        for (int32_t i = layer->vectors.objects.GetCount() - 1; i >= 0; --i) {
            if (PointInPolygon(layer->vectors.objects.Get(i)->outlineCache.points, px, py)) {
                layerIndex = l;
                objectIndex = i;
                return true;
            }
        }
    }
    return false;
}

bool CMangaEvent::DragAnchor(int32_t x, int32_t previousX)
{
    if (!view || !(anchor.draggingVertex || anchor.deforming || anchor.widthDrag))
        return false;
    CMangaEngine* engine = Engine();
    CMangaLayer* layer = ActiveLayer();
    if (ViewTurned(view->Info()) || !layer || !layer->IsVector() || anchor.layerIndex != engine->GetActiveLayerIndex())
        return false;
    CMangaVector* object = layer->vectors.objects.Get(anchor.objectIndex);
    if (!object)
        return false;
    const Point p = cursorSnapDoc;
    // A point on a snap guide follows the snapped pointer, else the pointer.
    const Point free = Guide().GetGuide() != 0 ? p : cursorDoc;
    const size_t index = size_t(std::max(anchor.vertexIndex, 0));
    bool changed = false;
    if (anchor.draggingVertex && IsModifierOnly()) {
        const bool shift = KeyState().IsShiftOnly();
        const Point delta = DominantDelta(pressSnapDoc, p);
        if (anchor.hitKind == 1) {
            CFillerInfo* fill = object->filler.layers.Get(anchor.vertexIndex);
            if (fill) {
                const Point at = Truncated(p);
                (anchor.fillerHandle == 0 ? fill->gradient.x0 : fill->gradient.x1) = at.x;
                (anchor.fillerHandle == 0 ? fill->gradient.y0 : fill->gradient.y1) = at.y;
                changed = true;
            }
        } else if (object->prop.IsBoxOrScene()) {
            const double saved[4] = { anchor.boxX0, anchor.boxY0, anchor.boxX1, anchor.boxY1 };
            object->rect = HandleDragBox(saved, anchor.vertexIndex, p, delta, shift);
            changed = true;
        } else if (object->prop.HasPointList() && index < object->points.size()) {
            object->points[index]
                = shift ? Point { anchor.vertexStartX + delta.x, anchor.vertexStartY + delta.y } : Truncated(p);
            changed = true;
        } else if (object->prop.IsStroke() && index < object->strokePoints.size()) {
            const Point at = Truncated(free);
            object->strokePoints[index].x = at.x;
            object->strokePoints[index].y = at.y;
            changed = true;
        }
    }
    if (anchor.deforming && IsKeyboardIdle()) {
        std::vector<Point> moved;
        DeformPoints(anchor.startPoints, anchor.vertexIndex, free, moved);
        if (object->prop.IsStroke() && moved.size() == object->strokePoints.size()) {
            for (size_t i = 0; i < moved.size(); ++i) {
                object->strokePoints[i].x = moved[i].x;
                object->strokePoints[i].y = moved[i].y;
            }
            changed = true;
        } else if (object->prop.kind == TMangaVectorKind::Line && moved.size() == object->points.size()) {
            object->points = std::move(moved);
            changed = true;
        }
    }
    if (anchor.widthDrag && object->prop.IsStroke() && index < object->strokePoints.size()) {
        double& pressure = object->strokePoints[index].pressure;
        pressure = std::clamp(pressure + kPressurePerPixel * (x - previousX), 0.0, 1.0);
        changed = true;
    }
    if (changed) {
        view->UpdateLayout(true, false, engine->GetActiveLayerIndex());
        view->Redraw(window, true, false, false);
    }
    return changed;
}

void CMangaEvent::DragObject(const CVector2<double>& delta)
{
    // Only objects are picked up by the anchor state.
    CMangaLayer* layer = ActiveLayer();
    if (!view || !layer || !layer->IsVector() || ViewTurned(view->Info()))
        return;
    layer->AddMove(delta.x, delta.y);
    view->UpdateLayout(true, false, Engine()->GetActiveLayerIndex());
    view->Redraw(window, true, false, false);
    ShowMoveText();
}

} // namespace kiln
