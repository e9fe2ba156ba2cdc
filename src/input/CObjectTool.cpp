// The object tool: it selects vector objects by a box and edits their
// vertices (the edits run through the vector tools at the press's object
// step).
#include "input/CObjectTool.h"

#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "input/CMangaKeyState.h"
#include "input/CToolContext.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

void CObjectTool::Move(CToolContext& ev)
{
    // A turned or mirrored view cannot show the box axis-aligned.
    const CMangaViewInfo& info = ev.view->Info();
    const bool viewTurned = info.Rotation() != 0.0 || info.IsMirrored();
    if (!ev.anchor.IsDragging() && !viewTurned)
        MoveDragShape(ev, true, false);
}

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
    return ev.view->Info().IsTransformed() ? kCursorForbidden : id;
}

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

} // namespace kiln
