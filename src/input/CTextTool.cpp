// The text tool: it places a text on a vector layer or picks the one under
// the pointer and moves it.
#include "input/CTextTool.h"

#include "engine/CMangaLayer.h"
#include "input/CToolContext.h"
#include "input/ToolChange.h"
#include "platform/KeyState.h"
#include "toolstate/TMangaToolMode.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

bool CTextTool::TextUnderPointer(const CToolContext& ev, int32_t& index) const
{
    // The keys are read through IsKeyDown at the moment of the call, not from the context's own
    // key state.
    if (!ev.toolMode || !ev.toolMode->IsTextTool() || IsKeyDown(VK_SPACE) || IsKeyDown(VK_NONCONVERT))
        return false;
    const CMangaLayer* layer = ev.ActiveLayer();
    if (!layer || layer->prop.locked)
        return false;
    return vectors.TextObjectAt(ev, TruncCoord(ev.cursorDoc.x), TruncCoord(ev.cursorDoc.y), index);
}

TChange CTextTool::Press(CToolContext& ev, const TToolPress& p)
{
    // The object tool's steps run first, so the text picked below has the last word on the
    // selection; both sets of change flags are joined.
    TChange flags = CObjectTool::Press(ev, p);
    // The index is used only when the test answers true, so -1 never reaches SelectOnly.
    if (int32_t index = -1; TextUnderPointer(ev, index)) {
        vectors.SelectOnly(ev, index);
        flags |= RedrawChange();
        flags |= ActiveLayerObjects(ev.Engine());
        ev.anchor.movingObject = true;
    }
    return flags;
}

TCursorId CTextTool::Cursor(const CToolContext& ev, TCursorId) const
{
    TCursorId id = kCursorText;
    // Where no text could start, a transformed view forbids the press and a plain one offers the
    // move.
    if (!ev.CanPlaceText(TruncCoord(ev.cursorDoc.x), TruncCoord(ev.cursorDoc.y)))
        id = ev.view->Info().IsTransformed() ? kCursorForbidden : kCursorMove;
    // Texts live on vector layers only.
    return ev.ActiveLayer()->IsVector() ? id : kCursorForbidden;
}

TToolHint CTextTool::Hint(const CToolContext&, const CMangaLayer* layer) const
{
    TToolHint hint;
    // A null layer keeps the default hint.
    if (layer && !layer->IsVector())
        hint.base = 138;
    return hint;
}

} // namespace kiln
