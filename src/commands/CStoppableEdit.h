#pragma once
#include <functional>
#include <memory>

#include "engine/TUndoData.h"
#include "engine/fwd.h"
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/FirstRefusal.h"

namespace kiln {

class CMangaUndo;
struct TBuiltPixels;

// One long edit of a layer that the progress window's stop button may end
// (a filter, a layer turn or scale). The caller holds the layer's
// before-state as the edit's undo record (CMangaUndo::HoldPixels or
// HoldLayer) and hands it here; the edit then works on the layer itself and
// reports through Progress(), inside a cancellable progress bracket. Finish
// gives a stopped edit's layer its before-state back and records nothing,
// so the history keeps every step it had, undone ones too; a finished edit
// can no longer be stopped and its record becomes the newest step. One
// edit runs at a time.
//
// Memory the edit cannot get ends it as a stop does (util/FirstRefusal.h,
// whose scope the edit holds): from the first refused buffer the edit
// reports no progress and asks for no buffer, and Finish puts the
// before-state back. A before-state that itself lost a buffer could not
// put the target back whole; the edit then never starts (Started).
//
// A raster layer's turn, scale or conversion runs through Run instead:
// the new pixels are built beside the layer and exchanged in only once the
// edit is whole, so a stopped or refused one leaves the layer untouched
// and its put-back asks for nothing; the held record is then the undo
// step alone.
class CStoppableEdit {
public:
    using HoldFunction = std::function<std::unique_ptr<TUndoData>()>;
    explicit CStoppableEdit(std::unique_ptr<TUndoData> held);
    // The before-state taken inside the edit's scope, so that a buffer it
    // was refused is seen: the edit then does not start.
    explicit CStoppableEdit(const HoldFunction& hold);
    ~CStoppableEdit();
    CStoppableEdit(const CStoppableEdit&) = delete;
    CStoppableEdit& operator=(const CStoppableEdit&) = delete;

    // The progress window's callback, noting a stop: a kernel may go on to
    // its end whatever the answer, so Finish asks afterwards.
    static ProgressCallback Progress();
    static bool Stopped();

    // False when memory was refused before the edit could begin (the
    // before-state taken by a hold function): the caller changes nothing,
    // and Finish answers false.
    bool Started() const { return m_started; }

    // The before-state hold would give, in held; false, held null, when
    // memory was refused on the way (then or earlier in the scope), as the
    // record could not put the target back whole.
    static bool HoldWhole(std::unique_ptr<TUndoData>& held, const HoldFunction& hold);

    // False when the edit was stopped: the target (the tiled image or the
    // layer the record was held of) is as it was, and a layer's page is
    // marked to be drawn anew. True otherwise, the record committed to undo
    // when there is one.
    bool Finish(CMangaUndo* undo, CImageTile32& target);
    bool Finish(CMangaUndo* undo, CImageTile8& target);
    bool Finish(CMangaUndo* undo, CImageTile1& target);
    bool Finish(CMangaUndo* undo, CMangaLayer& target);

    // build makes the raster layer's new pixels and origin (and a
    // conversion's kind) from the layer, which it leaves as it is (it may
    // throw std::bad_alloc); they are exchanged in only when build gave
    // them and the edit was neither stopped nor refused memory, and the
    // record is committed. False, layer and history as they were,
    // otherwise.
    using BuildFunction = std::function<bool(TBuiltPixels&)>;
    bool Run(CMangaUndo* undo, CMangaLayer& target, const BuildFunction& build);

private:
    template <class Target> bool FinishWith(CMangaUndo* undo, Target& target);
    // Whether the edit was stopped or refused memory, Stop greyed otherwise.
    bool Ended() const;

    CFirstRefusalScope m_refusals;
    std::unique_ptr<TUndoData> m_held;
    bool m_started = true;
};

} // namespace kiln
