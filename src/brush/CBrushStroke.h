#pragma once
#include "brush/CStroke.h"

namespace kiln {

class CBrushInfo;

// A stroke that knows the brush it is drawn with. The brush is not owned:
// the tool settings' live stroke points at their current brush, and the
// preview and script readers point at brushes on their own stack.
class CBrushStroke : public CStroke {
public:
    CBrushInfo* brush = nullptr;

    void SetBrushInfo(CBrushInfo* b) { brush = b; }
    CBrushInfo* GetBrushInfo() const { return brush; }
};

} // namespace kiln
