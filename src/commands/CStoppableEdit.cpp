#include "commands/CStoppableEdit.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "image/CImageTile.h"
#include "util/Progress.h"

#include <new>

namespace kiln {

namespace {

// Whether the stop button was pressed during the edit under way.
bool g_stopped = false;

bool NotingProgress(TProgressInfo info)
{
    if (GetProgressCallback()(info))
        return true;
    g_stopped = true;
    return false;
}

} // namespace

CStoppableEdit::CStoppableEdit(std::unique_ptr<TUndoData> held)
    : m_held(std::move(held))
{
    g_stopped = false;
}

CStoppableEdit::CStoppableEdit(const HoldFunction& hold)
{
    g_stopped = false;
    m_started = HoldWhole(m_held, hold);
}

bool CStoppableEdit::HoldWhole(std::unique_ptr<TUndoData>& held, const HoldFunction& hold)
{
    held.reset();
    if (!BufferRefusedInScope()) {
        try {
            held = hold();
        } catch (const std::bad_alloc&) {
            NoteBufferRefused();
        }
    }
    if (!BufferRefusedInScope())
        return true;
    held.reset();
    return false;
}

CStoppableEdit::~CStoppableEdit() = default;

ProgressCallback CStoppableEdit::Progress()
{
    return &NotingProgress;
}

bool CStoppableEdit::Stopped()
{
    return g_stopped;
}

bool CStoppableEdit::Ended() const
{
    // Memory refused during the edit ends it as the stop button does. A
    // click on Stop still waiting among the events, made after the last
    // report of the edit, stops it too; otherwise Stop goes grey here and
    // the edit goes to its end.
    const bool refused = BufferRefusedInScope();
    if (!refused && !g_stopped && !EndStoppablePart())
        g_stopped = true;
    return g_stopped || refused;
}

template <class Target> bool CStoppableEdit::FinishWith(CMangaUndo* undo, Target& target)
{
    if (!m_started)
        return false;
    if (Ended()) {
        if (m_held)
            CMangaUndo::PutBackHeld(*m_held, target);
        m_held.reset();
        return false;
    }
    if (undo)
        undo->CommitHeld(std::move(m_held));
    m_held.reset();
    return true;
}

bool CStoppableEdit::Finish(CMangaUndo* undo, CImageTile32& target)
{
    return FinishWith(undo, target);
}

bool CStoppableEdit::Finish(CMangaUndo* undo, CImageTile8& target)
{
    return FinishWith(undo, target);
}

bool CStoppableEdit::Finish(CMangaUndo* undo, CImageTile1& target)
{
    return FinishWith(undo, target);
}

bool CStoppableEdit::Finish(CMangaUndo* undo, CMangaLayer& target)
{
    if (FinishWith(undo, target))
        return true;
    // A repaint while the edit pumped messages may have shown part of it,
    // and a turn or scale may have moved the layer's bounds: the page is
    // drawn anew.
    if (target.owner)
        target.owner->SetAllDirty();
    return false;
}

bool CStoppableEdit::Run(CMangaUndo* undo, CMangaLayer& target, const BuildFunction& build)
{
    if (!m_started)
        return false;
    TBuiltPixels built;
    bool made = false;
    try {
        made = build(built);
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
    }
    if (!made || Ended()) {
        m_held.reset();
        // The layer was never changed. A count of its histograms still
        // owed to the quiet timer is made now, as the layer information
        // is shown again at once.
        if (target.IsChanged())
            target.UpdateHistogram();
        return false;
    }
    // The exchange asks for nothing; the caches after it may be refused a
    // grid (a conversion's new kind sizes its levels), and then the edit
    // stands with its step, its caches as far as they were made.
    try {
        target.TakePixels(built);
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
    }
    if (undo)
        undo->CommitHeld(std::move(m_held));
    m_held.reset();
    return true;
}

} // namespace kiln
