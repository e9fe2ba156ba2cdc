#include "engine/CAnts.h"

#include <algorithm>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/NRECT.h"

namespace kiln {

namespace {

constexpr int32_t kSide = CImageTile8::kTileSide;

// A tile whose every pixel holds one value, and that value.
bool UniformValue(const CImage8* tile, uint8_t& value) { return tile && tile->IsUniform(value); }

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
// border holds pixels that are not part of the selection.
void SetFlags(const CImage8& tile, int32_t k, int32_t validW, int32_t validH, uint8_t* out)
{
    if (k >= validH) {
        std::fill(out, out + kSide, uint8_t { 0 });
        return;
    }
    const uint8_t* row = tile.Data() + static_cast<size_t>(k) * kSide;
    for (int32_t l = 0; l < kSide; ++l)
        out[l] = l < validW && row[l] != 0;
}

// Whether T, its left and its upper neighbour make no edge among them: all
// three present and uniform with one value, and T wholly inside the mask
// (pixels past the border count as unset, so a tile reaching past it has
// edges there). Without the common value, a full tile next to an emptied
// but still allocated one would lose the edge between them.
bool CanSkip(const CImage8* t, const CImage8* l, const CImage8* u, bool inside)
{
    uint8_t vt = 0, vl = 0, vu = 0;
    return inside && UniformValue(t, vt) && UniformValue(l, vl) && UniformValue(u, vu) && vt == vl && vt == vu;
}

void TileEdges(std::vector<TAntsData>& edges, const CImageTile8& mask, int32_t j, int32_t i)
{
    const int32_t W = mask.Width();
    const int32_t H = mask.Height();
    const CImage8* t = mask.FindTile(j, i);
    const CImage8* l = j > 0 ? mask.FindTile(j - 1, i) : nullptr;
    const CImage8* u = i > 0 ? mask.FindTile(j, i - 1) : nullptr;
    if (!t && !l && !u)
        return;
    const int32_t x0 = j * kSide;
    const int32_t y0 = i * kSide;
    if (CanSkip(t, l, u, x0 + kSide <= W && y0 + kSide <= H))
        return;
    // Interior, from T's own storage.
    if (t) {
        const int32_t validW = W - x0;
        const int32_t validH = H - y0;
        uint8_t prev[kSide];
        uint8_t cur[kSide];
        SetFlags(*t, 0, validW, validH, cur);
        for (int32_t k = 1; k < kSide; ++k) {
            std::copy(cur, cur + kSide, prev);
            SetFlags(*t, k, validW, validH, cur);
            for (int32_t c = 1; c < kSide; ++c) {
                if (cur[c] != cur[c - 1] || cur[c] != prev[c])
                    AppendEdges(edges, x0 + c, y0 + k, cur[c], cur[c - 1], prev[c]);
            }
        }
    }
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
    for (int32_t i = i0; i <= i1; ++i) {
        for (int32_t j = j0; j <= j1; ++j)
            TileEdges(ants.edges, mask, j, i);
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

} // namespace kiln
