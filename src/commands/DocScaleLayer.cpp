/*
 * Resizes the active layer as one stoppable undo step. Pixels are built beside the layer and
 * exchanged in, while vector objects are scaled in place; both paths end in the same refresh.
 */
#include "commands/DocScaleLayer.h"

#include "commands/CStoppableEdit.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "util/Progress.h"

namespace kiln {

bool DocScaleLayer(TEditContext& context, int32_t width, int32_t height)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || !context.undo || width < 1 || height < 1)
        return false;
    const int32_t w = layer->GetWidth(), h = layer->GetHeight();
    // A layer with an empty side is refused here because the factors below divide by w and h.
    if ((width == w && height == h) || w < 1 || h < 1)
        return false;
    // The axes are independent: 200 x 100 scaled to 300 x 50 gives sx = 1.5 and sy = 0.5.
    const double sx = static_cast<double>(width) / w, sy = static_cast<double>(height) / h;
    const int32_t index = document->GetActiveLayerIndex();
    const ProgressBracket progress(true);
    CStoppableEdit edit([&] { return context.undo->HoldLayer(*layer, index, "Layer (Resize)"); });
    if (layer->IsVector()) {
        // Objects scale in place; a stop puts the held layer back.
        if (edit.Started())
            layer->Scale(sx, sy, false, CStoppableEdit::Progress());
        // Finish is called even when the edit did not start, and its answer alone decides whether
        // the refresh follows.
        if (!edit.Finish(context.undo, *layer))
            return false;
    } else if (!edit.Run(context.undo, *layer, [&](TBuiltPixels& built) {
                   return layer->BuildScale(sx, sy, false, CStoppableEdit::Progress(), built);
               })) {
        return false;
    }
    EditRefreshLayer(*document, *layer);
    return true;
}

} // namespace kiln
