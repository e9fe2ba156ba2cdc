// The object tool: it chooses vector objects by a box, moves them, and
// reshapes them by their handles and points (the press's edits run through
// the vector tools). The hover test finds what lies under the pointer; the
// drags follow it; the release commits what they did.
#include "input/CObjectTool.h"

#include <algorithm>
#include <cmath>

#include "commands/EditMove.h"
#include "commands/EditSelectVectorsInRect.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "geometry/NearestPoint.h"
#include "input/AnchorDrag.h"
#include "input/CMangaKeyState.h"
#include "input/CToolContext.h"
#include "input/ToolChange.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "toolstate/TMangaToolMode.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

using Point = CVector2<double>;

// Window pixels, used for the edge test. Points go through IsNearScreenPoint, which applies its
// own radius.
constexpr double kHitRadius = 7.0;
constexpr double kNothingNear = 99999999.0;
// Pressure per window pixel of a sideways pressure drag.
constexpr double kPressurePerPixel = 0.01;

Point Truncated(const Point& p)
{
    return { double(TruncCoord(p.x)), double(TruncCoord(p.y)) };
}

bool ViewTurned(const CMangaViewInfo& info)
{
    return info.Rotation() != 0.0 || info.IsMirrored();
}

// The object tool's box, when it chose objects rather than edited one: the
// objects it holds become chosen (Shift adds, Ctrl toggles). A turned or
// mirrored view shows no box to choose by.
TChange SelectObjectsInBox(CToolContext& ev, const TToolRelease& r)
{
    const CMangaViewInfo& info = ev.view->Info();
    if (!ev.toolMode || ev.toolMode->kind != TMangaToolMode::kObject || info.Rotation() != 0.0 || info.IsMirrored())
        return {};
    if (!r.maySelect || r.guidePointDrag || !ev.IsModifierOnly() || !ev.ShapeToolUsable())
        return {};
    // A press that took hold of a handle or object, or that already recorded an undo step, was an
    // edit, so its release must not also change the selection.
    if (ev.anchor.IsDragging() || ev.anchor.undoPushed)
        return {};
    const WaitCursorScope wait;
    const double px = TruncCoord(ev.pressDoc.x);
    const double py = TruncCoord(ev.pressDoc.y);
    // The size is measured from the truncated corner, not from the raw press point, so corner and
    // size describe the same box. It keeps its sign: a drag to the left or upwards gives a
    // negative value.
    const double dx = TruncCoord(ev.cursorDoc.x - px);
    const double dy = TruncCoord(ev.cursorDoc.y - py);
    const CMangaKeyState& keys = ev.KeyState();
    const int mode = keys.IsShiftOnly() ? 1 : keys.IsCtrlOnly() ? 2 : 0;
    // The command takes its box in unrotated screen coordinates, so the corner is converted and
    // the size multiplied by the zoom. A press at x 100 released at 70 gives -30, which at zoom 2
    // is passed as -60.
    const DPoint corner = info.DocToScreenUnrotated(px, py);
    const double zoom = info.Zoom();
    ev.Run(&EditSelectVectorsInRect, TruncCoord(corner.x), TruncCoord(corner.y), TruncCoord(dx * zoom),
        TruncCoord(dy * zoom), mode);
    ev.view->Redraw(ev.window, true, false, false);
    return ActiveLayerObjects(ev.Engine());
}

// The comparison is exact, with no tolerance. The four-iterator form of std::equal also compares
// the lengths, so an object that gained or lost a point counts as changed.
bool SameGeometry(const CMangaVector& a, const CMangaVector& b)
{
    const auto samePoint = [](const auto& p, const auto& q) { return p.x == q.x && p.y == q.y; };
    const auto sameStroke = [](const CStrokePoint& p, const CStrokePoint& q) {
        return p.x == q.x && p.y == q.y && p.pressure == q.pressure;
    };
    return a.rect == b.rect && std::equal(a.points.begin(), a.points.end(), b.points.begin(), b.points.end(), samePoint)
        && std::equal(
            a.strokePoints.begin(), a.strokePoints.end(), b.strokePoints.begin(), b.strokePoints.end(), sameStroke);
}

