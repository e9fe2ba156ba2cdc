#include "engine/CAnts.h"

#include <algorithm>
#include <cstring>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/NRECT.h"

namespace kiln {

namespace {

constexpr int32_t kSide = CImageTile8::kTileSide;
constexpr int16_t kUnknown = -2;
constexpr int16_t kMixed = -1;

// The value of each tile whose every pixel holds one value (kMixed for
// other and absent tiles), worked out once per tile: the skip test asks
// about each tile three times, as T, as L and as U.
class TUniformTiles {
public:
    explicit TUniformTiles(const CImageTile8& mask)
        : m_mask(mask)
        , m_values(static_cast<size_t>(mask.TilesAcross()) * mask.TilesDown(), kUnknown)
    {
    }
    int16_t Value(int32_t column, int32_t row)
    {
        if (column < 0 || row < 0 || column >= m_mask.TilesAcross() || row >= m_mask.TilesDown())
            return kMixed;
        int16_t& v = m_values[static_cast<size_t>(row) * m_mask.TilesAcross() + column];
        if (v == kUnknown) {
            const CImage8* tile = m_mask.FindTile(column, row);
            uint8_t value = 0;
            v = tile && tile->IsUniform(value) ? int16_t { value } : kMixed;
        }
        return v;
    }

private:
    const CImageTile8& m_mask;
    std::vector<int16_t> m_values;
};

// The edges of canvas pixel (x, y): its left side when it differs from its
// left neighbour, its top side when it differs from the pixel above.
inline void AppendEdges(std::vector<TAntsData>& edges, int32_t x, int32_t y, bool c, bool left, bool up)
{
    if (left != c)
        edges.push_back({ x, y, true });
    if (up != c)
        edges.push_back({ x, y, false });
}

// The set flags (0 or 1) of tile row k, 0 past the mask's right or bottom
// border: select all fills whole tiles, so the tile storage beyond the
// border holds pixels that are not part of the selection. keep[l] is 1 for
// the columns inside the mask; fixed-length loops let the compiler
// vectorise them.
void SetFlags(const CImage8& tile, int32_t k, bool rowInside, const uint8_t* keep, uint8_t* out)
{
    if (!rowInside) {
        std::memset(out, 0, kSide);
        return;
    }
    const uint8_t* row = tile.Data() + static_cast<size_t>(k) * kSide;
    for (int32_t l = 0; l < kSide; ++l)
        out[l] = static_cast<uint8_t>((row[l] != 0) & keep[l]);
}

// The interior of a present tile: rows and columns 1..127, each pixel
// against its left and upper neighbour within the tile. Rows are scanned
// eight pixels at a time, so runs without a change cost little.
void InteriorEdges(
    std::vector<TAntsData>& edges, const CImage8& tile, int32_t x0, int32_t y0, int32_t validW, int32_t validH)
{
    uint8_t keep[kSide];
    for (int32_t l = 0; l < kSide; ++l)
        keep[l] = l < validW;
    uint8_t rows[2][kSide];
    uint8_t* prev = rows[0];
    uint8_t* cur = rows[1];
    // diff[c]: bit 0 the pixel differs from its left neighbour, bit 1 from
    // the one above; diff[0] stays 0 since column 0 is not interior.
    uint8_t diff[kSide];
    diff[0] = 0;
    SetFlags(tile, 0, validH > 0, keep, cur);
    for (int32_t k = 1; k < kSide; ++k) {
        std::swap(prev, cur);
        SetFlags(tile, k, k < validH, keep, cur);
        for (int32_t c = 1; c < kSide; ++c)
            diff[c] = static_cast<uint8_t>((cur[c] ^ cur[c - 1]) | ((cur[c] ^ prev[c]) << 1));
        // Both candidate edges are written and kept by their bit, which
        // costs less than branching on dithered masks.
        TAntsData found[2 * kSide];
        int32_t n = 0;
        for (int32_t c = 0; c < kSide; c += 8) {
            uint64_t word;
            std::memcpy(&word, diff + c, sizeof word);
            if (word == 0)
                continue;
            for (int32_t b = c; b < c + 8; ++b) {
                found[n] = { x0 + b, y0 + k, true };
                n += diff[b] & 1;
                found[n] = { x0 + b, y0 + k, false };
                n += diff[b] >> 1;
            }
        }
        edges.insert(edges.end(), found, found + n);
    }
}

void TileEdges(std::vector<TAntsData>& edges, const CImageTile8& mask, TUniformTiles& uniform, int32_t j, int32_t i)
{
    const int32_t W = mask.Width();
    const int32_t H = mask.Height();
    const CImage8* t = mask.FindTile(j, i);
    if (!t && !mask.FindTile(j - 1, i) && !mask.FindTile(j, i - 1))
        return;
    const int32_t x0 = j * kSide;
    const int32_t y0 = i * kSide;
    // T, L and U make no edge among them when all three are uniform with
    // one value, and T lies wholly inside the mask (pixels past the border
    // count as unset, so a tile reaching past it has edges there). Without
    // the common value, a full tile next to an emptied but still allocated
    // one would lose the edge between them.
    const int16_t vt = uniform.Value(j, i);
    const bool inside = x0 + kSide <= W && y0 + kSide <= H;
    if (vt >= 0 && inside && uniform.Value(j - 1, i) == vt && uniform.Value(j, i - 1) == vt)
        return;
    // A uniform tile inside the mask has no edge within itself.
    if (t && !(vt >= 0 && inside))
        InteriorEdges(edges, *t, x0, y0, W - x0, H - y0);
    // Left column and top row read their neighbours across the tile border.
    const auto set = [&mask](int32_t x, int32_t y) { return mask.GetPixel(x, y) != 0; };
    for (int32_t k = 0; k < kSide; ++k) {
        const int32_t y = y0 + k;
        AppendEdges(edges, x0, y, set(x0, y), set(x0 - 1, y), set(x0, y - 1));
    }
    for (int32_t c = 1; c < kSide; ++c) {
        const int32_t x = x0 + c;
        AppendEdges(edges, x, y0, set(x, y0), set(x - 1, y0), set(x, y0 - 1));
    }
}

} // namespace

void BuildSelectionOutline(CMangaAnts& ants, const CImageTile8& mask)
{
    ants.edges.clear();
    const int32_t W = mask.Width();
    const int32_t H = mask.Height();
    ants.maskWidth = W;
    ants.maskHeight = H;
    const NRECT bounds = mask.GetTileBounds();
    if (bounds.IsNull())
        return;
    // One tile row and column past the allocated ones, for the right and
    // bottom sides of the last tiles.
    const int32_t i0 = bounds.y / kSide;
    const int32_t j0 = bounds.x / kSide;
    const int32_t i1 = i0 + bounds.height / kSide + 1;
    const int32_t j1 = j0 + bounds.width / kSide + 1;
    TUniformTiles uniform(mask);
    for (int32_t i = i0; i <= i1; ++i) {
        for (int32_t j = j0; j <= j1; ++j)
            TileEdges(ants.edges, mask, uniform, j, i);
    }
    // The mask's own borders.
    for (int32_t x = 0; x < W; ++x) {
        if (mask.GetPixel(x, 0) != 0)
            ants.edges.push_back({ x, 0, false });
        if (mask.GetPixel(x, H - 1) != 0)
            ants.edges.push_back({ x, H, false });
    }
    for (int32_t y = 0; y < H; ++y) {
        if (mask.GetPixel(0, y) != 0)
            ants.edges.push_back({ 0, y, true });
        if (mask.GetPixel(W - 1, y) != 0)
            ants.edges.push_back({ W, y, true });
    }
}

void BuildRectOutline(CMangaAnts& ants, int32_t x, int32_t y, int32_t w, int32_t h)
{
    ants.edges.clear();
    if (w <= 0 || h <= 0)
        return;
    ants.edges.reserve(2 * (static_cast<size_t>(w) + static_cast<size_t>(h)));
    for (int32_t i = 0; i < w; ++i) {
        ants.edges.push_back({ x + i, y, false });
        ants.edges.push_back({ x + i, y + h, false });
    }
    for (int32_t i = 0; i < h; ++i) {
        ants.edges.push_back({ x, y + i, true });
        ants.edges.push_back({ x + w, y + i, true });
    }
}

void BuildRectOutline(CMangaAnts& ants, const CImageTile8& mask, int32_t x, int32_t y, int32_t w, int32_t h)
{
    ants.maskWidth = mask.Width();
    ants.maskHeight = mask.Height();
    BuildRectOutline(ants, x, y, w, h);
}

} // namespace kiln
