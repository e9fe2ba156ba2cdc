/*
 * Brings the view, the layer and the document up to date after a vector edit, through one shared
 * routine whose flag decides whether the layer's vector cache is rendered again.
 */
#include "commands/EditRefreshVector.h"

#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

// Object may be null, which skips the icon. Without a document the layout gets -1 as the layer,
// and nothing is marked dirty or modified.
void RefreshVectors(TEditContext& context, CMangaLayer& layer, CMangaVector* object, bool renderCache)
{
    CMangaEngine* document = context.Engine();
    if (context.view)
        context.view->UpdateLayout(true, false, document ? document->GetActiveLayerIndex() : -1);
    if (object) {
        object->ResetIcon();
        object->UpdateIcon();
    }
    layer.MarkChanged();
    if (renderCache)
        layer.RenderVectorCache();
    if (document) {
        document->SetAllDirty();
        document->SetModified();
    }
}

} // namespace

void EditRefreshVectorLayer(TEditContext& context, CMangaLayer& layer, CMangaVector* object)
{
    RefreshVectors(context, layer, object, true);
}

void EditRefreshVectorObject(TEditContext& context, CMangaLayer& layer, CMangaVector* object)
{
    RefreshVectors(context, layer, object, false);
}

} // namespace kiln
