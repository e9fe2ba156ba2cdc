#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The shape fills (box, ellipse, polygon, line, frames) and the bucket.
class CFillTool : public CInputTool {
public:
    TChange Press(CToolContext& ev, const TToolPress& p) override;
    TDragBoxShape BoxShape(const CToolContext& ev) const override;
    void Move(CToolContext& ev) override;
    TChange Release(CToolContext& ev, const TToolRelease& r) override;
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
    // The box, ellipse and box frame need an upright box; the polygon, line
    // and frame are clicked in and filled with the foreground colour.
    TToolTraits Traits(const CToolContext& ev) const override;
    void CommitClickPoints(CToolContext& ev) override;
};

} // namespace kiln
