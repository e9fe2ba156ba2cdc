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
    if ((width == w && height == h) || w < 1 || h < 1)
        return false;
    const ProgressBracket progress(true);
    CStoppableEdit edit(context.undo->HoldLayer(*layer, document->GetActiveLayerIndex(), "Layer (Resize)"));
    layer->Scale(static_cast<double>(width) / w, static_cast<double>(height) / h, false, CStoppableEdit::Progress());
    if (!edit.Finish(context.undo, *layer))
        return false;
    EditRefreshLayer(*document, *layer);
    return true;
}

} // namespace kiln
