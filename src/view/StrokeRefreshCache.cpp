#include "view/StrokeRefreshCache.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"

namespace kiln {

void SetStrokeCacheLayers(
    TStrokeCacheKey& key, const CMangaEngine& doc, int32_t split, int32_t vectorX, int32_t vectorY, bool checker)
{
    key.vectorX = vectorX;
    key.vectorY = vectorY;
    key.checker = checker;
    key.split = split;
    key.count = doc.GetLayerCount();
    key.below.clear();
    for (int32_t i = 0; i < split; ++i) {
        const CMangaLayer& layer = *doc.GetLayer(i);
        const TMangaLayerProp& p = layer.prop;
        key.below.push_back({ .layer = &layer,
            .kind = static_cast<int>(layer.kind),
            .visible = p.visible,
            .draft = p.draft,
            .clipping = p.clipping,
            .masking = p.masking,
            .changed = layer.IsChanged(),
            .alpha = p.alpha,
            .halftoneType = p.halftoneType,
            .mode = static_cast<int>(p.mode),
            .maskingType = p.maskingType,
            .halftoneLine = p.halftoneLine,
            .ofsx = p.ofsx,
            .ofsy = p.ofsy,
            .color = p.color,
            .changeTime = layer.GetChangeTime() });
    }
}

void CStrokeRefreshCache::Clear()
{
    m_blocks.clear();
    m_keyed = false;
}

void CStrokeRefreshCache::Use(const TStrokeCacheKey& key)
{
    if (m_keyed && key == m_key)
        return;
    m_blocks.clear();
    m_key = key;
    m_keyed = true;
}

CStrokeRefreshCache::Block* CStrokeRefreshCache::Get(int32_t bx, int32_t by)
{
    std::unique_ptr<Block>& block = m_blocks[BlockId(bx, by)];
    if (!block) {
        auto made = std::make_unique<Block>();
        if (!made->image.Resize(kBlockSide, kBlockSide)) {
            m_blocks.erase(BlockId(bx, by));
            return nullptr;
        }
        block = std::move(made);
    }
    return block.get();
}

} // namespace kiln
