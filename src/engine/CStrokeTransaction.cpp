#include "engine/CStrokeTransaction.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/FirstRefusal.h"

#include <memory>
#include <new>

namespace kiln {

namespace {

constexpr int32_t kHalftoneGrid = 128;
constexpr uint8_t kDrawnSelectionState = 2;

template <class Tiled> void CopyArea(Tiled& destination, const Tiled& source, const NRECT& area)
{
    destination.Blt(typename Tiled::BltInfo {}, area.x, area.y, source, area.x, area.y, area.width, area.height);
}

// Brings the snapshot up to the plane over area and lets go of tiles the
// stroke left empty in both.
template <class Tiled> void Settle(Tiled& snapshot, Tiled& plane, const NRECT& area)
{
    CopyArea(snapshot, plane, area);
    plane.FreeEmptyTilesInRect(area.x, area.y, area.width, area.height);
    snapshot.FreeEmptyTilesInRect(area.x, area.y, area.width, area.height);
}

// The undo record of area held from the snapshot, then the snapshot
// brought up to the plane and the record committed; false, nothing
// changed or recorded, when memory refused the record (the plane is then
// the caller's to take back).
template <class Tiled, class Hold>
bool RecordAndSettle(CMangaUndo* undo, Tiled& snapshot, Tiled& plane, const NRECT& area, Hold hold)
{
    std::unique_ptr<TUndoData> held;
    if (undo) {
        try {
            held = hold(*undo);
        } catch (const std::bad_alloc&) {
            NoteBufferRefused();
        }
    }
    if (BufferRefusedInScope())
        return false;
    Settle(snapshot, plane, area);
    if (undo)
        undo->CommitHeld(std::move(held));
    return true;
}

} // namespace

CStrokeTransaction::CStrokeTransaction(CMangaEngine& doc, bool quickMask, TSettle settle)
    : m_doc(doc)
{
    m_plane.canvasMask = &doc.canvasMask;
    m_plane.strokeMask = &doc.strokeMask;
    if (quickMask) {
        m_selection = doc.GetActiveSelection();
        if (!m_selection)
            return;
        m_index = doc.selections.objects.GetCurrentIndex();
        m_plane.pixels8 = &m_selection->mask;
        m_plane.snapshot8 = &doc.selectionSnapshot;
        return;
    }
    m_layer = doc.GetActiveLayer();
    if (!m_layer)
        return;
    // What undo and redo left owed is drawn before the first dab, and the
    // snapshot the stroke reads and takes back from brought up to date.
    m_layer->SettleOwed();
    if (settle == TSettle::Whole) {
        doc.SettleSnapshot();
    } else {
        // What undo left owed (a rectangle) is copied now; a snapshot owed
        // whole follows the stroke tile by tile.
        doc.SettleSnapshotRect(NRECT());
        m_plane.prepareBase = [&doc](const NRECT& area) { doc.SettleSnapshotRect(area); };
    }
    m_index = doc.GetActiveLayerIndex();
    CMangaSelect* selection = doc.GetActiveSelection();
    // An empty mask would block every pixel; no tile means no selection.
    if (selection && selection->mask.HasAnyTile())
        m_plane.clip = &selection->mask;
    m_plane.offsetX = m_layer->prop.ofsx;
    m_plane.offsetY = m_layer->prop.ofsy;
    m_plane.protectAlpha = m_layer->prop.protectAlpha;
    switch (m_layer->kind) {
    case TLayerKind::Bits32:
        m_plane.pixels32 = &m_layer->pixels32;
        m_plane.snapshot32 = &doc.snapshot32;
        m_plane.strokeImage = &doc.strokeImage;
        break;
    case TLayerKind::Bits8:
        m_plane.pixels8 = &m_layer->pixels8;
        m_plane.snapshot8 = &doc.snapshot8;
        break;
    case TLayerKind::Bits1:
        m_plane.pixels1 = &m_layer->pixels1;
        m_plane.snapshot1 = &doc.snapshot1;
        break;
    case TLayerKind::Vector:
        break;
    }
}

void CStrokeTransaction::ClearMasks()
{
    m_doc.canvasMask.FreeTiles();
    m_doc.strokeMask.FreeTiles();
}

NRECT CStrokeTransaction::Refreshed(NRECT dabs, const TStrokeRefresh& refresh)
{
    const bool halftoned = m_layer && m_layer->kind == TLayerKind::Bits8;
    if (refresh.levels) {
        if (m_layer)
            m_layer->UpdateMipmapRect(dabs.x, dabs.y, dabs.width, dabs.height);
        else if (m_selection)
            m_selection->UpdateRect(dabs.x, dabs.y, dabs.width, dabs.height);
        if (refresh.halftoneGrid && halftoned && m_layer->prop.halftoneType != 0)
            dabs.ExpandToGridSquare(kHalftoneGrid);
    }
    if (halftoned && dabs.width > 0 && dabs.height > 0)
        m_layer->UpdateHalftoneRect(dabs.x, dabs.y, dabs.width, dabs.height);
    return dabs;
}

void CStrokeTransaction::SettleArea(const NRECT& area)
{
    if (m_layer && !area.IsNull())
        m_doc.SettleSnapshotRect(area);
}

void CStrokeTransaction::Rewind(const NRECT& area)
{
    m_doc.FreeStrokeScratch();
    if (area.IsNull())
        return;
    SettleArea(area);
    if (m_plane.pixels32)
        CopyArea(*m_plane.pixels32, *m_plane.snapshot32, area);
    else if (m_plane.pixels8)
        CopyArea(*m_plane.pixels8, *m_plane.snapshot8, area);
    else if (m_plane.pixels1)
        CopyArea(*m_plane.pixels1, *m_plane.snapshot1, area);
}

void CStrokeTransaction::Refresh(const NRECT& area)
{
    if (m_selection)
        m_selection->UpdateRect(area.x, area.y, area.width, area.height);
    else if (m_layer)
        m_layer->UpdateRect(area.x, area.y, area.width, area.height);
}

void CStrokeTransaction::Abandon(const NRECT& area)
{
    Rewind(area);
    if (!area.IsNull())
        Refresh(area);
}

bool CStrokeTransaction::Commit(CMangaUndo* undo, const NRECT& area, const std::string& caption, bool keepMasks)
{
    if (!HasPlane())
        return false;
    // Dabs that memory refused a tile left a hole in the stroke: it is
    // taken back whole, as the snapshot still holds the plane before it.
    if (BufferRefusedInScope()) {
        Abandon(area);
        return false;
    }
    SettleArea(area);
    if (m_selection) {
        if (undo)
            undo->PushSelection(*m_plane.snapshot8, area, m_index, kDrawnSelectionState, caption);
        Settle(*m_plane.snapshot8, *m_plane.pixels8, area);
        m_selection->UpdateRect(area.x, area.y, area.width, area.height);
        m_selection->state = kDrawnSelectionState;
        m_selection->MarkChanged();
    } else {
        const auto hold = [&](const auto& snapshot) {
            return [&](CMangaUndo& u) { return u.HoldPixels(snapshot, area, m_index, caption); };
        };
        bool recorded = false;
        if (m_plane.pixels32)
            recorded = RecordAndSettle(undo, *m_plane.snapshot32, *m_plane.pixels32, area, hold(*m_plane.snapshot32));
        else if (m_plane.pixels8)
            recorded = RecordAndSettle(undo, *m_plane.snapshot8, *m_plane.pixels8, area, hold(*m_plane.snapshot8));
        else
            recorded = RecordAndSettle(undo, *m_plane.snapshot1, *m_plane.pixels1, area, hold(*m_plane.snapshot1));
        if (!recorded) {
            Abandon(area);
            return false;
        }
        // A snapshot the settling lost a tile of is owed anew from the
        // layer, which is whole.
        if (BufferRefusedInScope())
            m_doc.SnapshotActiveLayer();
        m_layer->UpdateRect(area.x, area.y, area.width, area.height);
    }
    if (keepMasks)
        m_doc.strokeImage.FreeTiles();
    else
        m_doc.FreeStrokeScratch();
    m_doc.SetModified();
    if (m_layer)
        m_layer->MarkChanged();
    return true;
}

} // namespace kiln
