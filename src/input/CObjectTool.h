#pragma once
#include "input/CInputTool.h"
#include "input/CVectorTools.h"

namespace kiln {

struct CAnchorInfo;

// The vector object tool: choosing objects by a box, moving them, and the
// handle, point, deform and pressure drags that reshape them.
class CObjectTool : public CInputTool {
public:
    // A press on an object's body starts its move; the vertex edits.
    TChange Press(CToolContext& ev, const TToolPress& p) override;
    // The hover test, but while a reshape runs.
    void Hover(CToolContext& ev, int32_t x, int32_t y) override;
    // The running reshape and move drags.
    void Follow(CToolContext& ev, const TToolDrag& d) override;
    void Move(CToolContext& ev) override;
    // The box's choice, or the end of the drags: the reshaped object's
    // layer brought up to date, the moved one committed.
    TChange Release(CToolContext& ev, const TToolRelease& r) override;
    // After a drag the hover is tested again, so the cursor fits the new
    // geometry.
    void Released(CToolContext& ev, int32_t x, int32_t y) override;
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
    // Ctrl+Alt drags the line width.
    TToolTraits Traits(const CToolContext&) const override { return { .ownsCtrlAlt = true, .editsLayer = true }; }

    // The hover test at window point (x, y): the handle, point or fill
    // gradient point of a selected visible object of the active vector
    // layer nearest within 7 pixels (the earlier on a tie), or the edge of
    // the current object under the pointer. True for a handle or point;
    // with several objects chosen it becomes a move hit.
    bool HitTestHandles(const CToolContext& ev, int32_t x, int32_t y, CAnchorInfo& hit) const;
    // The anchor state's handle, deform and pressure drags at a move to
    // window x (from previousX), in a view neither turned nor mirrored;
    // true when the object changed (it is relaid and redrawn).
    bool DragAnchor(CToolContext& ev, int32_t x, int32_t previousX);

    // The vertex edits of the press and the object lookups.
    CVectorTools vectors;

private:
    // The anchor state's object move: the active layer's pending move
    // grows by the document delta.
    void DragObject(CToolContext& ev, const CVector2<double>& delta);

    bool hoverAgain = false;
};

} // namespace kiln
