// Whether the current tool can work on the active layer: the cursor choice,
// the live stroke and the stroke end all ask these.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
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

} // namespace

bool CMangaEvent::BrushFitsLayer() const
{
    const CBrushInfo* current = control ? control->stroke.GetBrushInfo() : nullptr;
    if (!current)
        return false;
    const CMangaEngine* engine = Engine();
    const uint8_t subMode = toolMode ? toolMode->brushMode : 0;
    const int depth = LayerDepth(engine ? engine->GetActiveLayer() : nullptr);
    return BrushFits(subMode, InQuickMask(), depth, current->type);
}

bool CMangaEvent::BucketProbeOnBlack() const
{
    CMangaEngine* engine = Engine();
    // The probe stays on the canvas: a point off it is never filled.
    return control && control->bucketProtect && engine && CursorInCanvas()
        && (engine->PickRenderedColor(TruncCoord(cursorDoc.x), TruncCoord(cursorDoc.y)) & 0xffffffu) == 0;
}

bool CMangaEvent::ShapeToolUsable() const
{
    const CMangaEngine* engine = Engine();
    const CMangaLayer* layer = engine ? engine->GetActiveLayer() : nullptr;
    if (!layer)
        return false;
    // Box shapes on a vector layer are stored axis-aligned in document
    // space; a turned or mirrored view cannot show the box being dragged.
    const bool boxShape
        = toolMode && (toolMode->IsFillRect() || toolMode->IsFillEllipse() || toolMode->IsFillRectFrame());
    return !(layer->IsVector() && view->Info().IsTransformed() && boxShape);
}

} // namespace kiln
