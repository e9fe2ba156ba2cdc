// The pick of the topmost object under a window point, which the layer
// move tool's Ctrl press uses on whichever layer the object lies.
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "image/PointInPolygon.h"
#include "input/CMangaEvent.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"

namespace kiln {

bool CToolContext::ObjectAtPoint(int32_t x, int32_t y, int32_t& layerIndex, int32_t& objectIndex) const
{
    layerIndex = objectIndex = -1;
    const CMangaEngine* engine = Engine();
    if (!view || !engine)
        return false;
    // The outlines the last render left are in document pixels, so the
    // window point is taken there: that holds in a turned view as well.
    const DPoint doc = view->ScreenToDoc(x, y);
    const int32_t px = TruncCoord(doc.x), py = TruncCoord(doc.y);
    for (int32_t l = engine->GetLayerCount() - 1; l >= 0; --l) {
        const CMangaLayer* layer = engine->GetLayer(l);
        if (!layer || !layer->IsVector())
            continue;
        for (int32_t i = layer->vectors.objects.GetCount() - 1; i >= 0; --i) {
            if (PointInPolygon(layer->vectors.objects.Get(i)->outlineCache.points, px, py)) {
                layerIndex = l;
                objectIndex = i;
                return true;
            }
        }
    }
    return false;
}

} // namespace kiln
