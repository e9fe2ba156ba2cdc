// The object tool's press: a vertex inserted on the edge under the pointer,
// the vertex, gradient, deform and width drags begun with their undo steps,
// a vertex removed; the text object under the pointer.
#include "input/CVectorTools.h"

#include "commands/EditRefreshVector.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "input/CMangaKeyState.h"
#include "input/CToolContext.h"
#include "platform/KeyState.h"
#include "toolstate/TMangaToolMode.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

// The answer can be null, so PressAnchors tests it before it touches a point.
CMangaVector* CurrentObject(CMangaLayer& layer)
{
    return layer.vectors.objects.Get(layer.vectors.objects.GetCurrentIndex());
}

// PressAnchors answers an empty change on each path, so the redraws it needs are asked for here.
void Relayout(CToolContext& event)
{
    event.view->UpdateLayout(true, false, -1);
    event.view->Redraw(event.window, true, false, false);
}

// Whether a vertex can go in after point `after` of the object: on an edge
// the object has (a closed outline's last edge runs back to point 0).
bool CanInsertAfter(const CMangaVector& object, int32_t after)
{
    // A negative index has to go before the casts below: size_t(-1) + 1 wraps to 0 and would pass
    // for an edge.
    if (after < 0)
        return false;
    const TMangaVectorKind kind = object.prop.kind;
    // An open line of 4 points has edges after points 0, 1 and 2; a closed outline of 4 has one
    // more after point 3. Strokes are open as well, but keep their points in strokePoints.
    if (kind == TMangaVectorKind::Line)
        return size_t(after) + 1 < object.points.size();
    if (kind == TMangaVectorKind::Poly || kind == TMangaVectorKind::Frame)
        return size_t(after) < object.points.size();
    if (object.prop.IsStroke())
        return size_t(after) + 1 < object.strokePoints.size();
    return false;
}

// Relies on CanInsertAfter having passed: a stroke reads the point at next, while a closed outline
// may have next equal to its size, which insert takes as the end.
void InsertVertex(CMangaVector& object, int32_t after, const CVector2<double>& at)
{
    const size_t next = size_t(after) + 1;
    if (object.prop.IsStroke()) {
        // The new point takes the mean pressure of its neighbours.
        const double pressure = (object.strokePoints[size_t(after)].pressure + object.strokePoints[next].pressure) / 2;
        object.strokePoints.insert(object.strokePoints.begin() + std::ptrdiff_t(next), { at.x, at.y, pressure });
    } else {
        // After the last point is the closing edge: the point goes on the end.
        object.points.insert(object.points.begin() + std::ptrdiff_t(next), at);
    }
}

// How many points the object keeps at least, so that it stays a line or
// an outline.
size_t MinimumPoints(const CMangaVector& object)
{
    // The caller compares this with the count before a removal: a line of 3 points can drop to 2
    // and an outline of 4 to 3, but no lower.
    return object.prop.IsStroke() || object.prop.kind == TMangaVectorKind::Line ? 3 : 4;
}

} // namespace

