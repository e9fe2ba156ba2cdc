#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The selection tools: boxes, ellipse, polygon and lasso, the magic wand,
// the colour range, the selection pen and eraser; a plain press on the
// selection drags it.
class CSelectionTool : public CInputTool {
public:
    RefreshFlags Press(CMangaEvent& ev, const TToolPress& p) override;
    void Move(CMangaEvent& ev) override;
    RefreshFlags Release(CMangaEvent& ev, const TToolRelease& r) override;
    RefreshFlags DoubleClick(CMangaEvent& ev) override;
    TCursorId Cursor(const CMangaEvent& ev, TCursorId id) const override;
    TToolHint Hint(const CMangaEvent& ev, const CMangaLayer* layer) const override;
    void Reset() override;

    // The selection is being dragged from the press.
    bool moveDrag = false;
};

} // namespace kiln
