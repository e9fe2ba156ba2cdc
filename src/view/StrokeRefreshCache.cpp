/*
 * Keeps the composited pixels of the layers below a split in square blocks, each with a 16-bit
 * mask of the cells already made. A key from NextKey has to be filled and passed to Use before
 * blocks are read, since a differing key empties the map. The header's templates then add blocks
 * through Get, ask RowLacks what is missing and store directly composited cells through
 * KeepWholeCells.
 */
#include "view/StrokeRefreshCache.h"

#include <algorithm>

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
    // Layers from split upwards are left out, so painting on them keeps the key equal and the
    // blocks alive.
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

TStrokeCacheKey& CStrokeRefreshCache::NextKey()
{
    // Resetting m_next would discard the list's storage, so it is moved out, emptied and put back.
    std::vector<TStrokeCacheKey::Layer> below = std::move(m_next.below);
    below.clear();
    m_next = {};
    m_next.below = std::move(below);
    return m_next;
}

CStrokeRefreshCache::Block* CStrokeRefreshCache::Get(int32_t bx, int32_t by)
{
    std::unique_ptr<Block>& block = m_blocks[BlockId(bx, by)];
    if (!block) {
        auto made = std::make_unique<Block>();
        if (!made->image.Resize(kBlockSide, kBlockSide)) {
            // The lookup has already inserted a null entry; it must go, because RowLacks
            // dereferences whatever it finds.
            m_blocks.erase(BlockId(bx, by));
            return nullptr;
        }
        block = std::move(made);
    }
    return block.get();
}

bool CStrokeRefreshCache::RowLacks(int32_t bx, int32_t r, int32_t c0, int32_t c1) const
{
    const int32_t by = FloorDiv(r * kCellSide);
    const auto it = m_blocks.find(BlockId(bx, by));
    // An absent block counts as having no cells made. Cell column 5 of row 2 lies in block 1 at
    // bit 2 * 4 + 1 = 9.
    const uint16_t made = it == m_blocks.end() ? 0 : it->second->made;
    for (int32_t c = c0; c <= c1; ++c)
        if (!(made >> ((r - by * kCells) * kCells + (c - bx * kCells)) & 1))
            return true;
    return false;
}

bool CStrokeRefreshCache::KeepWholeCells(const CImage32& target, int32_t tx, int32_t ty, const NRECT& area)
{
    // The start rounds up and the end down, leaving out partly covered cells: x 10 with width 40
    // gives columns 1 and 2, pixels 16 to 47.
    const int32_t c0 = FloorDivCell(area.x + kCellSide - 1), c1 = FloorDivCell(area.x + area.width);
    const int32_t r0 = FloorDivCell(area.y + kCellSide - 1), r1 = FloorDivCell(area.y + area.height);
    for (int32_t r = r0; r < r1; ++r)
        for (int32_t c = c0; c < c1; ++c) {
            const int32_t x = tx + c * kCellSide - area.x, y = ty + r * kCellSide - area.y;
            if (x < 0 || y < 0 || x + kCellSide > target.width || y + kCellSide > target.height)
                continue;
            const int32_t bx = FloorDiv(c * kCellSide), by = FloorDiv(r * kCellSide);
            Block* block = Get(bx, by);
            if (!block)
                return false;
            const int32_t cx = c - bx * kCells, cy = r - by * kCells;
            block->image.CopyRectAt(cx * kCellSide, cy * kCellSide, target, x, y, kCellSide, kCellSide);
            block->made = static_cast<uint16_t>(block->made | 1u << (cy * kCells + cx));
        }
    return true;
}

} // namespace kiln
