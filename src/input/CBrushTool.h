#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The brush, dot pen and eraser: strokes.
class CBrushTool : public CInputTool {
public:
    RefreshFlags PressStroke(CMangaEvent& ev, const TToolPress& p) override;
    void Move(CMangaEvent& ev) override;
    bool StrokeCursor(const CMangaEvent& ev, TCursorId& id) const override;
    TToolHint Hint(const CMangaEvent& ev, const CMangaLayer* layer) const override;
};

} // namespace kiln
