#pragma once
// The composite of the layers under the active layer's group, kept while a
// stroke goes on: each refresh of the stroke copies it and blends only the
// group and the layers above, so a refresh costs the same on a page of 3
// layers and of 30. The composite is kept in square blocks on a grid
// anchored at the document's top-left, made when a refresh first reaches
// them; a refresh smaller than a block makes only the small cells of it
// that it reaches, so it composites of the layers below little more than
// it would without the cache (a whole block is many times a small pen's
// refresh), and most refreshes find every cell made. The classic display's
// small refreshes go further: none composites more rows of the layers
// below than it has (CopyOrCompose), so with the cache a refresh is never
// slower than without. While the stroke waits for its next dab, whole
// blocks around it are made ahead.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>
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
    // A blank key for the next Use, kept between refreshes so that filling
    // it allocates nothing once its list of layers has grown: every refresh
    // asks, also the many the cache then turns down.
    TStrokeCacheKey& NextKey();
    const TStrokeCacheKey& Key() const { return m_key; }
    // Whether a stroke refresh set the cache up since the last Clear.
    bool Keyed() const { return m_keyed; }
    int32_t BlockCount() const { return static_cast<int32_t>(m_blocks.size()); }

    // The composite under area (in composite pixels, the grid's origin at
    // 0, 0) into target with area's top-left at (tx, ty). The cells of a
    // block it lacks are made first by make(image, blockX, blockY, part)
    // into part (block pixels) of the block's side x side image, false
    // when it could not; a part's edges lie on multiples of unit, the
    // pixels of one pixel of the level composited (a power of two). False,
    // target partly written, when a block cannot be had.
    template <class Make>
    bool CopyTo(CImage32& target, int32_t tx, int32_t ty, const NRECT& area, int32_t unit, Make&& make);

    // CopyTo for a refresh that would otherwise composite area afresh, and
    // never at a greater cost. Compositing costs by the rows it reads of
    // each layer far more than by its width, so a refresh's cost is counted
    // in rows: where making the cells area lacks would take more rows than
    // area has, compose(part) composites area (part in grid pixels, whole
    // pixels of the level) straight into the target instead, and the cells
    // it covers whole are kept from there. What a refresh saves in rows
    // goes to making rows of cells around area, the nearest first, so the
    // cells a small pen heads into are mostly made before it gets there.
    // Where nothing of area would come from the cache or be kept in it,
    // and afresh allows, it answers Afresh with nothing written: the
    // caller composites area in one pass with the layers above.
    enum class Refresh : uint8_t { Done, Afresh, Failed };
    template <class Make, class Compose>
    Refresh CopyOrCompose(CImage32& target, int32_t tx, int32_t ty, const NRECT& area, int32_t unit, bool afresh,
        Make&& make, Compose&& compose);

    // Makes the blocks under area not wholly made yet, the nearest to its
    // centre first, while more() allows another: the work a refresh would
    // do later, done while the stroke waits. The count made.
    template <class Make, class More> int32_t Warm(const NRECT& area, Make&& make, More&& more);

