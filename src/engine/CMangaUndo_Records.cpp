/*
 * Builds the undo records for the document's edits. A Push method opens a record with BeginRecord,
 * fills the fields its kind uses and ends with Commit; the numbers and reals mean something
 * different for each kind, and CaptureTwin reads them by the same layout. Edits that destroy
 * content store a copy of the old state, while moves and reorders store only indices and offsets.
 * Pixel and whole-layer records are first built on their own as held records, which are then
 * either committed as a step or put back into the tiles or layer they came from.
 */
#include "engine/CMangaUndo.h"

#include <utility>

#include "engine/CMangaEngine.h"
#include "engine/CMangaEnginePacked.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVector.h"
#include "engine/UndoRecordParts.h"
#include "image/CFiller.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"
#include "util/FirstRefusal.h"

namespace kiln {

// The caption is moved out of the caller's string. The returned record is the one the following
// Commit finishes, so a Push method fills it in between and starts no other.
TUndoData& CMangaUndo::BeginRecord(TUndoKind kind, std::string&& caption)
{
    TUndoData& record = Begin();
    record.kind = kind;
    record.caption = std::move(caption);
    return record;
}

void CMangaUndo::PushPixels32(const CImageTile32& tiles, const NRECT& rect, int32_t layer, std::string caption)
{
    // A null rectangle changed nothing, and must not cut off the redo steps:
    // nothing is held for it.
    CommitWhole(HoldPixels(tiles, rect, layer, std::move(caption)));
}

void CMangaUndo::PushPixels8(const CImageTile8& tiles, const NRECT& rect, int32_t layer, std::string caption)
{
    CommitWhole(HoldPixels(tiles, rect, layer, std::move(caption)));
}

void CMangaUndo::PushPixels1(const CImageTile1& tiles, const NRECT& rect, int32_t layer, std::string caption)
{
    CommitWhole(HoldPixels(tiles, rect, layer, std::move(caption)));
}

namespace {

// The two member pointers choose which fields of the record receive the copy, so one body serves
// all three depths. The 8-bit caller passes tiles8 and packer8, for instance, and these must
// belong to the same depth as kind, since undo and redo choose the fields by it.
template <class Tiles>
std::unique_ptr<TUndoData> HoldTileRect(const Tiles& tiles, const NRECT& rect, int32_t layer, std::string&& caption,
    TUndoKind kind, int32_t method, int64_t limit, std::unique_ptr<Tiles> TUndoData::*plain,
    std::unique_ptr<CTilePacker<Tiles>> TUndoData::*packer)
{
    if (rect.IsNull())
        return nullptr;
    auto held = std::make_unique<TUndoData>();
    held->kind = kind;
    held->caption = std::move(caption);
    held->rect = rect;
    held->number1 = layer;
    KeepTileRect(tiles, rect, method, limit, (*held).*plain, (*held).*packer);
    return held;
}

// The plain copy is used when there is one, the packed one otherwise. Both are dropped afterwards,
// so a second call changes nothing and the record can no longer serve as an undo step.
template <class Tiles>
void PutBackHeldTiles(
    std::unique_ptr<Tiles>& plain, std::unique_ptr<CTilePacker<Tiles>>& packer, const NRECT& rect, Tiles& tiles)
{
    if (plain)
        PutBackTwinTiles(tiles, *plain, rect);
    else if (packer)
        packer->Unpack(tiles);
    plain.reset();
    packer.reset();
}

} // namespace

std::unique_ptr<TUndoData> CMangaUndo::HoldPixels(
    const CImageTile32& tiles, const NRECT& rect, int32_t layer, std::string caption) const
{
    return HoldTileRect(tiles, rect, layer, std::move(caption), TUndoKind::UndoPixels32, m_method, m_plainRecordLimit,
        &TUndoData::tiles32, &TUndoData::packer32);
}

std::unique_ptr<TUndoData> CMangaUndo::HoldPixels(
    const CImageTile8& tiles, const NRECT& rect, int32_t layer, std::string caption) const
{
    return HoldTileRect(tiles, rect, layer, std::move(caption), TUndoKind::UndoPixels8, m_method, m_plainRecordLimit,
        &TUndoData::tiles8, &TUndoData::packer8);
}

std::unique_ptr<TUndoData> CMangaUndo::HoldPixels(
    const CImageTile1& tiles, const NRECT& rect, int32_t layer, std::string caption) const
{
    return HoldTileRect(tiles, rect, layer, std::move(caption), TUndoKind::UndoPixels1, m_method, m_plainRecordLimit,
        &TUndoData::tiles1, &TUndoData::packer1);
}

// A record turned away here is freed with the parameter; neither m_held nor m_pending has been
// touched by then.
void CMangaUndo::CommitWhole(std::unique_ptr<TUndoData> held)
{
    // A record some of whose copies the heap refused could not give the
    // state back: it is not kept, as Commit keeps none.
    if (!BufferRefusedInScope())
        CommitHeld(std::move(held));
}

void CMangaUndo::CommitHeld(std::unique_ptr<TUndoData> held)
{
    if (!held)
        return;
    // While holding, the record is parked instead of becoming a step. A record already parked is
    // replaced and freed.
    if (m_holding) {
        m_held = std::move(held);
        return;
    }
    // What the pending record still owns is released before the new contents move in; the emptied
    // shell dies with held.
    FreeRecord(m_pending);
    MoveRecord(m_pending, *held);
    CommitPending();
}

// The type of the tiles selects the fields that are read. Passing tiles of another depth than the
// record was held for finds both pointers null and does nothing.
void CMangaUndo::PutBackHeld(TUndoData& held, CImageTile32& tiles)
{
    PutBackHeldTiles(held.tiles32, held.packer32, held.rect, tiles);
}

void CMangaUndo::PutBackHeld(TUndoData& held, CImageTile8& tiles)
{
    PutBackHeldTiles(held.tiles8, held.packer8, held.rect, tiles);
}

void CMangaUndo::PutBackHeld(TUndoData& held, CImageTile1& tiles)
{
    PutBackHeldTiles(held.tiles1, held.packer1, held.rect, tiles);
}

// No rectangle is set, because the snapshot covers the whole layer. It is taken in packed form
// whatever the layer's size, unlike pixel records, which have a plain form too.
std::unique_ptr<TUndoData> CMangaUndo::HoldLayer(const CMangaLayer& layer, int32_t index, std::string caption) const
{
    auto held = std::make_unique<TUndoData>();
    held->kind = TUndoKind::UndoLayer;
    held->caption = std::move(caption);
    held->number1 = index;
    held->layerSnapshot = PackLayerSnapshot(layer);
    return held;
}

void CMangaUndo::PutBackHeld(TUndoData& held, CMangaLayer& layer)
{
    if (!held.layerSnapshot)
        return;
    // The layer passes its own owner, so it stays attached to the same document. The histogram is
    // renewed after the pixels are back, and dropping the snapshot makes a second call return
    // early.
    held.layerSnapshot->Unpack(layer, layer.owner);
    layer.UpdateHistogram();
    held.layerSnapshot.reset();
}

// The state comes from the caller because the mask alone does not tell a rectangle from another
// shape. The selection number is an index into the document's selection list, where CaptureTwin
// looks up the mask for redo.
void CMangaUndo::PushSelection(
    const CImageTile8& mask, const NRECT& rect, int32_t selection, uint8_t state, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoSelection, std::move(caption));
    record.rect = rect;
    record.number1 = selection;
    record.state = state;
    record.packer8 = PackTileRect(mask, rect, m_method);
    Commit();
}