// Takes one press through a chain of tests. A hit on an edge in an adding mode is dealt with first
// and ends the press. Otherwise the anchor hit is matched to the current object, and the tool mode
// and keys decide between a move, a removal, a deform and a width drag. Drags only begin here, as
// flags and start values in event.anchor, and each undo step is pushed before a point changes.
TChange CVectorTools::PressAnchors(CToolContext& event, bool canEdit)
{
    CMangaEngine* document = event.Engine();
    CMangaLayer* layer = event.ActiveLayer();
    if (!document || !layer || !layer->IsVector() || !event.view || !event.toolMode || !event.undo || !canEdit)
        return {};
    CAnchorInfo& anchor = event.anchor;
    const TMangaToolMode& tool = *event.toolMode;
    const CMangaKeyState& keys = event.KeyState();
    const bool objectTool = tool.kind == TMangaToolMode::kObject;
    const bool turned = event.view->Info().IsTransformed();
    const int32_t layerIndex = document->GetActiveLayerIndex();
    CMangaUndo& undo = *event.undo;

    const bool addVertex = tool.IsPathAddVertex() || (objectTool && keys.IsShiftOnly() && !turned);
    if (addVertex && anchor.overSegment) {
        CMangaVector* object = CurrentObject(*layer);
        if (object && CanInsertAfter(*object, anchor.insertAfter)) {
            undo.PushVectorEdit(*object, layerIndex, layer->vectors.objects.GetCurrentIndex(), "Anchor (Add)");
            InsertVertex(*object, anchor.insertAfter, anchor.insertPoint);
            anchor.undoPushed = true;
        }
        // With overVertex cleared the test below returns, so a press on an edge neither drags nor
        // removes a vertex, even when none could be inserted.
        anchor.overSegment = anchor.overVertex = false;
        Relayout(event);
    }

    // The point edits work on the current object of the active layer, the
    // one the hover test found the point on.
    if (!anchor.overVertex || turned || anchor.layerIndex != layerIndex
        || layer->vectors.objects.GetCurrentIndex() != anchor.objectIndex)
        return {};
    CMangaVector* object = layer->vectors.objects.Get(anchor.objectIndex);
    if (!object)
        return {};
    const int32_t index = anchor.vertexIndex;
    const bool isStroke = object->prop.IsStroke();
    // The sign is tested before the cast, and the size is taken from the list this kind of object
    // uses; the point edits below index on the strength of this test.
    const bool onPoint = anchor.hitKind == 0 && index >= 0
        && size_t(index) < (isStroke ? object->strokePoints.size() : object->points.size());
    const auto push = [&](const char* caption) {
        undo.PushVectorEdit(*object, layerIndex, anchor.objectIndex, caption);
        anchor.undoPushed = true;
    };

    if (tool.IsPathVertex() && event.IsModifierOnly()) {
        if (anchor.hitKind == 0) {
            const bool box = object->prop.IsBoxOrScene();
            // For a box the index names a handle and not a point, so it is held against
            // HandleCount() instead.
            if (box ? index >= 0 && index < CMangaVector::HandleCount() : onPoint) {
                anchor.draggingVertex = true;
                if (box) {
                    anchor.boxX0 = object->rect.x;
                    anchor.boxY0 = object->rect.y;
                    anchor.boxX1 = double(object->rect.x) + object->rect.width;
                    anchor.boxY1 = double(object->rect.y) + object->rect.height;
                } else if (object->prop.HasPointList()) {
                    anchor.vertexStartX = TruncCoord(object->points[size_t(index)].x);
                    anchor.vertexStartY = TruncCoord(object->points[size_t(index)].y);
                }
                event.view->pointEdit = true;
                event.view->editedPoint = index;
                Relayout(event);
                push(box ? "Anchor (Rect)" : "Anchor (Move)");
            }
        } else if (object->filler.layers.InRange(index)) {
            // With another hitKind the index counts filler layers, so the step is pushed as a
            // filler edit and not through push.
            anchor.draggingVertex = true;
            undo.PushFillerEdit(*object, layerIndex, anchor.objectIndex, "Anchor (Gradation)");
            anchor.undoPushed = true;
        }
    }

    const bool deleting = tool.IsPathDeleteVertex() || (objectTool && keys.IsCtrlOnly());
    if (deleting && onPoint && object->prop.HasAnchors()) {
        const size_t count = isStroke ? object->strokePoints.size() : object->points.size();
        if (count >= MinimumPoints(*object)) {
            // The step is pushed while the object still has the point.
            push("Remove Vertex");
            if (isStroke)
                object->strokePoints.erase(object->strokePoints.begin() + index);
            else
                object->points.erase(object->points.begin() + index);
            // The point is gone: a drag must not take its neighbour along.
            anchor.draggingVertex = false;
            Relayout(event);
        }
    }

    if (tool.IsPathDeform() && onPoint && (isStroke || object->prop.kind == TMangaVectorKind::Line)) {
        anchor.deforming = true;
        push(isStroke ? "Transform (Stroke)" : "Transform (Line)");
        // A deform needs the whole outline as it was at the press. For a stroke only x and y are
        // copied, without the pressures.
        anchor.startPoints.clear();
        if (isStroke) {
            for (const CStrokePoint& p : object->strokePoints)
                anchor.startPoints.push_back({ p.x, p.y });
        } else {
            anchor.startPoints = object->points;
        }
    }

    // Ctrl+Alt starts this whatever the tool mode, but only on a stroke, whose points carry a
    // pressure.
    if ((tool.IsPathWidth() || keys.IsCtrlAltOnly()) && onPoint && isStroke) {
        anchor.widthDrag = true;
        push("Stroke Width");
    }
    return {};
}

bool CVectorTools::TextObjectAt(const CToolContext& event, int32_t x, int32_t y, int32_t& index) const
{
    const CMangaLayer* layer = event.ActiveLayer();
    if (!layer || !layer->IsVector())
        return false;
    // The search starts at index 0 and stops at the first hit: where texts 2 and 5 overlap, 2 is
    // answered. Without a hit, index keeps its old value.
    for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i) {
        const CMangaVector& object = *layer->vectors.objects.Get(i);
        if (object.prop.visible && object.prop.kind == TMangaVectorKind::Text && object.GetBounds().Contains(x, y)) {
            index = i;
            return true;
        }
    }
    return false;
}

void CVectorTools::SelectOnly(CToolContext& event, int32_t index)
{
    if (CMangaLayer* layer = event.ActiveLayer(); layer && layer->IsVector())
        layer->vectors.SetActive(index);
}

void CVectorTools::SnapPoint(const CToolContext& event, double& x, double& y)
{
    const CMangaEngine* document = event.Engine();
    const TMangaGrid* grid = document && document->system ? &document->system->grid : nullptr;
    // The point is passed both as input and as result, so the caller's x and y are snapped in
    // place. Without a document the grid is null and the dpi 0.
    CMangaAlign::SnapPoint(&event.Guide(), grid, document ? document->GetDPI() : 0, x, y, x, y);
}

void CVectorTools::RefreshVectorLayer(CToolContext& event)
{
    CMangaLayer* layer = event.ActiveLayer();
    if (layer && layer->IsVector())
        EditRefreshVectorLayer(event, *layer, CurrentObject(*layer));
}

} // namespace kiln