private:
    // A block is made in cells of kCellSide on a side, a bit each in made:
    // a small pen's refresh makes a cell or two, not a whole block many
    // times its own size, yet most refreshes find every cell made.
    static constexpr int32_t kCellSide = 16;
    static constexpr int32_t kCells = kBlockSide / kCellSide;
    static constexpr uint16_t kWhole = 0xffff;
    static_assert(kCells * kCells == 16);
    struct Block {
        CImage32 image;
        uint16_t made = 0;
    };

    // The block at (bx, by), added unmade when absent; null when out of
    // memory.
    Block* Get(int32_t bx, int32_t by);
    // Makes what the block lacks of columns x0..x1, rows y0..y1; false when
    // make could not.
    template <class Make>
    static bool MakePart(
        Block& block, int32_t bx, int32_t by, int32_t x0, int32_t x1, int32_t y0, int32_t y1, Make& make);
    // Whether the block at bx lacks a cell of cell row r (of the grid)
    // among cell columns c0..c1.
    bool RowLacks(int32_t bx, int32_t r, int32_t c0, int32_t c1) const;
    // Keeps the cells lying wholly inside area from target, where area's
    // top-left lies at (tx, ty); false when a block cannot be had.
    bool KeepWholeCells(const CImage32& target, int32_t tx, int32_t ty, const NRECT& area);
    // Makes whole rows of the blocks' cells lacking around area, the rows
    // nearest its middle first, while the refresh may composite `rows` more
    // rows.
    template <class Make> void MakeAround(const NRECT& area, int32_t rows, Make& make);
    // A row of cells of a refresh: cell row r, its rows y0..y1 in the
    // refresh, the blocks lacking some of its cells there, and whether they
    // are made.
    struct Slice {
        int32_t r, y0, y1, blocks;
        bool make;
    };
    static int32_t FloorDivCell(int32_t v) { return v >= 0 ? v / kCellSide : -((-v + kCellSide - 1) / kCellSide); }

    static int64_t BlockId(int32_t bx, int32_t by)
    {
        return static_cast<int64_t>(static_cast<uint32_t>(bx)) << 32 | static_cast<uint32_t>(by);
    }
    static int32_t FloorDiv(int32_t v) { return v >= 0 ? v / kBlockSide : -((-v + kBlockSide - 1) / kBlockSide); }

    TStrokeCacheKey m_key;
    TStrokeCacheKey m_next;
    bool m_keyed = false;
    // CopyOrCompose's rows of cells and their order, kept between
    // refreshes.
    std::vector<Slice> m_slices;
    std::vector<Slice*> m_order;
    std::unordered_map<int64_t, std::unique_ptr<Block>> m_blocks;
};

