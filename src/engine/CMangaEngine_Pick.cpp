// Point and row queries of the composited page: the pickers of the input
// handler, the bucket fill and the colour-range command, the layer hit
// test, and the two composite caches those commands query repeatedly.
#include "engine/CMangaEngine.h"

#include <algorithm>
#include <cstring>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "image/PixelKernels.h"
#include "image/TBltInfo32.h"

namespace kiln {

namespace {

constexpr uint32_t kOpaqueWhite = 0xffffffffu;
constexpr int32_t kCacheTile = 128;
constexpr int32_t kRowCacheBand = 64;

// The composite of row y alone, on a canvas-wide image of one row.
uint32_t PickFromRow(CMangaEngine& doc, int32_t x, int32_t y, const TCompositeOption& option)
{
    // Only x is checked here. The image is one row high and bands are counted in image heights, so
    // band y is page row y.
    if (x < 0 || x >= doc.width)
        return 0;
    CImage32 row(doc.width, 1);
    doc.CompositeBand(row, option, y, 0);
    return row.GetPixel(x, 0);
}

// The options of the composite caches: a transparent base, greys for
// screened layers.
TCompositeOption CacheOption()
{
    TCompositeOption option;
    option.background = 0;
    option.ignoreHalftone = true;
    return option;
}

// Each colour channel of the result multiplied by the colour faded
// towards white by the weight; white changes nothing.
void MultiplyMix(uint32_t& result, uint32_t colour, int w)
{
    if ((colour & 0x00ffffffu) == 0x00ffffffu)
        return;
    // The alpha byte is carried over as it was; the loop rebuilds only the three colour bytes.
    uint32_t out = result & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int r = static_cast<int>((result >> shift) & 255);
        const int c = static_cast<int>((colour >> shift) & 255);
        // With channel 200, colour 0 and weight 128, the faded colour is 255 - 128 = 127, and 200
        // * 127 / 255 gives 99. A weight of 0 fades the colour to 255, which leaves the channel
        // alone.
        out |= static_cast<uint32_t>(r * (255 + w * (c - 255) / 255) / 255) << shift;
    }
    result = out;
}

// Adds the colour, scaled by the weight, to each channel and stops at 255 so that no carry reaches
// the next channel; alpha is kept. With weight 128, channel 200 plus colour 100 gives 250, while
// plus colour 200 it would be 300 and becomes 255.
void AddMix(uint32_t& result, uint32_t colour, int w)
{
    uint32_t out = result & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int r = static_cast<int>((result >> shift) & 255);
        const int c = static_cast<int>((colour >> shift) & 255);
        out |= static_cast<uint32_t>(std::min(255, r + w * c / 255)) << shift;
    }
    result = out;
}

} // namespace

// Composites one fresh row per call and keeps nothing, so the answer follows the layers as they
// are now; GetCompositePixel is the one that reuses earlier work.
uint32_t CMangaEngine::PickCompositeColor(int32_t x, int32_t y, bool blackColours, bool skipDraft)
{
    TCompositeOption option;
    option.ignoreHalftone = true;
    option.blackLayerColors = blackColours;
    option.includeDraft = !skipDraft;
    return PickFromRow(*this, x, y, option);
}

uint32_t CMangaEngine::PickRenderedColor(int32_t x, int32_t y)
{
    TCompositeOption option;
    option.monoLayerColors = true;
    option.ignoreHalftone = true;
    return PickFromRow(*this, x, y, option);
}

// Here the caller's background replaces the option's default one, so it shows wherever the layers
// leave the page uncovered.
uint32_t CMangaEngine::PickCompositeColorOn(int32_t x, int32_t y, uint32_t background, bool blackColours)
{
    TCompositeOption option;
    option.background = background;
    option.ignoreHalftone = true;
    option.blackLayerColors = blackColours;
    return PickFromRow(*this, x, y, option);
}

// Blends the raster layers at one point directly, from index 0 upwards over opaque white, without
// CompositeBand. Vector layers are passed over, and clipping and halftone settings are not
// consulted, so the result can differ from the composite pickers. A point off the page gives white
// here, not 0.
uint32_t CMangaEngine::PickLayerColor(int32_t x, int32_t y) const
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return kOpaqueWhite;
    uint32_t result = kOpaqueWhite;
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        const CMangaLayer& layer = *GetLayer(i);
        const TMangaLayerProp& prop = layer.prop;
        if (!prop.visible || prop.alpha == 0 || layer.IsVector())
            continue;
        // From page to layer coordinates: with ofsx 20, page column 50 is layer column 30.
        const int32_t lx = x - prop.ofsx, ly = y - prop.ofsy;
        int weight = 0;
        uint32_t colour = prop.color;
        switch (layer.kind) {
        case TLayerKind::Bits32:
            colour = layer.pixels32.GetPixel(lx, ly);
            // A 32-bit pixel brings its own colour, and its alpha is scaled by the layer's: 128
            // under a layer alpha of 128 gives 64. In the mono kinds the pixel is only coverage
            // and the colour stays prop.color.
            weight = static_cast<int>((colour >> 24) * prop.alpha / 255);
            break;
        case TLayerKind::Bits8:
            weight = layer.pixels8.GetPixel(lx, ly) * prop.alpha / 255;
            break;
        case TLayerKind::Bits1:
            weight = layer.pixels1.GetPixel(lx, ly) ? prop.alpha : 0;
            break;
        case TLayerKind::Vector:
            break;
        }
        if (weight == 0)
            continue;
        switch (prop.mode) {
        case TLayerBlendMode::Multiply:
            MultiplyMix(result, colour, weight);
            break;
        case TLayerBlendMode::Add:
            AddMix(result, colour, weight);
            break;
        case TLayerBlendMode::Inverse:
            break;
        default:
            BlendRgbConstExact(&result, &colour, weight);
            break;
        }
    }
    return result;
}