// The press on a handle records the object before the drag that may
// follow; a click that moved nothing takes that step back.
void WithdrawUnmovedAnchorStep(CToolContext& ev)
{
    const CAnchorInfo& anchor = ev.anchor;
    if (!anchor.draggingVertex || !anchor.undoPushed || !ev.undo)
        return;
    // The step is only looked at here and stays on the stack unless every check below passes. Its
    // number1 is used as the layer index and its number2 as the object index.
    const TUndoData* step = ev.undo->PeekUndo();
    const CMangaEngine* document = ev.Engine();
    const CMangaLayer* layer = step && document ? document->GetLayer(step->number1) : nullptr;
    // The newest step may be of another kind or point to a layer that no longer fits. In those
    // cases it is not the press's record and must stay.
    if (!step || step->kind != TUndoKind::UndoVectorEdit || !step->vectorCopy || !layer || !layer->IsVector())
        return;
    const CMangaVector* object = layer->vectors.objects.Get(step->number2);
    if (object && SameGeometry(*object, *step->vectorCopy))
        ev.undo->WithdrawNewest();
}

} // namespace

// What the press takes hold of was decided by the last hit test, which left overObject in the
// anchor. A hit test therefore has to run at the pointer's position before the press.
TChange CObjectTool::Press(CToolContext& ev, const TToolPress& p)
{
    // The body of an object under the pointer starts its drag.
    if (p.canEdit && ev.anchor.overObject && !IsKeyDown(VK_SPACE))
        ev.anchor.movingObject = true;
    return vectors.PressAnchors(ev, p.canEdit);
}

void CObjectTool::Hover(CToolContext& ev, int32_t x, int32_t y)
{
    // A running reshape keeps what its press hit.
    const CAnchorInfo& anchor = ev.anchor;
    // Testing again would replace the vertex and object indices that DragAnchor reads, and the
    // drag would jump to another point. An object move is not held back here because it depends on
    // movingObject, which the test does not touch.
    if (!(anchor.draggingVertex || anchor.deforming || anchor.widthDrag))
        HitTestHandles(ev, x, y, ev.anchor);
}

void CObjectTool::Follow(CToolContext& ev, const TToolDrag& d)
{
    // The two x values serve the width drag, which works by steps. The other reshapes read the
    // pointer position from the context.
    DragAnchor(ev, d.x, d.previousX);
    if (ev.buttonHeld && ev.anchor.movingObject)
        DragObject(ev, d.docDelta);
}

TChange CObjectTool::Release(CToolContext& ev, const TToolRelease& r)
{
    // Choosing comes first because it reads the anchor state left by the press to tell a selection
    // box from an edit.
    TChange flags = SelectObjectsInBox(ev, r);
    // The drags end: a reshaped object brings its layer up to date, a moved
    // one is committed; the hover is tested again once the handler dropped
    // the press, so the cursor fits the new geometry.
    const CAnchorInfo& anchor = ev.anchor;
    const CMangaLayer* layer = ev.ActiveLayer();
    // This has to run before the move command below, which records a step of its own: only the
    // newest step is examined, and the press's step would then lie beneath it.
    WithdrawUnmovedAnchorStep(ev);
    if (anchor.draggingVertex || anchor.deforming || anchor.widthDrag) {
        const bool hasObject = layer && layer->IsVector() && layer->vectors.objects.GetCount() > 0;
        if (hasObject)
            vectors.RefreshVectorLayer(ev);
        if (hasObject) {
            // Point editing is switched off before the layout and redraw, so both already see the
            // finished object.
            ev.view->pointEdit = false;
            ev.view->editedPoint = -1;
            ev.view->UpdateLayout(true, false, -1);
            ev.view->Redraw(ev.window, true, false, false);
            flags |= ActiveLayerDrawn(ev.Engine(), true);
        }
        // The test is not run here because the handler resets the anchor after this call and would
        // wipe its result. The flag carries the request over to Released.
        hoverAgain = true;
    }
    if (anchor.movingObject) {
        const WaitCursorScope wait;
        // During the drag DragObject only added to the layer's move; this command turns the sum
        // into the objects' new place.
        flags |= ev.Run(&EditMoveAndResetOffsets, true);
        hoverAgain = true;
    }
    return flags;
}

