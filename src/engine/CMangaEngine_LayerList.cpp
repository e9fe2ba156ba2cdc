#include "engine/CMangaEngine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVector.h"
#include "engine/PageExchange.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

BltOp MergeOp32(const CMangaLayer& upper)
{
    if (upper.prop.clipping)
        return BltOp::Normal; // the lower layer's alpha stays
    if (upper.prop.masking)
        return upper.prop.maskingType == 0 ? BltOp::Erase : BltOp::EraseInverse;
    return BltOp::NormalAlpha;
}

// Blends the upper layer's tiles straight into the lower layer's, without
// the row copies of a blit; a tile the blend made under a source tile of
// zeros is dropped again, so the lower layer holds the tiles a blit would
// have left it.
void MergeTiles32(CImageTile32& lower, const TBltInfo32& info, int32_t dx, int32_t dy, const CImageTile32& upper)
{
    const int32_t across = lower.TilesAcross(), down = lower.TilesDown();
    std::vector<bool> had(static_cast<size_t>(across) * static_cast<size_t>(down));
    for (int32_t r = 0; r < down; ++r)
        for (int32_t c = 0; c < across; ++c)
            had[static_cast<size_t>(c + r * across)] = lower.FindTile(c, r) != nullptr;
    lower.CompositeTiles(info, dx, dy, upper);
    for (int32_t r = 0; r < down; ++r) {
        for (int32_t c = 0; c < across; ++c) {
            const CImage32* tile = lower.FindTile(c, r);
            uint32_t value = 0;
            if (tile && !had[static_cast<size_t>(c + r * across)] && tile->IsUniform(value) && value == 0)
                lower.FreeTile(c, r);
        }
    }
}

// Directly above the active layer, 0 on an empty page; stored in index too
// when asked for.
int32_t PositionAboveActive(const CMangaEngine& document, int32_t* index)
{
    const int32_t position = document.GetActiveLayerIndex() + 1;
    if (index)
        *index = position;
    return position;
}

} // namespace

CMangaLayer* CMangaEngine::AddLayer32(int32_t* index)
{
    return InsertLayer(PositionAboveActive(*this, index), TLayerKind::Bits32);
}

CMangaLayer* CMangaEngine::AddLayer8(int32_t* index)
{
    return InsertLayer(PositionAboveActive(*this, index), TLayerKind::Bits8);
}

CMangaLayer* CMangaEngine::AddLayer1(int32_t* index)
{
    return InsertLayer(PositionAboveActive(*this, index), TLayerKind::Bits1);
}

CMangaLayer* CMangaEngine::AddVectorLayer(int32_t* index)
{
    return InsertLayer(PositionAboveActive(*this, index), TLayerKind::Vector);
}

CMangaLayer* CMangaEngine::CopyLayer(int32_t* index)
{
    const int32_t position = PositionAboveActive(*this, index);
    // Nothing to copy on an empty page: adding a blank layer would pass for
    // a copy.
    const CMangaLayer* source = GetActiveLayer();
    if (!source)
        return nullptr;
    // The copy is made beside the page and put in once whole: a layer the
    // heap refused some tiles of would pass for a copy with holes.
    if (GetLayerCount() >= kMaxLayers)
        return nullptr;
    const CFirstRefusalScope refusal;
    auto copy = std::make_unique<CMangaLayer>();
    if (!RunRefusable([&] { copy->CopyFrom(*source, this); }))
        return nullptr;
    CMangaLayer* layer = copy.get();
    if (!InsertMadeLayer(*this, position, std::move(copy)))
        return nullptr;
    NameNewLayer(*layer);
    layer->UpdateHistogram();
    SetActiveLayer(position);
    return layer;
}