// Lists the layers with something at the point, topmost first, since the loop runs down from the
// last index. The list is emptied before the bounds check, so a point off the page leaves no old
// hits behind. Hidden layers and those of zero alpha cannot be hit.
bool CMangaEngine::HitTestLayers(int32_t x, int32_t y, std::vector<int32_t>& hits)
{
    hits.clear();
    if (x < 0 || x >= width || y < 0 || y >= height)
        return false;
    // Shared by the vector layers of the loop; each clears it before drawing, or the objects of a
    // layer above would count as hits for the one below.
    CImage32 row;
    for (int32_t i = GetLayerCount() - 1; i >= 0; --i) {
        CMangaLayer& layer = *GetLayer(i);
        const TMangaLayerProp& prop = layer.prop;
        if (!prop.visible || prop.alpha == 0)
            continue;
        const int32_t lx = x - prop.ofsx, ly = y - prop.ofsy;
        bool hit = false;
        switch (layer.kind) {
        case TLayerKind::Bits32:
            hit = (layer.pixels32.GetPixel(lx, ly) >> 24) != 0;
            break;
        case TLayerKind::Bits8:
            hit = layer.pixels8.GetPixel(lx, ly) != 0;
            break;
        case TLayerKind::Bits1:
            hit = layer.pixels1.GetPixel(lx, ly) != 0;
            break;
        case TLayerKind::Vector: {
            // Only the objects the composite shows can be hit.
            row.Resize(width, 1);
            row.Fill(0);
            TVectorRenderParam param;
            param.offsetY = -y;
            param.antialias = prop.aa;
            param.outputMode = true;
            for (int32_t k = 0; k < layer.vectors.objects.GetCount(); ++k) {
                CMangaVector& object = *layer.vectors.objects.Get(k);
                if (object.prop.visible)
                    object.Render(row, param);
            }
            hit = (row.GetPixel(lx, 0) >> 24) != 0;
            break;
        }
        }
        if (hit)
            hits.push_back(i);
    }
    return !hits.empty();
}

// Answers from a cache of composited tiles, made on first use. Point (300, 130) lies in column 2,
// row 1, at (44, 2) within the tile. The result is 0 off the page and also when no tile can be
// had.
uint32_t CMangaEngine::GetCompositePixel(int32_t x, int32_t y)
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return 0;
    const int32_t column = x / kCacheTile, row = y / kCacheTile;
    // Must come before GetTile: a tile found here was composited by an earlier call, while one
    // obtained below still has to be.
    if (const CImage32* tile = compositeTiles.FindTile(column, row))
        return tile->GetPixel(x % kCacheTile, y % kCacheTile);
    CImage32* tile = compositeTiles.GetTile(column, row);
    if (!tile)
        return 0;
    // Bands are counted in tile heights, so row 1 starts at page row 128; column 2 shifts the page
    // left by 256.
    CompositeBand(*tile, CacheOption(), row, -kCacheTile * column);
    return tile->GetPixel(x % kCacheTile, y % kCacheTile);
}

// Returns a pointer into the row cache, or null when the row cannot be given. A miss composites
// the whole band of 64 rows, so a caller walking down the page pays for a composite once per band.
// Marked and plain rows live in separate caches and never mix.
const uint32_t* CMangaEngine::GetCompositeRow(int32_t y, bool markSelection)
{
    if (y < 0 || y >= height || y >= compositeRows.Height())
        return nullptr;
    CCompositeRows& rows = markSelection ? compositeMarkedRows : compositeRows;
    if (const uint32_t* row = rows.Row(y))
        return row;
    const CMangaSelect* selection = GetActiveSelection();
    if (markSelection && !selection)
        return nullptr;
    const int32_t band = y / kRowCacheBand, top = band * kRowCacheBand;
    CImage32& image = rows.Band(kRowCacheBand);
    // The copy below steps through the band by the page width, so a band of another width cannot
    // be read.
    if (image.width != width)
        return nullptr;
    CompositeBand(image, CacheOption(), band, 0);
    if (markSelection) {
        // Covered pixels move away from the middle grey by their coverage.
        TBltInfo32 mark;
        mark.op = BltOp::ContrastMark;
        selection->mask.BltRectToImage32(mark, image, 0, 0, 0, top, width, kRowCacheBand);
    }
    // The last band may reach past the page: at height 100, row 70 has top 64 and last 100, so 36
    // rows are copied.
    const int32_t last = std::min(height, top + kRowCacheBand);
    for (int32_t cy = top; cy < last; ++cy) {
        // Rows already held are not written again.
        if (rows.Row(cy))
            continue;
        uint32_t* row = rows.FillRow(cy);
        // Rows filled before this point stay in the cache, and a later call finds them.
        if (!row)
            return nullptr;
        std::memcpy(
            row, image.Data() + static_cast<size_t>(cy - top) * width, sizeof(uint32_t) * static_cast<size_t>(width));
    }
    return rows.Row(y);
}

} // namespace kiln
