#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The text tool.
class CTextTool : public CInputTool {
public:
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
};

} // namespace kiln
