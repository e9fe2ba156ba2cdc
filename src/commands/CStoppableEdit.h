#pragma once
#include <memory>

#include "engine/TUndoData.h"
#include "engine/fwd.h"
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CMangaUndo;

// One long edit of a layer that the progress window's stop button may end
// (a filter, a layer turn or scale). The caller holds the layer's
// before-state as the edit's undo record (CMangaUndo::HoldPixels or
// HoldLayer) and hands it here; the edit then works on the layer itself and
// reports through Progress(), inside a cancellable progress bracket. Finish
// gives a stopped edit's layer its before-state back and records nothing,
// so the history keeps every step it had, undone ones too; a finished edit
// can no longer be stopped and its record becomes the newest step. One
// edit runs at a time.
class CStoppableEdit {
public:
    explicit CStoppableEdit(std::unique_ptr<TUndoData> held);
    ~CStoppableEdit();
    CStoppableEdit(const CStoppableEdit&) = delete;
    CStoppableEdit& operator=(const CStoppableEdit&) = delete;

    // The progress window's callback, noting a stop: a kernel may go on to
    // its end whatever the answer, so Finish asks afterwards.
    static ProgressCallback Progress();
    static bool Stopped();

    // False when the edit was stopped: the target (the tiled image or the
    // layer the record was held of) is as it was, and a layer's page is
    // marked to be drawn anew. True otherwise, the record committed to undo
    // when there is one.
    bool Finish(CMangaUndo* undo, CImageTile32& target);
    bool Finish(CMangaUndo* undo, CImageTile8& target);
    bool Finish(CMangaUndo* undo, CImageTile1& target);
    bool Finish(CMangaUndo* undo, CMangaLayer& target);

private:
    template <class Target> bool FinishWith(CMangaUndo* undo, Target& target);

    std::unique_ptr<TUndoData> m_held;
};

} // namespace kiln
