#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The ruler: a line dragged from the press with its length and angle.
class CRulerTool : public CInputTool {
public:
    void Move(CMangaEvent& ev) override;
    TCursorId Cursor(const CMangaEvent& ev, TCursorId id) const override;
};

} // namespace kiln
