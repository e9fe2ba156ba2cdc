/*
 * Decides in the constructor whether an edit may run, then supplies the steps the edit is built
 * from. The whole-or-nothing writes share one path: HoldWhole obtains the before-state, EditOnHeld
 * runs the change, and the record is then either committed or used to put the target back. The
 * refusal test on that path needs an open first-refusal scope, which a frame holds as a member and
 * a caller of WriteTilesWhole holds itself. FillMask, AddVectorObject and RecordSelection reach
 * the undo store by their own routes.
 */
#include "commands/CEditFrame.h"

#include "commands/CStoppableEdit.h"
#include "commands/EditFillMask.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/EditRefresh.h"
#include "engine/TUndoData.h"
#include "image/CImageTile.h"
#include "util/MessageCatalogue.h"
#include "util/Progress.h"

#include <memory>
#include <new>
#include <string>

namespace kiln {

namespace {

// The edit run on the held record, which is then committed; when memory was
// refused during it, the target is put back from the record instead and
// nothing is recorded.
template <class Target>
bool EditOnHeld(CMangaUndo& undo, std::unique_ptr<TUndoData> held, Target* target, const std::function<void()>& edit)
{
    // A thrown bad_alloc is turned into a noted refusal, so it meets the same test below as a
    // refusal that was noted without an exception.
    try {
        edit();
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
    }
    if (BufferRefusedInScope()) {
        // With no target nothing is put back here, and the edit has to have left its data
        // unchanged itself.
        if (held && target)
            CMangaUndo::PutBackHeld(*held, *target);
        return false;
    }
    undo.CommitHeld(std::move(held));
    return true;
}

template <class Tiles>
bool WriteWholeOf(CMangaUndo& undo, int32_t index, Tiles& tiles, const NRECT& rect, const std::string& caption,
    const std::function<void()>& write)
{
    std::unique_ptr<TUndoData> held;
    // On false the write has not been called, so the tiles need no putting back.
    if (!CStoppableEdit::HoldWhole(held, [&] { return undo.HoldPixels(tiles, rect, index, caption); }))
        return false;
    return EditOnHeld(undo, std::move(held), &tiles, write);
}

} // namespace

CEditFrame::CEditFrame(TEditContext& context, Scope scope, Length length)
    : m_context(context)
{
    CMangaEngine* document = context.Engine();
    // Each refusal returns before m_document is set. The frame then converts to false, and the
    // destructor finds no flag or bracket to release.
    if (!document || !context.undo || IsEngineBusy(document->system))
        return;
    // Fetched for every scope but required only by Scope::Selection, so Selection() can be null in
    // an accepted frame of another scope.
    CMangaSelect* selection = document->GetActiveSelection();
    CMangaLayer* layer = nullptr;
    if (scope == Scope::Page) {
        // Nothing more to test: the command checks the layer it names.
    } else if (scope != Scope::Selection) {
        layer = document->GetActiveLayer();
        if (!layer)
            return;
        // Before any branch on the kind: hidden or locked vector layers
        // are refused as well.
        if (scope == Scope::Layer && (!layer->prop.visible || layer->prop.locked))
            return;
    } else if (!selection) {
        return;
    }
    m_document = document;
    m_undo = context.undo;
    m_layer = layer;
    m_selection = selection;
    // Busy and Long both take the flag; only Long goes on to open the progress bracket.
    if (length != Length::Short)
        HoldBusy();
    if (length == Length::Long)
        OpenProgress();
}

CEditFrame::~CEditFrame()
{
    // Released in the reverse of the order taken: the progress bracket closes while the flag still
    // marks the engine as busy.
    if (m_progress)
        EndProgress();
    // m_busy is set only by HoldBusy, so a short frame leaves the flag alone.
    if (m_busy)
        *m_busy = false;
}

void CEditFrame::HoldBusy()
{
    // A repeated call changes nothing, and a document without a system has no flag to hold. The
    // frame must be accepted, since m_document is used untested.
    if (m_busy || !m_document->system)
        return;
    m_busy = &m_document->system->busy;
    *m_busy = true;
}

void CEditFrame::OpenProgress()
{
    // One BeginProgress per frame at most, to match the single EndProgress in the destructor.
    if (m_progress)
        return;
    m_progress = true;
    BeginProgress(true);
}

int32_t CEditFrame::LayerIndex() const
{
    // Asked of the document at each call, while m_layer stays the layer found at construction; an
    // edit that changes the active layer would make the two disagree.
    return m_document->GetActiveLayerIndex();
}

int32_t CEditFrame::SelectionIndex() const
{
    return m_document->selections.objects.GetCurrentIndex();
}

NRECT CEditFrame::FillMask(
    uint32_t colour, const CImageTile8& mask, const std::string& caption, ProgressCallback progress)
{
    NRECT changed;
    // A separate flag is needed because an empty rectangle can also come from a mask that painted
    // nothing, and that case still refreshes.
    bool stopped = false;
    const TFillProgress run { progress, &stopped };
    // Needs a frame with a layer: in a Page or Selection frame m_layer is null.
    switch (m_layer->kind) {
    case TLayerKind::Bits32:
        changed = EditFillMaskLayer32(colour, mask, *m_document, *m_undo, caption, run);
        break;
    case TLayerKind::Bits8:
        changed = EditFillMaskLayer8(colour, mask, *m_document, *m_undo, caption, run);
        break;
    case TLayerKind::Bits1:
        changed = EditFillMaskLayer1(colour, mask, *m_document, *m_undo, caption, run);
        break;
    case TLayerKind::Vector:
        return NRECT();
    }
    // Stop is grey by now when the fill was not stopped.
    if (stopped)
        return NRECT();
    // Also for a mask that painted nothing: the page still counts as
    // modified, as after any command that ran.
    EditRefreshLayerRect(*m_document, *m_layer, changed.x, changed.y, changed.width, changed.height);
    return changed;
}

CMangaVector* CEditFrame::AddVectorObject(const std::string& caption, int nameMessage)
{
    if (!m_layer || !m_layer->IsVector())
        return nullptr;
    // Read once, before the add, so the new object and its undo entry name the same position.
    const int32_t position = m_layer->GetVectorInsertPos();
    CMangaVector* object = m_document->AddVectorObject(m_layer, position);
    if (!object)
        return nullptr;
    // Pushed only after the add has succeeded, so a null object leaves neither an entry nor a
    // raised counter.
    m_undo->PushVectorAdd(LayerIndex(), position, caption);
    // Raised before the name is built: a count of 4 becomes 5, and the name starts with "5 ".
    ++m_layer->vectorCount;
    object->prop.name = std::to_string(m_layer->vectorCount) + " " + GetMessageText(nameMessage);
    return object;
}

bool CEditFrame::WriteWhole(
    CImageTile32& tiles, const NRECT& rect, const std::string& caption, const std::function<void()>& write)
{
    // The overloads differ only in tile type; the template deduces it and uses the tiles as the
    // put-back target.
    return WriteWholeOf(*m_undo, LayerIndex(), tiles, rect, caption, write);
}

bool CEditFrame::WriteWhole(
    CImageTile8& tiles, const NRECT& rect, const std::string& caption, const std::function<void()>& write)
{
    return WriteWholeOf(*m_undo, LayerIndex(), tiles, rect, caption, write);
}

bool CEditFrame::WriteWhole(
    CImageTile1& tiles, const NRECT& rect, const std::string& caption, const std::function<void()>& write)
{
    return WriteWholeOf(*m_undo, LayerIndex(), tiles, rect, caption, write);
}

bool CEditFrame::RecordWhole(
    const std::function<void(CMangaUndo&)>& record, const std::function<void()>& edit, CMangaLayer* putBack) const
{
    std::unique_ptr<TUndoData> held;
    // When the record cannot be held whole, edit is never called and putBack is not touched.
    if (!CStoppableEdit::HoldWhole(held, [&] { return m_undo->HoldRecord(record); }))
        return false;
    return EditOnHeld(*m_undo, std::move(held), putBack, edit);
}

bool WriteTilesWhole(CMangaUndo& undo, int32_t index, CImageTile32& tiles, const NRECT& rect,
    const std::string& caption, const std::function<void()>& write)
{
    // Same path as the frame's WriteWhole, with the caller's store and index in place of m_undo
    // and LayerIndex().
    return WriteWholeOf(undo, index, tiles, rect, caption, write);
}

bool WriteTilesWhole(CMangaUndo& undo, int32_t index, CImageTile8& tiles, const NRECT& rect, const std::string& caption,
    const std::function<void()>& write)
{
    return WriteWholeOf(undo, index, tiles, rect, caption, write);
}

bool WriteTilesWhole(CMangaUndo& undo, int32_t index, CImageTile1& tiles, const NRECT& rect, const std::string& caption,
    const std::function<void()>& write)
{
    return WriteWholeOf(undo, index, tiles, rect, caption, write);
}

void CEditFrame::RecordSelection(const NRECT& rect, const std::string& caption)
{
    // Uses the selection untested, so outside Scope::Selection the command must check Selection()
    // first. The mask and state are passed as they stand now, hence the call before the change.
    m_undo->PushSelection(m_selection->mask, rect, SelectionIndex(), m_selection->state, caption);
}

} // namespace kiln
