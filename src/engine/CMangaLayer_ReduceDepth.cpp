/*
 * Turns a 32-bit layer of a single colour into an 8-bit or 1-bit layer, and an 8-bit layer holding
 * only 0 and 255 into a 1-bit one. A scan decides first, because the conversion frees the source
 * tiles as it goes and could not be abandoned halfway. A 32-bit layer's colour moves from its
 * pixels to prop.color, and the thumbnail, caches and histogram then follow the new kind.
 */
#include "engine/CMangaLayer.h"

#include "image/TileVisit.h"

namespace kiln {

namespace {

constexpr int32_t kSide = CImageTile32::kTileSide;

// What a 32-bit layer's pixels need: one colour throughout (alpha aside),
// and whether every alpha is 0 or 255 as well.
struct TDepthScan {
    bool oneColour = true;
    bool twoLevels = true;
    bool found = false;
    uint32_t rgb = 0;
};

// Fully transparent pixels are skipped, so a colour left behind in them cannot prevent the
// reduction. 0x80102030 beside 0xff102030 leaves oneColour true and twoLevels false, as the alphas
// are 128 and 255.
TDepthScan Scan32(const CImageTile32& image)
{
    TDepthScan scan;
    ForEachStoredTile(image, [&](int32_t, int32_t, const CImage32& tile) {
        const uint32_t* px = tile.Data();
        for (int32_t i = 0; i < kSide * kSide; ++i) {
            const uint32_t alpha = px[i] >> 24;
            if (alpha == 0)
                continue;
            const uint32_t rgb = px[i] & 0x00ffffffu;
            if (!scan.found) {
                scan.found = true;
                scan.rgb = rgb;
            } else if (rgb != scan.rgb) {
                // A second colour rules out both reductions, so the walk stops here.
                scan.oneColour = scan.twoLevels = false;
                return false;
            }
            if (alpha != 255)
                scan.twoLevels = false;
        }
        return true;
    });
    return scan;
}

bool Only0And255(const CImageTile8& image)
{
    // The lambda's false ends the walk at the first value in between and becomes the result.
    return ForEachStoredTile(image, [](int32_t, int32_t, const CImage8& tile) {
        const uint8_t* px = tile.Data();
        for (int32_t i = 0; i < kSide * kSide; ++i) {
            if (px[i] != 0 && px[i] != 255)
                return false;
        }
        return true;
    });
}

// Calls put(x, y, value) for every non-zero value of every tile of source,
// freeing each source tile once it is converted.
template <class Source, class Value, class Put> void ConvertTiles(Source& source, Value value, Put put)
{
    ForEachStoredTile(source, [&](int32_t c, int32_t r, const auto& tile) {
        const auto* px = tile.Data();
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                if (const auto v = value(px[y * kSide + x]))
                    put(c * kSide + x, r * kSide + y, v);
            }
        }
        // Has to stay last: tile and px must not be used once the tile is freed.
        source.FreeTile(c, r);
    });
}

} // namespace

// False leaves the pixels and the kind as they were: the colours differ, an 8-bit value lies
// between 0 and 255, or the layer is neither 32-bit nor 8-bit.
bool CMangaLayer::ReduceDepth()
{
    SettleThumbnail();
    if (kind == TLayerKind::Bits32) {
        const TDepthScan scan = Scan32(pixels32);
        if (!scan.oneColour)
            return false;
        if (scan.twoLevels) {
            pixels1.Resize(pixels32.Width(), pixels32.Height());
            ConvertTiles(
                pixels32, [](uint32_t p) { return static_cast<uint8_t>((p >> 24) == 255); },
                [this](int32_t x, int32_t y, uint8_t v) { pixels1.SetPixel(x, y, v); });
            kind = TLayerKind::Bits1;
            mipmap1.Resize();
        } else {
            // Alpha becomes the 8-bit value: 0x80102030 is stored as 128, and its colour goes to
            // prop.color as 0xff102030.
            pixels8.Resize(pixels32.Width(), pixels32.Height());
            ConvertTiles(
                pixels32, [](uint32_t p) { return static_cast<uint8_t>(p >> 24); },
                [this](int32_t x, int32_t y, uint8_t v) { pixels8.SetPixel(x, y, v); });
            kind = TLayerKind::Bits8;
            mipmap8.Resize();
        }
        // Without a visible pixel there is no colour to take, so the layer, now 1-bit, keeps its
        // prop.color.
        if (scan.found)
            prop.color = 0xff000000u | scan.rgb;
        ResizeThumbnail();
        UpdateAllCaches();
        // The count is only owed here. SettleHistogram makes it later and picks the pixels by the
        // new kind; for a 1-bit layer it leaves every bin at 0.
        DeferHistogram();
        pixels32.FreeTiles();
        return true;
    }
    if (kind == TLayerKind::Bits8) {
        if (!Only0And255(pixels8))
            return false;
        pixels1.Resize(pixels8.Width(), pixels8.Height());
        ConvertTiles(
            pixels8, [](uint8_t v) { return static_cast<uint8_t>(v == 255); },
            [this](int32_t x, int32_t y, uint8_t v) { pixels1.SetPixel(x, y, v); });
        kind = TLayerKind::Bits1;
        mipmap1.Resize();
        ResizeThumbnail();
        UpdateAllCaches();
        DeferHistogram();
        pixels8.FreeTiles();
        return true;
    }
    return false;
}

} // namespace kiln
