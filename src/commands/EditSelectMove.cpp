#include "commands/EditSelectMove.h"

#include <algorithm>

#include "commands/CEditFrame.h"
#include "commands/EditSelect.h"
#include "commands/TEditContext.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "image/TBltInfo8.h"
#include "platform/Cursor.h"
#include "view/CMangaView.h"

namespace kiln {

void MoveSelectionMask(CMangaEngine& document, CMangaSelect& s, int32_t dx, int32_t dy)
{
    CImageTile8& mask = s.mask;
    const int32_t width = mask.Width(), height = mask.Height();
    // Past a whole canvas everything is off it; the clamp keeps the blit's
    // arithmetic inside 32 bits.
    dx = std::clamp(dx, -width, width);
    dy = std::clamp(dy, -height, height);
    CImageTile8 copy;
    copy.Swap(mask);
    mask.Resize(width, height);
    TBltInfo8 info;
    info.op = BltOp::Or;
    info.opacity = 255;
    mask.Blt(info, dx, dy, copy, 0, 0, width, height);
    mask.FreeEmptyTiles();
    BuildSelectionOutline(s.ants, mask);
    if (!mask.HasAnyTile())
        s.state = 0;
    else if (s.state == 3 && (dx != 0 || dy != 0))
        s.state = 2;
    const NRECT r = mask.GetTileBounds();
    EditRefreshSelectionReplaced(document, s, r.x, r.y, r.width, r.height);
}

void EditSelectMove(TEditContext& context, int32_t dx, int32_t dy)
{
    CEditFrame frame(context, CEditFrame::Scope::Selection);
    if (!frame)
        return;
    const WaitCursorScope wait;
    CMangaSelect& s = *frame.Selection();
    frame.RecordSelection(NRECT(0, 0, s.mask.Width(), s.mask.Height()), "Select (Move)");
    MoveSelectionMask(frame.Document(), s, dx, dy);
    if (context.view)
        context.view->Redraw(context.window, true, false, false);
}

TChange EditCropToSelection(TEditContext& context, ProgressCallback progress)
{
    CEditFrame frame(context, CEditFrame::Scope::Selection, CEditFrame::Length::Busy);
    if (!frame)
        return {};
    const CMangaSelect& s = *frame.Selection();
    const NRECT r = ExactUsedRect(s.mask);
    if (r.IsNull())
        return {};
    // A rectangle selection is spent by the crop. Emptied after it, on the
    // new selection: a crop that memory refused leaves it as it was.
    const bool spent = s.state == 1;
    CMangaEngine& document = frame.Document();
    if (!document.CropCanvas(r.x, r.y, r.width, r.height, progress))
        return {};
    if (CMangaSelect* cropped = spent ? document.GetActiveSelection() : nullptr) {
        cropped->Clear();
        cropped->ClearThumbnail();
    }
    // Every layer and the selection are cut to the new canvas.
    TChange change;
    change.canvas = true;
    change.selection = true;
    return change;
}

} // namespace kiln
