#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The selection tools: boxes, ellipse, polygon and lasso, the magic wand,
// the colour range, the selection pen and eraser; a plain press on the
// selection drags it.
class CSelectionTool : public CInputTool {
public:
    TChange Press(CToolContext& ev, const TToolPress& p) override;
    TDragBoxShape BoxShape(const CToolContext& ev) const override;
    void Move(CToolContext& ev) override;
    TChange Release(CToolContext& ev, const TToolRelease& r) override;
    TChange DoubleClick(CToolContext& ev) override;
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
    void Reset() override;
    // The polygon is clicked in; its commit (the lasso's too) selects
    // inside the points.
    TToolTraits Traits(const CToolContext& ev) const override;
    void CommitClickPoints(CToolContext& ev) override;
    bool DragsSelection() const override { return moveDrag; }
    void EndDrag() override { moveDrag = false; }

    // The selection is being dragged from the press.
    bool moveDrag = false;
};

} // namespace kiln
