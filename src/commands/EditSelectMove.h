#pragma once
#include <cstdint>

#include "engine/TChange.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CMangaEngine;
class TEditContext;
class CMangaSelect;

// Moves the mask of the selection by whole pixels, with its outline, its
// shape code and its refresh (the mask's old place included); no undo.
void MoveSelectionMask(CMangaEngine& document, CMangaSelect& selection, int32_t dx, int32_t dy);

// Moves the selection mask by whole document pixels ("Select (Move)"):
// what passes an edge is lost and what comes in is empty. A rectangle
// stays a rectangle; a whole-canvas selection moved by anything but (0, 0)
// becomes a general mask (code 2), and a selection moved wholly off the
// canvas is no selection (code 0). The view is redrawn whole.
void EditSelectMove(TEditContext& context, int32_t dx, int32_t dy);
// Crops the document to the exact bounds of the selected pixels; a
// rectangle selection is dropped (it would cover the new canvas), any
// other is cropped with the page. Holds the busy flag over the crop, whose
// undo step the caller records. Answers the layer panel and navigator
// refresh, or 0 when busy, when nothing is selected or when memory ran out
// (nothing changes).
TChange EditCropToSelection(TEditContext& context, ProgressCallback progress);

} // namespace kiln