// The handler calls this after resetting the anchor, so the result of the test survives. The flag
// is cleared in either case, and a release that changed nothing does no second test.
void CObjectTool::Released(CToolContext& ev, int32_t x, int32_t y)
{
    if (hoverAgain)
        HitTestHandles(ev, x, y, ev.anchor);
    hoverAgain = false;
}

void CObjectTool::Move(CToolContext& ev)
{
    // A turned or mirrored view cannot show the box axis-aligned.
    const CMangaViewInfo& info = ev.view->Info();
    const bool viewTurned = info.Rotation() != 0.0 || info.IsMirrored();
    // The band is drawn only when the press took hold of no handle; otherwise a selection box
    // would appear over the reshape.
    if (!ev.anchor.IsDragging() && !viewTurned)
        MoveDragShape(ev, true, false, false);
}

// The active layer and the tool mode are used without a null test, so the caller must have both.
// Without a current object the cursor stays kCursorPath, unless the view is transformed.
TCursorId CObjectTool::Cursor(const CToolContext& ev, TCursorId) const
{
    const CMangaLayer& layer = *ev.ActiveLayer();
    if (!layer.IsVector())
        return kCursorForbidden;
    const TMangaToolMode& tool = *ev.toolMode;
    const CMangaKeyState& keys = ev.KeyState();
    const CAnchorInfo& anchor = ev.anchor;
    TCursorId id = kCursorPath;
    if (const CMangaVector* object = layer.vectors.objects.Get(layer.vectors.objects.GetCurrentIndex())) {
        const TMangaVectorKind k = object->prop.kind;
        const bool box = object->prop.IsBoxBased();
        const bool strokeObject = object->prop.IsStroke();
        if (anchor.overSegment) {
            if (tool.IsPathAddVertex() || keys.IsShiftOnly())
                id = kCursorPathAddVertex;
            if (box)
                id = kCursorForbidden;
        } else if (anchor.overVertex) {
            // The tests below run in order and the last one that matches wins. In width mode on a
            // stroke the cursor is first kCursorPathWidth, but with Ctrl alone held it ends as
            // kCursorPathDeleteVertex.
            id = kCursorPathVertex;
            if (tool.IsPathDeleteVertex())
                id = object->prop.HasAnchors() ? kCursorPathDeleteVertex : kCursorForbidden;
            if (tool.IsPathDeform())
                id = (strokeObject || k == TMangaVectorKind::Line) ? kCursorPathVertex : kCursorForbidden;
            if (tool.IsPathWidth())
                id = strokeObject ? kCursorPathWidth : kCursorForbidden;
            if (keys.IsCtrlOnly())
                id = box ? kCursorForbidden : kCursorPathDeleteVertex;
            if (keys.IsCtrlAltOnly() && strokeObject)
                id = kCursorPathWidth;
            if (box
                && (tool.IsPathAddVertex() || tool.IsPathDeleteVertex() || tool.IsPathDeform() || tool.IsPathWidth()))
                id = kCursorForbidden;
            if (k == TMangaVectorKind::Text || k == TMangaVectorKind::Image)
                id = kCursorForbidden;
        } else if (anchor.overObject) {
            id = kCursorMove;
        } else if (keys.IsShiftOnly()) {
            id = kCursorPathAdd;
        } else if (keys.IsCtrlOnly()) {
            id = kCursorPathSubtract;
        }
    }
    // A transformed view overrides whatever was chosen above, as drags of points and objects are
    // refused there.
    return ev.view->Info().IsTransformed() ? kCursorForbidden : id;
}

// The layer may be null or hold no vectors; base then keeps its default. The overKeys hint depends
// on the view alone and is set even without an object.
TToolHint CObjectTool::Hint(const CToolContext& ev, const CMangaLayer* layer) const
{
    TToolHint hint;
    const TMangaToolMode& tool = *ev.toolMode;
    const CMangaVector* object
        = layer && layer->IsVector() ? layer->vectors.objects.Get(layer->vectors.objects.GetCurrentIndex()) : nullptr;
    if (object) {
        const TMangaVectorKind k = object->prop.kind;
        const bool anchors = object->prop.HasAnchors();
        if (tool.IsPathVertex() && anchors)
            hint.base = 147;
        if (tool.IsPathAddVertex() && anchors)
            hint.base = 148;
        if (tool.IsPathDeleteVertex() && anchors)
            hint.base = 149;
        if (tool.IsPathDeform() && (object->prop.IsStroke() || k == TMangaVectorKind::Line))
            hint.base = 150;
        if (tool.IsPathWidth() && object->prop.IsStroke())
            hint.base = 151;
    }
    // A turned or mirrored view cannot show the objects' boxes.
    if (ev.view->Info().IsTransformed())
        hint.overKeys = 152;
    return hint;
}

