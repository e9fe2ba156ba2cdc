// The ruler and the gradation's drag: a line from the press, with its
// ends, length and angle in the status bar.
#include "input/CRulerTool.h"

#include "engine/CMangaLayer.h"
#include "input/CMangaEvent.h"
#include "input/TMangaToolMode.h"

namespace kiln {

void CRulerTool::Move(CMangaEvent& ev)
{
    const TMangaToolMode& tool = *ev.toolMode;
    if ((tool.IsGradation() || tool.IsRuler()) && Dragging(ev)) {
        ev.DrawLineBand();
        ev.ShowRulerText();
    }
}

TCursorId CRulerTool::Cursor(const CMangaEvent&, TCursorId) const
{
    return kCursorRuler;
}

} // namespace kiln
