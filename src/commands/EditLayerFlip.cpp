#include "commands/EditLayerFlip.h"

#include "commands/CEditFrame.h"
#include "commands/CStoppableEdit.h"
#include "commands/EditChange.h"
#include "commands/EditSelect.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/EditRefresh.h"
#include "image/TileRectFlips.h"
#include "image/TileRotations.h"
#include "util/FirstRefusal.h"

#include <memory>
#include <new>
#include <type_traits>

namespace kiln {

namespace {

// A selection of this shape has no rectangle the flip could keep to.
constexpr uint8_t kFreeFormSelection = 2;

// The two flips differ in these parts only.
struct TFlip {
    const char* caption;
    // The canvas turn the selected objects take.
    int32_t objectTurn;
    bool mirror;
};

// The whole layer flipped, its record (taken first, whole) kept as the
// undo step only when the flip is whole: a flip the heap refused memory
// leaves the layer as it was (the turn puts its old tiles back) and no
// step.
template <class Tiled>
bool FlipWholeLayer(CMangaUndo& undo, const CMangaLayer& layer, int32_t index, Tiled& pixels, const TFlip& flip)
{
    std::unique_ptr<TUndoData> held;
    if (!CStoppableEdit::HoldWhole(held, [&] { return undo.HoldLayer(layer, index, flip.caption); }))
        return false;
    bool flipped = false;
    try {
        flipped = flip.mirror ? FlipHorizontal(pixels, nullptr) : FlipVertical(pixels, nullptr);
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
    }
    if (flipped)
        undo.CommitHeld(std::move(held));
    return flipped;
}

// The undo entry of the flip, then the flip: a rectangle's pixels and the
// rectangle form, or the whole layer and the whole-image form. False when
// memory was refused: the layer is as it was and nothing is recorded.
template <class Tiled>
bool FlipPixels(
    CMangaUndo& undo, const CMangaLayer& layer, int32_t index, Tiled& pixels, const NRECT& area, const TFlip& flip)
{
    if (area.IsNull()) {
        return FlipWholeLayer(undo, layer, index, pixels, flip);
    }
    // The flipped ink may need tiles the rectangle's other side lacks: a
    // refused one puts the rectangle back from its record, which only a
    // whole flip commits.
    const CFirstRefusalScope refusals;
    return WriteTilesWhole(undo, index, pixels, area, flip.caption,
        [&] { flip.mirror ? MirrorRect(pixels, area, nullptr) : UpsideDownRect(pixels, area, nullptr); });
}

TChange FlipLayer(TEditContext& context, const TFlip& flip)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || !context.undo || IsEngineBusy(document->system))
        return {};
    // A flip refused memory on the way changed nothing and says so.
    const CFirstRefusalScope refusals;
    NRECT area;
    if (const CMangaSelect* selection = document->GetActiveSelection(); selection && selection->mask.HasAnyTile()) {
        if (selection->state == kFreeFormSelection)
            return {};
        area = ExactUsedRect(selection->mask);
        area.x -= layer->prop.ofsx;
        area.y -= layer->prop.ofsy;
    }
    const int32_t index = document->GetActiveLayerIndex();
    bool whole = true;
    switch (layer->kind) {
    case TLayerKind::Vector:
        for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i)
            if (layer->vectors.IsSelected(i))
                layer->vectors.objects.Get(i)->TurnOnCanvas(flip.objectTurn, document->width, document->height);
        break;
    case TLayerKind::Bits32:
        whole = FlipPixels(*context.undo, *layer, index, layer->pixels32, area, flip);
        break;
    case TLayerKind::Bits8:
        whole = FlipPixels(*context.undo, *layer, index, layer->pixels8, area, flip);
        break;
    case TLayerKind::Bits1:
        whole = FlipPixels(*context.undo, *layer, index, layer->pixels1, area, flip);
        break;
    }
    // Refused: nothing changed, so nothing is refreshed or marked modified.
    if (!whole || BufferRefusedInScope())
        return {};
    EditRefreshLayer(*document, *layer);
    // The chosen objects turn on the canvas; pixels flip within the
    // selection's rectangle, or whole.
    return layer->IsVector() ? LayerObjectsEdited(*layer, index) : LayerPixelsEdited(*layer, index, area);
}

} // namespace

TChange EditLayerMirror(TEditContext& context)
{
    return FlipLayer(context, { "Layer Edit (Mirror)", 2, true });
}

TChange EditLayerUpsideDown(TEditContext& context)
{
    return FlipLayer(context, { "Layer Edit (Upside Down)", 3, false });
}

} // namespace kiln
