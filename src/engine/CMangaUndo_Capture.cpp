#include "engine/CMangaUndo.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaEnginePacked.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVector.h"
#include "engine/UndoRecordParts.h"
#include "image/CFiller.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"

namespace kiln {

namespace {

// 2 for a mask with any tile, else 0: redo cannot tell a rectangle from
// another shape any more, and 2 is the state that makes no assumption.
uint8_t CapturedState(const CImageTile8& mask)
{
    return mask.HasAnyTile() ? 2 : 0;
}

// The layer's tiles under rect moved into a layer-sized image, or null when
// they would take more than limit bytes.
template <class Tiles> std::unique_ptr<Tiles> MoveTwinTiles(Tiles& layer, const NRECT& rect, int64_t limit)
{
    if (!SpanWithinLimit<Tiles>(TileSpanOf(rect, layer), limit))
        return nullptr;
    auto twin = std::make_unique<Tiles>();
    twin->Resize(layer.Width(), layer.Height());
    MoveSpanTiles(layer, *twin, rect);
    return twin;
}

template <class Tiles>
void CaptureLayerTwin(Tiles& layer, const NRECT& rect, int32_t method, int64_t limit, std::unique_ptr<Tiles>& moved,
    std::unique_ptr<CTilePacker<Tiles>>& packer)
{
    moved = MoveTwinTiles(layer, rect, limit);
    if (!moved)
        packer = PackTileRect(layer, rect, method);
}

// The twin's snapshot of a layer a whole-layer restore replaces: empty,
// waiting for the replaced layer itself (CMangaLayerPacked::Keep, done by
// the restore once its own layer is in), when the layer takes at most limit
// bytes; packed now otherwise, so an undone step does not hold a big layer
// uncompressed.
bool KeepsLayer(const CMangaLayer& layer, int64_t limit)
{
    return limit > 0 && layer.GetMemorySize() <= limit;
}

std::unique_ptr<CMangaLayerPacked> LayerTwin(const CMangaLayer& layer, int64_t limit)
{
    if (KeepsLayer(layer, limit))
        return std::make_unique<CMangaLayerPacked>();
    return PackLayerSnapshot(layer);
}

void CaptureTwin(const TUndoData& record, TUndoData& twin, CMangaEngine& document, int32_t method, int64_t movedLimit)
{
    twin.rect = record.rect;
    twin.number1 = record.number1;
    twin.number2 = record.number2;
    twin.number3 = record.number3;
    twin.number4 = record.number4;
    twin.real1 = record.real1;
    twin.real2 = record.real2;
    twin.real3 = record.real3;
    twin.subKind = record.subKind;
    twin.state = record.state;
    twin.indexList = record.indexList;
    CMangaLayer* layer = document.GetLayer(record.number1);
    switch (record.kind) {
    // The moved tiles leave holes in the layer that the record's unpacking,
    // which follows at once, fills.
    case TUndoKind::UndoPixels32:
        CaptureLayerTwin(layer->pixels32, record.rect, method, movedLimit, twin.tiles32, twin.packer32);
        break;
    case TUndoKind::UndoPixels8:
        CaptureLayerTwin(layer->pixels8, record.rect, method, movedLimit, twin.tiles8, twin.packer8);
        break;
    case TUndoKind::UndoPixels1:
        CaptureLayerTwin(layer->pixels1, record.rect, method, movedLimit, twin.tiles1, twin.packer1);
        break;
    case TUndoKind::UndoSelection: {
        const CMangaSelect& selection = *document.selections.objects.Get(record.number1);
        twin.state = CapturedState(selection.mask);
        twin.packer8 = PackTileRect(selection.mask, record.rect, method);
        break;
    }
    case TUndoKind::UndoLayer:
        twin.layerSnapshot = LayerTwin(*layer, movedLimit);
        break;
    case TUndoKind::UndoLayerAdd:
        twin.layerSnapshot = PackLayerSnapshot(*layer);
        break;
    case TUndoKind::UndoLayerProp:
        twin.layerProp = layer->prop;
        break;
    case TUndoKind::UndoMoveSelected: {
        const CMangaSelect& selection = *document.selections.objects.Get(record.number2);
        twin.state = CapturedState(selection.mask);
        twin.mask = CopyMask(selection.mask);
        CopyLayerRect(twin, *layer, record.rect);
        break;
    }
    case TUndoKind::UndoCopySelected:
        CopyLayerRect(twin, *layer, record.rect);
        break;
    case TUndoKind::UndoLayerPair:
        twin.layerSnapshot = LayerTwin(*layer, movedLimit);
        twin.layerSnapshot2 = LayerTwin(*document.GetLayer(record.number2), movedLimit);
        break;
    case TUndoKind::UndoLayerCombine:
        // Redo merges again, unless the merged layer the undo replaces is
        // small enough to be kept for it.
        if (KeepsLayer(*document.GetLayer(record.number2), movedLimit))
            twin.layerSnapshot = std::make_unique<CMangaLayerPacked>();
        break;
    case TUndoKind::UndoLayerLinks:
        CollectLinkGroups(document, twin.indexList);
        break;
    case TUndoKind::UndoVectorEdit:
    case TUndoKind::UndoVectorAdd:
        twin.vectorCopy = CopyVectorObject(*document.GetVector(record.number1, record.number2));
        break;
    case TUndoKind::UndoVectorProp:
        twin.vectorProp = document.GetVector(record.number1, record.number2)->prop;
        break;
    case TUndoKind::UndoFillerEdit:
        twin.filler = std::make_unique<CFiller>();
        *twin.filler = document.GetVector(record.number1, record.number2)->filler;
        break;
    case TUndoKind::UndoDocument:
        twin.documentSnapshot = std::make_unique<CMangaEnginePacked>();
        twin.documentSnapshot->Pack(document);
        break;
    case TUndoKind::UndoResolution:
        // Redo sets the new resolution through the field undo reads.
        twin.number1 = record.number2;
        break;
    default:
        // The other kinds repeat their operation from indices and offsets.
        break;
    }
}

// A plain record lent its tiles to the layer when it was undone (the
// restore moves them in); the layer still holds them, since every edit
// since then would have dropped the step, so they are taken back before
// the twin's state covers them.
void TakeBackLentTiles(TUndoData& record, CMangaEngine& document)
{
    CMangaLayer* layer = IsPixelKind(record.kind) ? document.GetLayer(record.number1) : nullptr;
    if (!layer)
        return;
    if (record.tiles32)
        MoveSpanTiles(layer->pixels32, *record.tiles32, record.rect);
    else if (record.tiles8)
        MoveSpanTiles(layer->pixels8, *record.tiles8, record.rect);
    else if (record.tiles1)
        MoveSpanTiles(layer->pixels1, *record.tiles1, record.rect);
}

} // namespace

void CMangaUndo::TakeBackStep(bool redo, CMangaEngine& document)
{
    if (redo) {
        --m_offset;
        --changeCount;
        // The record's tiles go back on loan to the layer, as before the
        // step.
        TUndoData& record = m_undoRecords[Slot(m_head + m_offset)];
        CMangaLayer* layer = IsPixelKind(record.kind) ? document.GetLayer(record.number1) : nullptr;
        if (layer && record.tiles32)
            MoveSpanTiles(*record.tiles32, layer->pixels32, record.rect);
        else if (layer && record.tiles8)
            MoveSpanTiles(*record.tiles8, layer->pixels8, record.rect);
        else if (layer && record.tiles1)
            MoveSpanTiles(*record.tiles1, layer->pixels1, record.rect);
        return;
    }
    TUndoData& twin = m_redoRecords[Slot(m_head + m_offset)];
    // A twin that moved the layer's own tiles out gives them back.
    CMangaLayer* layer = IsPixelKind(twin.kind) ? document.GetLayer(twin.number1) : nullptr;
    if (layer && twin.tiles32)
        PutBackTwinTiles(layer->pixels32, *twin.tiles32, twin.rect);
    else if (layer && twin.tiles8)
        PutBackTwinTiles(layer->pixels8, *twin.tiles8, twin.rect);
    else if (layer && twin.tiles1)
        PutBackTwinTiles(layer->pixels1, *twin.tiles1, twin.rect);
    FreeRecord(twin);
    ++m_offset;
    ++changeCount;
}

CMangaUndo::TUndoStep CMangaUndo::StepUndo(CMangaEngine& document)
{
    const TUndoStep step = StepUndo();
    if (step.record)
        CaptureTwin(*step.record, *step.twin, document, m_method, m_movedTwinLimit);
    return step;
}

TUndoData* CMangaUndo::StepRedo(CMangaEngine& document)
{
    if (CanRedo())
        TakeBackLentTiles(m_undoRecords[Slot(m_head + m_offset)], document);
    return StepRedo();
}

} // namespace kiln