// Finds the nearest point among the chosen visible objects, or failing that an edge of the current
// one. The return value speaks for points only: a hit on an edge alone sets overSegment and still
// returns false. Index fields not reset here keep old values, so read them only when the matching
// flag is set.
bool CObjectTool::HitTestHandles(const CToolContext& ev, int32_t x, int32_t y, CAnchorInfo& hit) const
{
    hit.overVertex = hit.overSegment = hit.overObject = false;
    hit.layerIndex = hit.objectIndex = -1;
    const CMangaEngine* engine = ev.Engine();
    const CMangaLayer* layer = ev.ActiveLayer();
    if (!ev.view || !layer || !layer->IsVector())
        return false;
    const int32_t active = engine->GetActiveLayerIndex();
    const auto& list = layer->vectors;
    const int32_t current = list.objects.GetCurrentIndex();
    // One best distance is shared by all objects and all kinds of points, so a gradient end and a
    // corner compete on equal terms.
    double best = kNothingNear;
    bool found = false;
    // A candidate counts only when strictly nearer than the best so far, so
    // on a tie the earlier one stays.
    const auto nearer = [&](double cx, double cy) {
        double distance = 0.0;
        if (!ev.IsNearScreenPoint(x, y, cx, cy, distance) || distance >= best)
            return false;
        best = distance;
        found = true;
        return true;
    };
    // The points are converted to the screen first, so that the radius is in pixels at every zoom.
    // The nearest place on the edge is then converted back, because a new point is inserted in
    // document space.
    const auto edgeOf = [&](const PointList& docPoints, bool closed) {
        PointList screen;
        screen.reserve(docPoints.size());
        for (const Point& p : docPoints) {
            const DPoint s = ev.view->DocToScreen(p.x, p.y);
            screen.push_back({ s.x, s.y });
        }
        int edge = -1;
        double footX = 0.0, footY = 0.0;
        const double distance = PolylineNearestEdge(screen, closed, x, y, &edge, &footX, &footY);
        // With no edge found, or one 7 or more pixels away, the hit is left as it was.
        if (edge < 0 || distance >= kHitRadius)
            return;
        hit.overSegment = true;
        hit.insertAfter = edge;
        const DPoint doc = ev.view->ScreenToDoc(footX, footY);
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
                    // Kind 1 marks a gradient end. The last number is then the index of the fill
                    // layer, which DragAnchor reads from vertexIndex, and fillerHandle tells which
                    // end was hit.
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
            // Edges count for the current object alone, since that is where a point would be
            // inserted. Every kind but Line is closed: four points give four edges, while a Line
            // of four points has three.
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
            // A stroke is an open path, so there is no edge from its last point back to its first.
            if (i == current)
                edgeOf(path, false);
        }
    }
    // A point wins over an edge; several chosen objects only move together.
    if (found)
        hit.overSegment = false;
    // With more than one object chosen, a hit on any point turns into a hit on the whole, so the
    // press starts a move and not a reshape.
    if (found && list.CountSelected() > 1) {
        hit.overVertex = false;
        hit.overObject = true;
    }
    return found;
}

