// The gradation tool's cursor; its drag is the ruler's.
#include "input/CGradationTool.h"

#include "engine/CMangaLayer.h"
#include "input/CToolContext.h"
#include "toolstate/TMangaToolMode.h"

namespace kiln {

TCursorId CGradationTool::Cursor(const CToolContext& ev, TCursorId id) const
{
    if (ev.toolMode->IsGradation())
        return ev.ActiveLayer()->IsVector() ? kCursorForbidden : kCursorGradation;
    if (ev.toolMode->IsKind2Sub1())
        return kCursorForbidden;
    return id;
}

} // namespace kiln
