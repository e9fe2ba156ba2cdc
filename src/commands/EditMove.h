#pragma once
#include "engine/TChange.h"

namespace kiln {

class TEditContext;

// The commits of the move tool's drags.
//
// Every layer's pending move becomes (0, 0).
void EditResetMoveOffsets(TEditContext& context);
// Moves the active layer by its pending move rounded to whole pixels
// (floor(v + 0.5), with the Shift axis lock): "Move Layer" for a raster
// layer; on a vector layer its chosen shown objects, "Move Vector", each
// snapped to the guides when snap is set (0 when none of them may move); a linked group moves every member, hidden and
// locked ones too, under one "Move Layers" entry. Every pending move is cleared first, even when the command then
// refuses. 0 for a move that rounds to nothing, a hidden or locked unlinked layer, or a busy page; else the moved mask
// (layer and object panels, navigator layout, document).
TChange EditMove(TEditContext& context, bool snap);
// EditMove, then every pending move cleared; EditMove's result.
TChange EditMoveAndResetOffsets(TEditContext& context, bool snap);
// Puts the view's dragged (lifted) pixels down at their offset rounded to
// whole pixels: "Move Selected" takes them out of their origin and moves
// the selection mask with them, "Copy Selected" leaves both. The lifted
// pixels go back first, so an offset that rounds to nothing records
// nothing and leaves the layer as it was. 0 for a hidden, locked or vector
// layer or a busy page; else the moved mask (layer and object panels, navigator layout, document).
TChange EditMoveSelected(TEditContext& context);
// Commits a rotate drag of the chosen objects about (cx, cy): the current
// object's running angle is recorded as "Rotate Layer" (the objects already
// turned during the drag), the chosen shown objects are snapped to the
// guides; every running angle is cleared. 0 for a hidden or locked layer,
// a drag that ended at no turn, or chosen objects none of which turns;
// else the moved mask (layer and object panels, navigator layout, document) (also on a raster layer, where nothing
// happens).
TChange EditRotateLayer(TEditContext& context, double cx, double cy);
// Moves the chosen shown objects of the active vector layer together so
// that the mean of their centres lies on the canvas centre, "Vector
// Centering" (by whole pixels). 0 for a hidden or locked layer or a busy
// page; else the moved mask (layer and object panels, navigator layout, document).
TChange EditCenterVectors(TEditContext& context);

} // namespace kiln
