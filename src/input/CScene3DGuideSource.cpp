/*
 * Walks the document's layers and, for each 3D-scene object on a vector layer that has vanishing
 * points, appends one guide carrying its rectangle, points and directions.
 */
#include "input/CScene3DGuideSource.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"

namespace kiln {

// Guides are appended and the list is never cleared here, so earlier entries in it stay.
void CScene3DGuideSource::Collect(const CMangaEngine& document, std::vector<TGuide3DObject>& out) const
{
    for (int32_t l = 0; l < document.GetLayerCount(); ++l) {
        const CMangaLayer* layer = document.GetLayer(l);
        if (!layer || !layer->IsVector())
            continue;
        for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i) {
            const CMangaVector& object = *layer->vectors.objects.Get(i);
            if (object.prop.kind != TMangaVectorKind::Scene3D || object.scene.vanishingPoints.empty())
                continue;
            TGuide3DObject guide;
            // Layer and object are positions, not identities, so reordering either makes them
            // stale.
            guide.layer = l;
            guide.object = i;
            guide.box = object.rect;
            guide.vanishingPoints = object.scene.vanishingPoints;
            guide.directions = object.scene.vanishingAngles;
            out.push_back(std::move(guide));
        }
    }
}

} // namespace kiln
