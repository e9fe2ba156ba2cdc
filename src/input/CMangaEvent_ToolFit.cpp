// Whether the current tool can work on the active layer: the cursor choice,
// the live stroke and the stroke end all ask these.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

int LayerDepth(const CMangaLayer* layer)
{
    if (!layer)
        return 0;
    switch (layer->kind) {
    case TLayerKind::Bits1:
        return 1;
    case TLayerKind::Bits8:
        return 8;
    case TLayerKind::Bits32:
        return 32;
    case TLayerKind::Vector:
        return 0;
    }
    return 0;
}

// A brush of `brushType` on a layer of `layerDepth` bits (0 a vector
// layer), or on the 8-bit mask in quick-mask mode.
bool BrushFits(bool toolFitsEveryLayer, bool quickMask, int layerDepth, uint8_t brushType)
{
    int depth = layerDepth;
    if (quickMask)
        depth = 8;
    else if (toolFitsEveryLayer)
        return true;
    return BrushKindFitsDepth(brushType, depth);
}

} // namespace

bool CMangaEvent::BrushFitsLayer() const
{
    const CBrushInfo* current = control ? control->stroke.GetBrushInfo() : nullptr;
    if (!current)
        return false;
    const CMangaEngine* engine = Engine();
    const int depth = LayerDepth(engine ? engine->GetActiveLayer() : nullptr);
    return BrushFits(CurrentTool().Traits(*this).strokesFitEveryLayer, InQuickMask(), depth, current->type);
}

bool CToolContext::ShapeToolUsable() const
{
    const CMangaEngine* engine = Engine();
    const CMangaLayer* layer = engine ? engine->GetActiveLayer() : nullptr;
    if (!layer)
        return false;
    // Box shapes on a vector layer are stored axis-aligned in document
    // space; a turned or mirrored view cannot show the box being dragged.
    return !(layer->IsVector() && view->Info().IsTransformed() && CurrentTool().Traits(*this).needsUprightBox);
}

} // namespace kiln
