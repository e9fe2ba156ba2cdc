#include "commands/EditRefreshVector.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

void RefreshVectors(CMangaEvent& event, CMangaLayer& layer, CMangaVector* object, bool renderCache)
{
    CMangaEngine* document = event.Engine();
    if (event.view)
        event.view->UpdateLayout(true, false, document ? document->GetActiveLayerIndex() : -1);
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

void EditRefreshVectorLayer(CMangaEvent& event, CMangaLayer& layer, CMangaVector* object)
{
    RefreshVectors(event, layer, object, true);
}

void EditRefreshVectorObject(CMangaEvent& event, CMangaLayer& layer, CMangaVector* object)
{
    RefreshVectors(event, layer, object, false);
}

} // namespace kiln
