/*
 * Answers questions about the layer stack, such as whether a layer may clip, whether a page has
 * halftones or colour, and what depth an export needs. Nothing is cached: the answers come from
 * the layers' current properties, where index 0 is the bottom. The colour questions share one test
 * for pure black or white, so they agree on what counts as colour. Two methods at the end change
 * the layers instead, refreshing halftones and clearing marks on vector objects.
 */
#include "engine/CMangaEngine.h"

#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"

namespace kiln {

namespace {

constexpr uint32_t kOpaqueBlack = 0xff000000u;
constexpr uint32_t kOpaqueWhite = 0xffffffffu;

// Compares alpha too, so a white that is not fully opaque counts as a colour.
bool IsBlackOrWhite(uint32_t colour)
{
    return colour == kOpaqueBlack || colour == kOpaqueWhite;
}

bool IsMono(const CMangaLayer& layer)
{
    return layer.kind == TLayerKind::Bits1 || layer.kind == TLayerKind::Bits8;
}

// A 32-bit layer counts as colour without a look at its pixels. In a vector layer one visible
// object is enough, and an image object counts whatever its colour property says.
bool NeedsColour(const CMangaLayer& layer)
{
    if (layer.kind == TLayerKind::Bits32)
        return true;
    if (IsMono(layer))
        return !IsBlackOrWhite(layer.prop.color);
    for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i) {
        const CMangaVector& object = *layer.vectors.objects.Get(i);
        if (object.prop.visible && (!IsBlackOrWhite(object.prop.color) || object.prop.kind == TMangaVectorKind::Image))
            return true;
    }
    return false;
}

} // namespace

// Clipping needs a layer somewhere below that is not itself clipping. If only layer 1 of three is
// unclipped, layer 2 can clip but layer 1 cannot.
bool CMangaEngine::CanClipLayer(int32_t index) const
{
    if (index <= 0 || index >= GetLayerCount())
        return false;
    for (int32_t i = 0; i < index; ++i) {
        if (!GetLayer(i)->prop.clipping)
            return true;
    }
    return false;
}

bool CMangaEngine::CanMaskLayer(int32_t index) const
{
    return index > 0 && index < GetLayerCount();
}

// The members of a base are the layers directly above it up to the next base, so the search ends
// there.
bool CMangaEngine::HasVisibleClipMembers(int32_t index) const
{
    const CMangaLayer* base = GetLayer(index);
    if (!base || !base->IsBase())
        return false;
    for (int32_t i = index + 1; i < GetLayerCount(); ++i) {
        const CMangaLayer& layer = *GetLayer(i);
        if (layer.IsBase())
            return false;
        if (layer.prop.visible)
            return true;
    }
    return false;
}

bool CMangaEngine::HasHalftoneLayer() const
{
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        const CMangaLayer& layer = *GetLayer(i);
        if (layer.kind == TLayerKind::Bits8 && layer.prop.halftoneType != 0)
            return true;
    }
    return false;
}

// Hidden layers count here, unlike in GetExportDepth.
bool CMangaEngine::HasColoredMonoLayer() const
{
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        const CMangaLayer& layer = *GetLayer(i);
        if (IsMono(layer) && !IsBlackOrWhite(layer.prop.color))
            return true;
    }
    return false;
}

// A page with no visible layers gives 8.
int32_t CMangaEngine::GetExportDepth() const
{
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        const CMangaLayer& layer = *GetLayer(i);
        if (layer.prop.visible && NeedsColour(layer))
            return 32;
    }
    return 8;
}

void CMangaEngine::RefreshHalftones()
{
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        CMangaLayer& layer = *GetLayer(i);
        layer.ReapplyHalftone();
        layer.RebuildHalftonePreview();
    }
}

// Hidden layers and objects are cleared as well.
void CMangaEngine::ClearCutMarks()
{
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        CMangaLayer& layer = *GetLayer(i);
        if (layer.kind != TLayerKind::Vector)
            continue;
        for (int32_t k = 0; k < layer.vectors.objects.GetCount(); ++k)
            layer.vectors.objects.Get(k)->cutMark = false;
    }
}

} // namespace kiln
