#pragma once
// The composite of the layers under the active layer's group, kept while a
// stroke goes on: each refresh of the stroke copies it and blends only the
// group and the layers above, so a refresh costs the same on a page of 3
// layers and of 30. The composite is kept in square blocks on a grid
// anchored at the document's top-left, made when a refresh first reaches
// them (or made ahead, while the stroke waits for its next dab), so a
// stroke pays only for the area it crosses.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "image/CImage32.h"
#include "util/NRECT.h"

namespace kiln {

class CMangaEngine;

// What a kept block was composited for; any difference drops every block.
struct TStrokeCacheKey {
    bool direct = false;
    int level = 0;
    double zoom = 0.0;
    // The composite's placement: the classic canvas origin, the direct
    // display's vector-cache origin.
    int32_t originX = 0, originY = 0;
    int32_t vectorX = 0, vectorY = 0;
    int32_t canvasWidth = 0, canvasHeight = 0;
    bool checker = false;
    bool halftone = false;
    bool skipVectorLayers = false;
    // The layers composited into the blocks: the first layer of the active
    // layer's group, the stack's size, and each layer below it.
    int32_t split = 0;
    int32_t count = 0;
    struct Layer {
        const void* layer = nullptr;
        int kind = 0;
        bool visible = false, draft = false, clipping = false, masking = false, changed = false;
        uint8_t alpha = 0, halftoneType = 0;
        int mode = 0;
        int32_t maskingType = 0, halftoneLine = 0, ofsx = 0, ofsy = 0;
        uint32_t color = 0, changeTime = 0;
        bool operator==(const Layer&) const = default;
    };
    std::vector<Layer> below;
    bool operator==(const TStrokeCacheKey&) const = default;
};

// The key's parts both displays share: the layers of doc split at split,
// the vector caches' origin and the background.
void SetStrokeCacheLayers(
    TStrokeCacheKey& key, const CMangaEngine& doc, int32_t split, int32_t vectorX, int32_t vectorY, bool checker);

class CStrokeRefreshCache {
public:
    // The side of a block in composite pixels: small, so a stroke entering
    // new ground makes a thin strip of blocks at a time, not a wide one.
    static constexpr int32_t kBlockSide = 64;

    // Drops every block: the next stroke refresh composites them again.
    void Clear();
    // Keeps the blocks when they were made for key, drops them otherwise.
    void Use(const TStrokeCacheKey& key);
    const TStrokeCacheKey& Key() const { return m_key; }
    int32_t BlockCount() const { return static_cast<int32_t>(m_blocks.size()); }

    // The composite under area (in composite pixels, the grid's origin at
    // 0, 0) into target with area's top-left at (tx, ty); a block not made
    // yet is made first by make(image, blockX, blockY) into a side x side
    // image. False, target partly written, when a block cannot be had.
    template <class Make> bool CopyTo(CImage32& target, int32_t tx, int32_t ty, const NRECT& area, Make&& make);

    // Makes blocks under area not made yet, the nearest to its centre
    // first, while more() allows another: the work a refresh would do
    // later, done while the stroke waits. The count made.
    template <class Make, class More> int32_t Warm(const NRECT& area, Make&& make, More&& more);

private:
    // A block of side x side made by make, or null when out of memory.
    template <class Make> static std::unique_ptr<CImage32> MakeBlock(Make& make, int32_t bx, int32_t by);

    static int64_t BlockId(int32_t bx, int32_t by)
    {
        return static_cast<int64_t>(static_cast<uint32_t>(bx)) << 32 | static_cast<uint32_t>(by);
    }
    static int32_t FloorDiv(int32_t v) { return v >= 0 ? v / kBlockSide : -((-v + kBlockSide - 1) / kBlockSide); }

