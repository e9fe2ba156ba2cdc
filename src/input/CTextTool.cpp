// The text tool: it places a text on a vector layer or picks the one under
// the pointer (the pick runs in the press's object step).
#include "input/CTextTool.h"

#include "engine/CMangaLayer.h"
#include "input/CToolContext.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

TCursorId CTextTool::Cursor(const CToolContext& ev, TCursorId) const
{
    TCursorId id = kCursorText;
    if (!ev.CanPlaceText(TruncCoord(ev.cursorDoc.x), TruncCoord(ev.cursorDoc.y)))
        id = ev.view->Info().IsTransformed() ? kCursorForbidden : kCursorMove;
    // Texts live on vector layers only.
    return ev.ActiveLayer()->IsVector() ? id : kCursorForbidden;
}

TToolHint CTextTool::Hint(const CToolContext&, const CMangaLayer* layer) const
{
    TToolHint hint;
    if (layer && !layer->IsVector())
        hint.base = 138;
    return hint;
}

} // namespace kiln