void CMangaUndo::PushLayer(const CMangaLayer& layer, int32_t index, std::string caption)
{
    CommitWhole(HoldLayer(layer, index, std::move(caption)));
}

// Only the index is needed now: CaptureTwin packs the layer when the step is undone, so that redo
// can bring it back.
void CMangaUndo::PushLayerAdd(int32_t index, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoLayerAdd, std::move(caption));
    record.number1 = index;
    Commit();
}

// The reverse of adding: the layer must be packed while it still exists, and redo needs nothing
// but the index.
void CMangaUndo::PushLayerDelete(const CMangaLayer& layer, int32_t index, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoLayerDelete, std::move(caption));
    record.number1 = index;
    record.layerSnapshot = PackLayerSnapshot(layer);
    Commit();
}

// The new index comes first. A layer taken from 2 to 5 is recorded as number1 = 5 and number2 = 2.
void CMangaUndo::PushLayerReorder(int32_t newIndex, int32_t oldIndex, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoLayerReorder, std::move(caption));
    record.number1 = newIndex;
    record.number2 = oldIndex;
    Commit();
}

// These must be the properties from before the edit, because CaptureTwin reads the edited ones
// from the layer itself at undo time.
void CMangaUndo::PushLayerProp(int32_t index, const TMangaLayerProp& prop, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoLayerProp, std::move(caption));
    record.number1 = index;
    record.layerProp = prop;
    Commit();
}