template <class Tiled> bool CMangaEngine::CombineIntoTiles(Tiled& image, TLayerKind kind)
{
    if (GetLayerCount() == 0 || selections.objects.GetCount() == 0)
        return false;
    const CFirstRefusalScope refusal;
    TCanvasScratch scratch;
    auto layer = std::make_unique<CMangaLayer>();
    auto selection = std::make_unique<CMangaSelect>();
    const int32_t idCounter = layerIdCounter;
    const bool built = RunRefusable([&] {
        PrepareCanvasSize(image.Width(), image.Height(), scratch);
        layer->owner = this;
        layer->kind = kind;
        layer->SetSize(scratch.width, scratch.height);
        // The picture moves in: nothing more is asked of the heap for it.
        if constexpr (std::is_same_v<Tiled, CImageTile32>)
            layer->pixels32.Swap(image);
        else
            layer->pixels8.Swap(image);
        layer->ResizeMipmap();
        layer->ResizeThumbnail();
        layer->ClearThumbnail();
        layer->UpdateAllCaches();
        layer->DeferHistogram();
        layerIdCounter = 0;
        NameNewLayer(*layer);
        selection->owner = this;
        selection->mask.Resize(scratch.width, scratch.height);
        selection->mipmap.Resize();
        selection->ResizeThumbnail();
        selection->ClearThumbnail();
    });
    if (!built) {
        layerIdCounter = idCounter;
        return false;
    }
    // The new layer and selection take the first places, the others go:
    // no memory is asked for.
    TakeCanvasSize(scratch);
    while (GetLayerCount() > 1)
        layers.RemoveAt(GetLayerCount() - 1);
    while (selections.objects.GetCount() > 1)
        selections.RemoveAt(selections.objects.GetCount() - 1);
    delete layers.objects.Exchange(0, layer.release());
    delete selections.objects.Exchange(0, selection.release());
    spareCounter = 0;
    selections.SetActive(0);
    RunRefusable([&] { SetActiveLayer(0); });
    return true;
}

bool CMangaEngine::CombineInto(CImageTile32& image)
{
    return CombineIntoTiles(image, TLayerKind::Bits32);
}

bool CMangaEngine::CombineInto(CImageTile8& image)
{
    return CombineIntoTiles(image, TLayerKind::Bits8);
}

void CMangaEngine::DeleteLayer(int32_t index)
{
    if (!layers.objects.InRange(index))
        return;
    layers.RemoveAt(index);
    SnapshotActiveLayer();
}

bool CMangaEngine::CanMergeDown() const
{
    const int32_t index = GetActiveLayerIndex();
    if (index <= 0)
        return false;
    const CMangaLayer& upper = *GetLayer(index);
    const CMangaLayer& lower = *GetLayer(index - 1);
    if (upper.prop.locked || lower.prop.locked)
        return false;
    if (upper.kind != lower.kind || upper.kind == TLayerKind::Vector || upper.prop.mode != lower.prop.mode)
        return false;
    if (upper.IsBase())
        return true;
    // A clipping or masking 32-bit layer may join its base: the merge draws
    // it with the clip or mask operation.
    return upper.kind == TLayerKind::Bits32 && HasVisibleClipMembers(index - 1);
}

