#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The shape fills (box, ellipse, polygon, line, frames) and the bucket.
class CFillTool : public CInputTool {
public:
    RefreshFlags Press(CMangaEvent& ev, const TToolPress& p) override;
    void Move(CMangaEvent& ev) override;
    RefreshFlags Release(CMangaEvent& ev, const TToolRelease& r) override;
    TCursorId Cursor(const CMangaEvent& ev, TCursorId id) const override;
    TToolHint Hint(const CMangaEvent& ev, const CMangaLayer* layer) const override;
};

} // namespace kiln
