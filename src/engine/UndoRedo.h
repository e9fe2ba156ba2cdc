#pragma once
#include <cstdint>

#include "engine/TChange.h"
#include "engine/fwd.h"

namespace kiln {

class CMangaUndo;
struct TUndoData;

// What an undo or redo step asks of the view that shows the document.
class IUndoDisplay {
public:
    virtual ~IUndoDisplay() = default;
    // The layout pass, which renders the vector caches of one layer again
    // (-1: of every layer).
    virtual void Layout(int32_t layer) = 0;
    // A whole frame recomposed.
    virtual void Redraw() = 0;
    // One document rectangle recomposed (canvas pixels).
    virtual void RedrawRect(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    virtual void CenterOnCanvas() = 0;
};

// Whether the record (an undo record, or with redo its twin) still fits the
// document: every index it names exists and every insertion has room.
bool IsUndoRecordApplicable(const TUndoData& record, bool redo, const CMangaEngine& document);

// The document's states in the history that a step leaves and enters
// (CMangaUndo::GetPosition, plus 1 so that 0 names none): a pixel step
// keeps the mip levels of the one and puts back those kept for the other.
struct TUndoStates {
    uint64_t left = 0;
    uint64_t entered = 0;
};

// What applying the record (an undo record, or with redo its twin) changed
// in document, read after the step: the layers by their stack index (a
// removed one by the index it had), the canvas rectangle of restored tiles.
TChange UndoRecordChange(const TUndoData& record, bool redo, const CMangaEngine& document);

// Writes the record's state back into the document and returns what it
// changed; the record must be applicable.
TChange ApplyUndoRecord(
    const TUndoData& record, bool redo, CMangaEngine& document, IUndoDisplay& display, TUndoStates states = {});

// One undo (mode 0) or redo (mode 1) step with the wait cursor shown:
// the stroke scratch images emptied, the record applied, cut marks
// cleared; afterwards the document counts as modified exactly when the
// history stands away from its last save. A record that no longer fits the
// document clears the whole history (the document still counts as changed
// when it was) and returns no change, as do other modes and a direction
// with nothing to do.
TChange ExecuteUndoRedo(int mode, CMangaEngine& document, CMangaUndo& store, IUndoDisplay& display);

} // namespace kiln
