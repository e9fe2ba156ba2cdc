#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The text tool.
class CTextTool : public CInputTool {
public:
    TCursorId Cursor(const CMangaEvent& ev, TCursorId id) const override;
    TToolHint Hint(const CMangaEvent& ev, const CMangaLayer* layer) const override;
};

} // namespace kiln