bool CMangaEngine::MergeDown(int32_t index)
{
    // Index 0 has nothing below it to merge into.
    if (index <= 0 || index >= GetLayerCount())
        return false;
    CMangaLayer& upper = *GetLayer(index);
    CMangaLayer& lower = *GetLayer(index - 1);
    // Offsets read from a file may lie far apart; a difference beyond any
    // layer size draws nothing anyway.
    const int32_t dx = ClampedTrunc<int32_t>(
        static_cast<double>(upper.prop.ofsx) - lower.prop.ofsx, -kMaxPixelCoord, kMaxPixelCoord);
    const int32_t dy = ClampedTrunc<int32_t>(
        static_cast<double>(upper.prop.ofsy) - lower.prop.ofsy, -kMaxPixelCoord, kMaxPixelCoord);
    // The merge writes into a copy of the lower layer's pixels, which take
    // the place of its own only when whole: a tile the heap refused half way
    // would leave the lower layer half merged, and the upper one is still
    // needed then. The lower layer itself stays, where others point at it.
    const CFirstRefusalScope refusal;
    CImageTile32 merged32;
    CImageTile8 merged8;
    CImageTile1 merged1;
    const bool whole = RunRefusable([&] {
        switch (upper.kind) {
        case TLayerKind::Bits32: {
            merged32.Assign(lower.pixels32);
            TBltInfo32 info;
            info.op = MergeOp32(upper);
            info.opacity = upper.prop.alpha;
            MergeTiles32(merged32, info, dx, dy, upper.pixels32);
            break;
        }
        case TLayerKind::Bits8: {
            merged8.Assign(lower.pixels8);
            TBltInfo8 info;
            info.op = BltOp::PaintValue;
            info.paintValue = 255;
            info.opacity = upper.prop.alpha;
            merged8.Blt(info, dx, dy, upper.pixels8, 0, 0, upper.pixels8.Width(), upper.pixels8.Height());
            break;
        }
        case TLayerKind::Bits1: {
            merged1.Assign(lower.pixels1);
            // Bits have no opacity: the upper layer's alpha plays no part.
            TBltInfo1 info;
            info.op = BltOp::Or;
            merged1.Blt(info, dx, dy, upper.pixels1, 0, 0, upper.pixels1.Width(), upper.pixels1.Height());
            break;
        }
        case TLayerKind::Vector:
            break;
        }
    });
    if (!whole)
        return false;
    switch (upper.kind) {
    case TLayerKind::Bits32:
        lower.pixels32.Swap(merged32);
        break;
    case TLayerKind::Bits8:
        lower.pixels8.Swap(merged8);
        break;
    case TLayerKind::Bits1:
        lower.pixels1.Swap(merged1);
        break;
    case TLayerKind::Vector:
        break;
    }
    // Caches drawn from the merged pixels.
    lower.UpdateAllCaches();
    layers.RemoveAt(index);
    if (GetLayerCount() > 0)
        SetActiveLayer(index - 1);
    SetModified();
    SetAllDirty();
    return true;
}

CMangaSelect* CMangaEngine::AddSelection(int32_t* index)
{
    CMangaSelect* selection = AppendSelection();
    if (selection && index)
        *index = selections.objects.GetCurrentIndex();
    return selection;
}

CMangaVector* CMangaEngine::AddVectorObject(CMangaLayer* layer, int32_t position)
{
    if (!layer || !layer->IsVector())
        return nullptr;
    CMangaVector* object = layer->vectors.InsertNew(position);
    if (object)
        object->owner = this;
    return object;
}

CMangaVector* CMangaEngine::GetVector(int32_t layerIndex, int32_t objectIndex) const
{
    const CMangaLayer* layer = GetLayer(layerIndex);
    return layer ? layer->vectors.objects.Get(objectIndex) : nullptr;
}

class_array2<CMangaVector, 1024>* CMangaEngine::GetActiveVectors() const
{
    CMangaLayer* layer = GetActiveLayer();
    return layer && layer->IsVector() ? &layer->vectors : nullptr;
}

void CMangaEngine::ToggleLayerLink(int32_t index)
{
    CMangaLayer* clicked = GetLayer(index);
    CMangaLayer* active = GetActiveLayer();
    if (!clicked || !active || index == GetActiveLayerIndex())
        return;
    const int32_t count = GetLayerCount();
    int32_t group = active->group;
    if (group == -1) {
        for (int32_t i = 0; i < count; ++i)
            group = std::max(group, GetLayer(i)->group);
        ++group;
        active->group = group;
    } else if (clicked->group == group) {
        group = -1;
    }
    clicked->group = group;
    // A group of one is no link at all.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t number = GetLayer(i)->group;
        if (number < 0)
            continue;
        int32_t members = 0;
        for (int32_t j = 0; j < count; ++j)
            members += GetLayer(j)->group == number ? 1 : 0;
        if (members == 1)
            GetLayer(i)->group = -1;
    }
}

void CMangaEngine::CollectUsedFonts(std::vector<std::string>& fonts) const
{
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        const CMangaLayer& layer = *GetLayer(i);
        if (!layer.IsVector())
            continue;
        for (int32_t j = 0; j < layer.vectors.objects.GetCount(); ++j) {
            const CMangaVector& object = *layer.vectors.objects.Get(j);
            if (object.prop.kind != TMangaVectorKind::Text)
                continue;
            std::string font = object.GetFontName();
            if (!font.empty() && std::find(fonts.begin(), fonts.end(), font) == fonts.end())
                fonts.push_back(std::move(font));
        }
    }
}

} // namespace kiln
