#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The vector object tool and its vertex edits.
class CObjectTool : public CInputTool {
public:
    void Move(CToolContext& ev) override;
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
};

} // namespace kiln
