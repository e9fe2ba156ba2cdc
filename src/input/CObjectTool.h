#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The vector object tool and its vertex edits.
class CObjectTool : public CInputTool {
public:
    void Move(CMangaEvent& ev) override;
    TCursorId Cursor(const CMangaEvent& ev, TCursorId id) const override;
    TToolHint Hint(const CMangaEvent& ev, const CMangaLayer* layer) const override;
};

} // namespace kiln