    TStrokeCacheKey m_key;
    bool m_keyed = false;
    std::unordered_map<int64_t, std::unique_ptr<CImage32>> m_blocks;
};

template <class Make>
bool CStrokeRefreshCache::CopyTo(CImage32& target, int32_t tx, int32_t ty, const NRECT& area, Make&& make)
{
    if (area.width <= 0 || area.height <= 0)
        return true;
    const int32_t bx0 = FloorDiv(area.x), by0 = FloorDiv(area.y);
    const int32_t bx1 = FloorDiv(area.x + area.width - 1), by1 = FloorDiv(area.y + area.height - 1);
    NRECT clip;
    clip.Intersect(NRECT(tx, ty, area.width, area.height), NRECT(0, 0, target.width, target.height));
    std::vector<const CImage32*> strip(static_cast<size_t>(bx1 - bx0 + 1));
    for (int32_t by = by0; by <= by1; ++by) {
        for (int32_t bx = bx0; bx <= bx1; ++bx) {
            std::unique_ptr<CImage32>& block = m_blocks[BlockId(bx, by)];
            if (!block) {
                block = MakeBlock(make, bx, by);
                if (!block) {
                    m_blocks.erase(BlockId(bx, by));
                    return false;
                }
            }
            strip[bx - bx0] = block.get();
        }
        // The strip's rows across the target in turn, so the target is
        // written row after row rather than a block's column at a time.
        const int32_t y0 = std::max(by * kBlockSide, area.y),
                      y1 = std::min((by + 1) * kBlockSide, area.y + area.height);
        for (int32_t y = y0; y < y1; ++y) {
            const int32_t row = ty + y - area.y;
            if (row < clip.y || row >= clip.y + clip.height)
                continue;
            uint32_t* out = target.PixelPtr(0, row);
            for (int32_t bx = bx0; bx <= bx1; ++bx) {
                const int32_t from = std::max({ bx * kBlockSide, area.x, clip.x - tx + area.x });
                const int32_t to
                    = std::min({ (bx + 1) * kBlockSide, area.x + area.width, clip.x + clip.width - tx + area.x });
                if (from >= to)
                    continue;
                const uint32_t* in = strip[bx - bx0]->PixelPtr(from - bx * kBlockSide, y - by * kBlockSide);
                std::copy_n(in, to - from, out + tx + from - area.x);
            }
        }
    }
    return true;
}

template <class Make> std::unique_ptr<CImage32> CStrokeRefreshCache::MakeBlock(Make& make, int32_t bx, int32_t by)
{
    auto image = std::make_unique<CImage32>();
    if (!image->Resize(kBlockSide, kBlockSide))
        return nullptr;
    make(*image, bx, by);
    return image;
}

template <class Make, class More> int32_t CStrokeRefreshCache::Warm(const NRECT& area, Make&& make, More&& more)
{
    if (area.width <= 0 || area.height <= 0)
        return 0;
    const int32_t bx0 = FloorDiv(area.x), by0 = FloorDiv(area.y);
    const int32_t bx1 = FloorDiv(area.x + area.width - 1), by1 = FloorDiv(area.y + area.height - 1);
    // Twice the centre, in block units, so that it stays whole.
    const int64_t cx = int64_t { bx0 } + bx1, cy = int64_t { by0 } + by1;
    struct Missing {
        int64_t distance;
        int32_t bx, by;
    };
    std::vector<Missing> missing;
    for (int32_t by = by0; by <= by1; ++by)
        for (int32_t bx = bx0; bx <= bx1; ++bx)
            if (!m_blocks.contains(BlockId(bx, by))) {
                const int64_t dx = 2 * int64_t { bx } - cx, dy = 2 * int64_t { by } - cy;
                missing.push_back({ dx * dx + dy * dy, bx, by });
            }
    std::sort(missing.begin(), missing.end(), [](const Missing& a, const Missing& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.by != b.by ? a.by < b.by : a.bx < b.bx;
    });
    int32_t made = 0;
    for (const Missing& m : missing) {
        if (!more())
            break;
        std::unique_ptr<CImage32> block = MakeBlock(make, m.bx, m.by);
        if (!block)
            break;
        m_blocks[BlockId(m.bx, m.by)] = std::move(block);
        ++made;
    }
    return made;
}

} // namespace kiln