// Applies the running reshape to the live object and redraws only after a change. The press must
// have set one of the three drag flags and stored the layer and object indices. It returns false
// without touching the object when another layer has become active since then.
bool CObjectTool::DragAnchor(CToolContext& ev, int32_t x, int32_t previousX)
{
    if (!ev.view || !(ev.anchor.draggingVertex || ev.anchor.deforming || ev.anchor.widthDrag))
        return false;
    CMangaEngine* engine = ev.Engine();
    CMangaLayer* layer = ev.ActiveLayer();
    if (ViewTurned(ev.view->Info()) || !layer || !layer->IsVector()
        || ev.anchor.layerIndex != engine->GetActiveLayerIndex())
        return false;
    CMangaVector* object = layer->vectors.objects.Get(ev.anchor.objectIndex);
    if (!object)
        return false;
    const Point p = ev.cursorSnapDoc;
    // A point on a snap guide follows the snapped pointer, else the pointer.
    const Point free = ev.Guide().GetGuide() != 0 ? p : ev.cursorDoc;
    // An index of -1 would become a huge number as size_t, so it is raised to 0 first. The upper
    // end is checked against the point count in each branch that uses it.
    const size_t index = size_t(std::max(ev.anchor.vertexIndex, 0));
    bool changed = false;
    if (ev.anchor.draggingVertex && ev.IsModifierOnly()) {
        const bool shift = ev.KeyState().IsShiftOnly();
        const Point delta = DominantDelta(ev.pressSnapDoc, p);
        if (ev.anchor.hitKind == 1) {
            CFillerInfo* fill = object->filler.layers.Get(ev.anchor.vertexIndex);
            if (fill) {
                const Point at = Truncated(p);
                (ev.anchor.fillerHandle == 0 ? fill->gradient.x0 : fill->gradient.x1) = at.x;
                (ev.anchor.fillerHandle == 0 ? fill->gradient.y0 : fill->gradient.y1) = at.y;
                changed = true;
            }
        } else if (object->prop.IsBoxOrScene()) {
            // The box is rebuilt on every move from the corners saved at the press, not from the
            // current rect, so rounding and earlier moves do not add up.
            const double saved[4] = { ev.anchor.boxX0, ev.anchor.boxY0, ev.anchor.boxX1, ev.anchor.boxY1 };
            object->rect = HandleDragBox(saved, ev.anchor.vertexIndex, p, delta, shift);
            changed = true;
        } else if (object->prop.HasPointList() && index < object->points.size()) {
            // With Shift the point is its start plus the delta since the press. A start of 40 and
            // a delta of 12 give 52, however many moves led there.
            object->points[index]
                = shift ? Point { ev.anchor.vertexStartX + delta.x, ev.anchor.vertexStartY + delta.y } : Truncated(p);
            changed = true;
        } else if (object->prop.IsStroke() && index < object->strokePoints.size()) {
            // Stroke points follow the pointer directly, and Shift does not constrain them. Their
            // pressure is left as it was.
            const Point at = Truncated(free);
            object->strokePoints[index].x = at.x;
            object->strokePoints[index].y = at.y;
            changed = true;
        }
    }
    if (ev.anchor.deforming && ev.IsKeyboardIdle()) {
        std::vector<Point> moved;
        // The deformation starts from the points copied at the press each time, so it does not
        // build on its own result. The size checks below drop it if the object no longer has as
        // many points as that copy.
        DeformPoints(ev.anchor.startPoints, ev.anchor.vertexIndex, free, moved);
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
    if (ev.anchor.widthDrag && object->prop.IsStroke() && index < object->strokePoints.size()) {
        double& pressure = object->strokePoints[index].pressure;
        // Unlike the other drags this one adds up steps, so it needs the previous x. Moving 25
        // pixels to the right adds 0.25, and a pressure of 0.9 then stops at 1.0.
        pressure = std::clamp(pressure + kPressurePerPixel * (x - previousX), 0.0, 1.0);
        changed = true;
    }
    if (changed) {
        ev.view->UpdateLayout(true, false, engine->GetActiveLayerIndex());
        ev.view->Redraw(ev.window, true, false, false);
    }
    return changed;
}

void CObjectTool::DragObject(CToolContext& ev, const CVector2<double>& delta)
{
    // Only objects are picked up by the ev.anchor state.
    CMangaLayer* layer = ev.ActiveLayer();
    if (!ev.view || !layer || !layer->IsVector() || ViewTurned(ev.view->Info()))
        return;
    // The delta is one step since the last pointer move, so it is added to the layer's running
    // move. The objects' own points are not changed here; the release commits the sum.
    layer->AddMove(delta.x, delta.y);
    ev.view->UpdateLayout(true, false, ev.Engine()->GetActiveLayerIndex());
    ev.view->Redraw(ev.window, true, false, false);
    ev.ShowMoveText();
}

} // namespace kiln
