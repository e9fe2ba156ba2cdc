#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The brush, dot pen and eraser: strokes.
class CBrushTool : public CInputTool {
public:
    RefreshFlags PressStroke(CToolContext& ev, const TToolPress& p) override;
    void Move(CToolContext& ev) override;
    bool StrokeCursor(const CToolContext& ev, TCursorId& id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
};

} // namespace kiln
