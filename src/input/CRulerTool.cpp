// The ruler and the gradation's drag: a line from the press, with its
// ends, length and angle in the status bar.
#include "input/CRulerTool.h"

#include "commands/EditGradation.h"
#include "engine/CMangaLayer.h"
#include "input/CToolContext.h"
#include "input/ToolChange.h"
#include "toolstate/TMangaToolMode.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"

namespace kiln {

void CRulerTool::Move(CToolContext& ev)
{
    const TMangaToolMode& tool = *ev.toolMode;
    if ((tool.IsGradation() || tool.IsRuler()) && Dragging(ev)) {
        ev.DrawLineBand();
        ev.ShowRulerText();
    }
}

TChange CRulerTool::Release(CToolContext& ev, const TToolRelease& r)
{
    const TMangaToolMode& tool = *ev.toolMode;
    if (tool.IsRuler() && ev.buttonHeld)
        ev.view->Redraw(ev.window, true, false, false);
    if (!tool.IsGradation() || !r.drawable || !r.mayEdit || !ev.buttonHeld || !ev.IsModifierOnly())
        return {};
    // The gradation runs long, with progress; the button counts as up.
    ev.buttonHeld = false;
    ev.Run(&EditGradation, TruncCoord(ev.pressSnapDoc.x), TruncCoord(ev.pressSnapDoc.y), TruncCoord(ev.cursorSnapDoc.x),
        TruncCoord(ev.cursorSnapDoc.y), GetProgressCallback());
    TChange change = ActiveLayerDrawn(ev.Engine(), true);
    change.relayout = true;
    return change;
}

TCursorId CRulerTool::Cursor(const CToolContext&, TCursorId) const
{
    return kCursorRuler;
}

} // namespace kiln