// Call this before merging. The merged layer takes the lower one's place, so the old content of
// both layers would be lost without the two snapshots.
void CMangaUndo::PushLayerCombine(
    const CMangaLayer& upper, int32_t upperIndex, const CMangaLayer& lower, int32_t lowerIndex, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoLayerCombine, std::move(caption));
    record.number1 = upperIndex;
    record.number2 = lowerIndex;
    record.layerSnapshot = PackLayerSnapshot(upper);
    record.layerSnapshot2 = PackLayerSnapshot(lower);
    Commit();
}

void CMangaUndo::PushLayerMove(int32_t index, int32_t dx, int32_t dy, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoLayerMove, std::move(caption));
    record.number1 = index;
    record.number2 = dx;
    record.number3 = dy;
    Commit();
}

void CMangaUndo::PushMoveSelected(
    const CMangaLayer& layer, int32_t index, const CMangaSelect& selection, const NRECT& rect, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoMoveSelected, std::move(caption));
    record.rect = rect;
    record.number1 = index;
    // A document holds up to 16 selections: restore the one that moved.
    record.number2 = FindSelectionIndex(selection);
    // The move changes the layer and the selection together, so the state, the layer's pixels
    // under rect and the whole mask are all kept.
    record.state = selection.state;
    CopyLayerRect(record, layer, rect);
    record.mask = CopyMask(selection.mask);
    Commit();
}

// The selection stays as it is here, so no mask is stored, unlike in PushMoveSelected.
void CMangaUndo::PushCopySelected(const CMangaLayer& layer, int32_t index, const NRECT& rect, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoCopySelected, std::move(caption));
    record.rect = rect;
    record.number1 = index;
    CopyLayerRect(record, layer, rect);
    Commit();
}

void CMangaUndo::PushLayersMove(const std::vector<int>& indices, int32_t dx, int32_t dy, std::string caption)
{
    // The layers are in indexList and number1 stays unused; the offsets sit in number2 and number3
    // as they do for a single layer.
    TUndoData& record = BeginRecord(TUndoKind::UndoLayersMove, std::move(caption));
    record.indexList = indices;
    record.number2 = dx;
    record.number3 = dy;
    Commit();
}

// The first snapshot belongs to number1 and the second to number2. CaptureTwin fills the redo side
// in the same order, so the pairs must not be crossed.
void CMangaUndo::PushLayerPair(
    const CMangaLayer& first, const CMangaLayer& second, int32_t firstIndex, int32_t secondIndex, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoLayerPair, std::move(caption));
    record.number1 = firstIndex;
    record.number2 = secondIndex;
    record.layerSnapshot = PackLayerSnapshot(first);
    record.layerSnapshot2 = PackLayerSnapshot(second);
    Commit();
}

// Takes the link groups of the whole document, so it has to run before any link changes. At undo
// CaptureTwin replaces the list with the groups of that moment.
void CMangaUndo::PushLayerLinks(const CMangaEngine& document, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoLayerLinks, std::move(caption));
    CollectLinkGroups(document, record.indexList);
    Commit();
}

void CMangaUndo::PushVectorEdit(const CMangaVector& object, int32_t layer, int32_t index, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoVectorEdit, std::move(caption));
    record.number1 = layer;
    record.number2 = index;
    record.vectorCopy = CopyVectorObject(object);
    Commit();
}

