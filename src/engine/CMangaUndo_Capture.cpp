#include "engine/CMangaUndo.h"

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

namespace kiln {

namespace {

// 2 for a mask with any tile, else 0: redo cannot tell a rectangle from
// another shape any more, and 2 is the state that makes no assumption.
uint8_t CapturedState(const CImageTile8& mask)
{
    return mask.HasAnyTile() ? 2 : 0;
}

void CaptureTwin(const TUndoData& record, TUndoData& twin, CMangaEngine& document, int32_t method)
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
    case TUndoKind::UndoPixels32:
        twin.packer32 = PackTileRect(layer->pixels32, record.rect, method);
        break;
    case TUndoKind::UndoPixels8:
        twin.packer8 = PackTileRect(layer->pixels8, record.rect, method);
        break;
    case TUndoKind::UndoPixels1:
        twin.packer1 = PackTileRect(layer->pixels1, record.rect, method);
        break;
    case TUndoKind::UndoSelection: {
        const CMangaSelect& selection = *document.selections.objects.Get(record.number1);
        twin.state = CapturedState(selection.mask);
        twin.packer8 = PackTileRect(selection.mask, record.rect, method);
        break;
    }
    case TUndoKind::UndoLayer:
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
        twin.layerSnapshot = PackLayerSnapshot(*layer);
        twin.layerSnapshot2 = PackLayerSnapshot(*document.GetLayer(record.number2));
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

} // namespace

CMangaUndo::TUndoStep CMangaUndo::StepUndo(CMangaEngine& document)
{
    const TUndoStep step = StepUndo();
    if (step.record)
        CaptureTwin(*step.record, *step.twin, document, m_method);
    return step;
}

} // namespace kiln