template <class Make>
bool CStrokeRefreshCache::CopyTo(CImage32& target, int32_t tx, int32_t ty, const NRECT& area, int32_t unit, Make&& make)
{
    if (area.width <= 0 || area.height <= 0)
        return true;
    unit = std::clamp(unit, 1, kBlockSide);
    const int32_t bx0 = FloorDiv(area.x), by0 = FloorDiv(area.y);
    const int32_t bx1 = FloorDiv(area.x + area.width - 1), by1 = FloorDiv(area.y + area.height - 1);
    NRECT clip;
    clip.Intersect(NRECT(tx, ty, area.width, area.height), NRECT(0, 0, target.width, target.height));
    auto down = [unit](int32_t v) { return v / unit * unit; };
    auto up = [unit](int32_t v) { return std::min((v + unit - 1) / unit * unit, kBlockSide); };
    std::vector<const CImage32*> strip(static_cast<size_t>(bx1 - bx0 + 1));
    for (int32_t by = by0; by <= by1; ++by) {
        const int32_t y0 = std::max(by * kBlockSide, area.y),
                      y1 = std::min((by + 1) * kBlockSide, area.y + area.height);
        for (int32_t bx = bx0; bx <= bx1; ++bx) {
            Block* block = Get(bx, by);
            if (!block)
                return false;
            const int32_t x0 = std::max(bx * kBlockSide, area.x),
                          x1 = std::min((bx + 1) * kBlockSide, area.x + area.width);
            // Out to whole pixels of the level where the area was cut at
            // the target's edge. A refresh a block or more across makes
            // whole blocks: a part's own cost then outweighs what cells
            // would save.
            const bool wide = std::max(area.width, area.height) >= kBlockSide;
            if (!(wide ? MakePart(*block, bx, by, 0, kBlockSide, 0, kBlockSide, make)
                       : MakePart(*block, bx, by, down(x0 - bx * kBlockSide), up(x1 - bx * kBlockSide),
                           down(y0 - by * kBlockSide), up(y1 - by * kBlockSide), make)))
                return false;
            strip[bx - bx0] = &block->image;
        }
        // The strip's rows across the target in turn, so the target is
        // written row after row rather than a block's column at a time.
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

template <class Make>
bool CStrokeRefreshCache::MakePart(
    Block& block, int32_t bx, int32_t by, int32_t x0, int32_t x1, int32_t y0, int32_t y1, Make& make)
{
    if (block.made == kWhole || x0 >= x1 || y0 >= y1)
        return true;
    const int32_t cx0 = x0 / kCellSide, cx1 = (x1 + kCellSide - 1) / kCellSide;
    const int32_t cy0 = y0 / kCellSide, cy1 = (y1 + kCellSide - 1) / kCellSide;
    // A row of cells lacks a run of them (or, rarely, two runs, made as
    // one with the cell between them); rows lacking the same run are made
    // in one part.
    auto lacking = [&](int32_t cy) {
        int32_t from = kCells, to = 0;
        for (int32_t cx = cx0; cx < cx1; ++cx)
            if (!(block.made >> (cy * kCells + cx) & 1)) {
                from = std::min(from, cx);
                to = cx + 1;
            }
        return std::pair { from, to };
    };
    for (int32_t cy = cy0; cy < cy1;) {
        const auto run = lacking(cy);
        int32_t end = cy + 1;
        while (end < cy1 && lacking(end) == run)
            ++end;
        if (run.first < run.second) {
            if (!make(block.image, bx, by,
                    NRECT(run.first * kCellSide, cy * kCellSide, (run.second - run.first) * kCellSide,
                        (end - cy) * kCellSide)))
                return false;
            for (int32_t r = cy; r < end; ++r)
                for (int32_t cx = run.first; cx < run.second; ++cx)
                    block.made = static_cast<uint16_t>(block.made | 1u << (r * kCells + cx));
        }
        cy = end;
    }
    return true;
}

template <class Make, class Compose>
CStrokeRefreshCache::Refresh CStrokeRefreshCache::CopyOrCompose(CImage32& target, int32_t tx, int32_t ty,
    const NRECT& area, int32_t unit, bool afresh, Make&& make, Compose&& compose)
{
    if (area.width <= 0 || area.height <= 0)
        return Refresh::Done;
    unit = std::clamp(unit, 1, kBlockSide);
    // A refresh a block across makes whole blocks, and a level's pixel
    // larger than a cell makes cells in twos: CopyTo's own ways.
    if (std::max(area.width, area.height) >= kBlockSide || unit > kCellSide)
        return CopyTo(target, tx, ty, area, unit, make) ? Refresh::Done : Refresh::Failed;
    // The refresh's rows a row of cells at a time: those whose cells are
    // all made are copied; the others are composited straight into the
    // target (their rows in area) unless making their cells (a cell's rows
    // in each block lacking some) fits in what the refresh would cost.
    std::vector<Slice>& slices = m_slices;
    slices.clear();
    const int32_t c0 = FloorDivCell(area.x), c1 = FloorDivCell(area.x + area.width - 1);
    const int32_t bx0 = FloorDiv(c0 * kCellSide), bx1 = FloorDiv(c1 * kCellSide);
    int32_t cost = 0;
    for (int32_t r = FloorDivCell(area.y); r <= FloorDivCell(area.y + area.height - 1); ++r) {
        const int32_t y0 = std::max(r * kCellSide, area.y), y1 = std::min((r + 1) * kCellSide, area.y + area.height);
        int32_t blocks = 0;
        for (int32_t bx = bx0; bx <= bx1; ++bx)
            blocks += RowLacks(bx, r, std::max(c0, bx * kCells), std::min(c1, bx * kCells + kCells - 1)) ? 1 : 0;
        slices.push_back({ r, y0, y1, blocks, false });
        if (blocks > 0)
            cost += y1 - y0;
    }
    std::vector<Slice*>& order = m_order;
    order.clear();
    for (Slice& s : slices)
        if (s.blocks > 0)
            order.push_back(&s);
    auto extra = [](const Slice* s) { return s->blocks * kCellSide - (s->y1 - s->y0); };
    // In place: a refresh has a few rows of cells, and stable_sort would
    // ask for a buffer each time.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t k = i; k > 0 && extra(order[k]) < extra(order[k - 1]); --k)
            std::swap(order[k], order[k - 1]);
    for (Slice* s : order)
        if (cost + extra(s) <= area.height) {
            cost += extra(s);
            s->make = true;
        }
    // Every row composited and no cell wholly inside to keep.
    const bool whole = FloorDivCell(area.x + kCellSide - 1) < FloorDivCell(area.x + area.width)
        && FloorDivCell(area.y + kCellSide - 1) < FloorDivCell(area.y + area.height);
    if (afresh && !whole
        && std::all_of(slices.begin(), slices.end(), [](const Slice& s) { return s.blocks > 0 && !s.make; }))
        return Refresh::Afresh;
    auto down = [unit](int32_t v) { return v >= 0 ? v / unit * unit : -((-v + unit - 1) / unit * unit); };
    for (size_t i = 0; i < slices.size();) {
        const bool composed = slices[i].blocks > 0 && !slices[i].make;
        size_t end = i + 1;
        while (end < slices.size() && (slices[end].blocks > 0 && !slices[end].make) == composed)
            ++end;
        const int32_t y0 = slices[i].y0, y1 = slices[end - 1].y1;
        const NRECT part(area.x, y0, area.width, y1 - y0);
        if (composed) {
            const int32_t px = down(part.x), py = down(part.y);
            if (!compose(NRECT(px, py, down(part.x + part.width + unit - 1) - px, down(y1 + unit - 1) - py))
                || !KeepWholeCells(target, tx, ty + y0 - area.y, part))
                return Refresh::Failed;
        } else {
            for (size_t k = i; k < end; ++k) {
                if (!slices[k].make)
                    continue;
                // A row of a block costs about what one of its cells does:
                // the block's whole row is made.
                const int32_t r = slices[k].r, by = FloorDiv(r * kCellSide), y = r * kCellSide - by * kBlockSide;
                for (int32_t bx = bx0; bx <= bx1; ++bx) {
                    if (!RowLacks(bx, r, std::max(c0, bx * kCells), std::min(c1, bx * kCells + kCells - 1)))
                        continue;
                    Block* block = Get(bx, by);
                    if (!block || !MakePart(*block, bx, by, 0, kBlockSide, y, y + kCellSide, make))
                        return Refresh::Failed;
                }
            }
            if (!CopyTo(target, tx, ty + y0 - area.y, part, unit, make))
                return Refresh::Failed;
        }
        i = end;
    }
    MakeAround(area, area.height - cost, make);
    return Refresh::Done;
}

template <class Make> void CStrokeRefreshCache::MakeAround(const NRECT& area, int32_t rows, Make& make)
{
    if (rows < kCellSide)
        return;
    // A cell's side around area: the next dab lands within it.
    const int32_t x0 = area.x - kCellSide, x1 = area.x + area.width + kCellSide;
    const int32_t r0 = FloorDivCell(area.y - kCellSide), r1 = FloorDivCell(area.y + area.height + kCellSide - 1);
    const int32_t bx0 = FloorDiv(x0), bx1 = FloorDiv(x1 - 1);
    // Twice the middle, in cell rows, so that it stays whole.
    const int32_t middle = FloorDivCell(area.y) + FloorDivCell(area.y + area.height - 1);
    std::vector<int32_t> order;
    for (int32_t r = r0; r <= r1; ++r)
        order.push_back(r);
    std::stable_sort(order.begin(), order.end(),
        [middle](int32_t a, int32_t b) { return std::abs(2 * a - middle) < std::abs(2 * b - middle); });
    for (const int32_t r : order) {
        const int32_t by = FloorDiv(r * kCellSide), y = r * kCellSide - by * kBlockSide;
        for (int32_t bx = bx0; bx <= bx1; ++bx) {
            const auto it = m_blocks.find(BlockId(bx, by));
            const uint16_t row = static_cast<uint16_t>(0xfu << (y / kCellSide * kCells));
            if (it != m_blocks.end() && (it->second->made & row) == row)
                continue;
            // A row of cells costs about what one of them does: the whole
            // row of the block is made.
            if (rows < kCellSide)
                return;
            Block* block = Get(bx, by);
            if (!block || !MakePart(*block, bx, by, 0, kBlockSide, y, y + kCellSide, make))
                return;
            rows -= kCellSide;
        }
    }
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
        for (int32_t bx = bx0; bx <= bx1; ++bx) {
            const auto it = m_blocks.find(BlockId(bx, by));
            if (it == m_blocks.end() || it->second->made != kWhole) {
                const int64_t dx = 2 * int64_t { bx } - cx, dy = 2 * int64_t { by } - cy;
                missing.push_back({ dx * dx + dy * dy, bx, by });
            }
        }
    std::sort(missing.begin(), missing.end(), [](const Missing& a, const Missing& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.by != b.by ? a.by < b.by : a.bx < b.bx;
    });
    int32_t made = 0;
    for (const Missing& m : missing) {
        if (!more())
            break;
        Block* block = Get(m.bx, m.by);
        if (!block || !MakePart(*block, m.bx, m.by, 0, kBlockSide, 0, kBlockSide, make))
            break;
        ++made;
    }
    return made;
}

} // namespace kiln
