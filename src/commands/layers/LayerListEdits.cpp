/*
 * Moves one layer of the stack to another index, records the move for undo, and reports the span
 * of indices touched.
 */
#include "commands/layers/LayerListEdits.h"

#include "commands/CEditFrame.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"

namespace kiln {

TChange MoveLayerInStack(TEditContext& context, int32_t target, int32_t source)
{
    const CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    const int32_t count = document.GetLayerCount();
    if (source == target || source < 0 || source >= count || target < 0 || target >= count)
        return {};
    const int32_t active = document.GetActiveLayerIndex();
    frame.Undo().PushLayerReorder(target, source, "Layer (Insert)");
    // Both lists take the same move, so each layer keeps its own flags at its new index.
    document.layers.flags.Move(target, source);
    document.layers.objects.Move(target, source);
    document.SetAllDirty();
    TChange change = TChange::Layers(TLayerRange::Span(source, target));
    // Compared with the index read before the move, so an unchanged active layer is not reported.
    if (document.GetActiveLayerIndex() != active)
        change.activeLayer = document.GetActiveLayerIndex();
    return change;
}

} // namespace kiln