// Like PushLayerAdd, this stores no content; the object is copied for redo when the step is
// undone.
void CMangaUndo::PushVectorAdd(int32_t layer, int32_t index, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoVectorAdd, std::move(caption));
    record.number1 = layer;
    record.number2 = index;
    Commit();
}

// The object is copied while it still exists. Redo only needs the two indices.
void CMangaUndo::PushVectorDelete(const CMangaVector& object, int32_t layer, int32_t index, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoVectorDelete, std::move(caption));
    record.number1 = layer;
    record.number2 = index;
    record.vectorCopy = CopyVectorObject(object);
    Commit();
}

void CMangaUndo::PushVectorProp(const TMangaVectorProp& prop, int32_t layer, int32_t index, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoVectorProp, std::move(caption));
    record.number1 = layer;
    record.number2 = index;
    record.vectorProp = prop;
    Commit();
}

// The layer occupies number1, so the new and old positions are one field further on than in
// PushLayerReorder.
void CMangaUndo::PushVectorReorder(int32_t layer, int32_t newIndex, int32_t oldIndex, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoVectorReorder, std::move(caption));
    record.number1 = layer;
    record.number2 = newIndex;
    record.number3 = oldIndex;
    Commit();
}

void CMangaUndo::PushVectorsMove(const CMangaLayer& layer, int32_t index, double dx, double dy, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoVectorsMove, std::move(caption));
    record.number1 = index;
    record.real1 = dx;
    record.real2 = dy;
    // The affected objects are listed now, and CaptureTwin copies the list, so undo and redo work
    // on the same objects.
    CollectMovedVectors(layer, record.indexList);
    Commit();
}

void CMangaUndo::PushVectorsRotate(
    const CMangaLayer& layer, int32_t index, double angle, double cx, double cy, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoVectorsRotate, std::move(caption));
    // The angle goes in real1 and the centre in real2 and real3, whereas a move has its offsets in
    // real1 and real2.
    record.number1 = index;
    record.real1 = angle;
    record.real2 = cx;
    record.real3 = cy;
    CollectMovedVectors(layer, record.indexList);
    Commit();
}

void CMangaUndo::PushFillerEdit(const CMangaVector& object, int32_t layer, int32_t index, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoFillerEdit, std::move(caption));
    record.number1 = layer;
    record.number2 = index;
    // Only the filler is kept, not the object's points, tiles or properties.
    record.filler = std::make_unique<CFiller>();
    *record.filler = object.filler;
    Commit();
}

// The target is stored before the source: a move from 0 to 3 gives number3 = 3 and number4 = 0.
void CMangaUndo::PushFillerMove(int32_t layer, int32_t index, int32_t target, int32_t source, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoFillerMove, std::move(caption));
    record.number1 = layer;
    record.number2 = index;
    record.number3 = target;
    record.number4 = source;
    Commit();
}

// The kind arrives as a plain number and the cast does not check it, so it must be the value of a
// TUndoKind that works from subKind alone.
void CMangaUndo::PushCanvasTurn(uint8_t kind, uint8_t subKind, std::string caption)
{
    TUndoData& record = BeginRecord(static_cast<TUndoKind>(kind), std::move(caption));
    record.subKind = subKind;
    Commit();
}

void CMangaUndo::PushDocument(const CMangaEngine& document, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoDocument, std::move(caption));
    // Packs the complete document, and CaptureTwin packs it once more when the step is undone.
    record.documentSnapshot = std::make_unique<CMangaEnginePacked>();
    record.documentSnapshot->Pack(document);
    Commit();
}

// Undo reads number1 and redo needs the other value. Going from 350 to 600 stores 350 and 600, and
// CaptureTwin then puts 600 in the twin's number1.
void CMangaUndo::PushResolution(int32_t oldDpi, int32_t newDpi, std::string caption)
{
    TUndoData& record = BeginRecord(TUndoKind::UndoResolution, std::move(caption));
    record.number1 = oldDpi;
    record.number2 = newDpi;
    Commit();
}

} // namespace kiln
