#include "view/CEngineViewDocument.h"

#include <algorithm>
#include <cmath>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "util/SmallMath.h"
#include "vector/VectorScene3D.h"

namespace kiln {

namespace {

// Antialiasing byte of a quick render (the margin buffer): off.
constexpr uint8_t kNoAntialias = 2;
constexpr int32_t kPixelUnit = 1;

// A frame margin in cache pixels at scale: pixels as they are, millimetres
// through the document's resolution (one pixel more, so a margin never
// rounds away).
int32_t MarginPixels(int32_t margin, int32_t unit, double scale, int32_t dpi)
{
    if (unit == kPixelUnit)
        return static_cast<int32_t>(margin * scale);
    return static_cast<int32_t>(CmToPixel(margin * 0.1 * scale, dpi)) + 1;
}

} // namespace

int32_t CEngineViewDocument::Width() const
{
    return m_document.width;
}

int32_t CEngineViewDocument::Height() const
{
    return m_document.height;
}

bool CEngineViewDocument::DirectDisplay() const
{
    return m_document.system && m_document.system->NewView;
}

bool CEngineViewDocument::MarginBuffer() const
{
    return !m_document.system || m_document.system->marginBuffer;
}

int32_t CEngineViewDocument::LayerCount() const
{
    return m_document.GetLayerCount();
}

bool CEngineViewDocument::PrepareVectorLayer(int32_t index)
{
    CMangaLayer* layer = m_document.GetLayer(index);
    if (!layer || !layer->IsVector() || !layer->prop.visible)
        return false;
    // The redraw builds the outlines afresh, or none when the view asks
    // for none.
    for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i)
        layer->vectors.objects.Get(i)->ClearOutlineCache();
    return true;
}

void CEngineViewDocument::RenderVectorCache(int32_t index, const TVectorCacheJob& job)
{
    CMangaLayer* layer = m_document.GetLayer(index);
    if (!layer || !layer->IsVector())
        return;
    CImage32& cache = layer->viewCache;
    cache.Resize(std::max(job.cacheWidth, 1), std::max(job.cacheHeight, 1));
    cache.Fill(0);
    const CMangaLayer* active = m_document.GetActiveLayer();
    const bool linked = active && layer->group != -1 && layer->group == active->group;
    const CMangaSystem* system = m_document.system;
    for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i) {
        CMangaVector& object = *layer->vectors.objects.Get(i);
        if (!object.prop.visible)
            continue;
        TVectorRenderParam param;
        param.offsetX = job.offsetX;
        param.offsetY = job.offsetY;
        param.scaleX = param.scaleY = job.scale;
        param.antialias = job.fastAntialias ? kNoAntialias : layer->prop.aa;
        param.sceneFlag = job.handleDisplay ? 1 : 0;
        const bool* selected = layer->vectors.flags.Get(i);
        if (linked || (selected && *selected)) {
            param.dragX = std::floor(layer->GetMoveX() + 0.5);
            param.dragY = std::floor(layer->GetMoveY() + 0.5);
        }
        if (job.pointEdit) {
            if (system) {
                const int32_t dpi = m_document.GetDPI();
                param.marginX = MarginPixels(system->FrameMarginX, system->FrameMarginUnit, job.scale, dpi);
                param.marginY = MarginPixels(system->FrameMarginY, system->FrameMarginUnit, job.scale, dpi);
            }
            if (layer == active && i == layer->vectors.objects.GetCurrentIndex()) {
                param.activePoint = true;
                param.editedPoint = job.editedPoint;
            }
        }
        object.Render(cache, param);
        // The stroke guides read a scene's vanishing points in document
        // pixels, whatever the zoom it was drawn at.
        if (param.sceneFlag)
            SceneGuidesToDocument(object, job.scale);
    }
}

} // namespace kiln
