/*
 * Redraws the part of a thumbnail under a base rectangle from the layer's reduction chain. Each
 * overload wraps its image's stretch call in a lambda, and FromChain picks the source, scales the
 * rectangle to it and returns that call's result. Level2ThumbnailTarget predicts the touched
 * pixels without drawing, so its division by 4 must stay the same as FromChain's.
 */
#include "image/MipmapThumbnail.h"

#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/ImageClip.h"
#include "image/ResampleKernel.h"

namespace kiln {

namespace {

constexpr int kThumbnailKind = 1; // area average

// draw(levelOrBase, x, y, w, h) for the level the thumbnail reads.
template <class Chain, class DrawLevel, class DrawBase>
bool FromChain(const Chain& chain, int32_t thumbnailWidth, int32_t x, int32_t y, int32_t w, int32_t h,
    const DrawLevel& drawLevel, const DrawBase& drawBase)
{
    // Tested before the level choice, so a chain without a base never gets as far as the
    // dereferences below.
    if (!chain.Base())
        return false;
    // The comparison is strict: with a level 2 that is 250 wide, a thumbnail 249 wide reads the
    // level and one 250 wide the base. For the level, base rectangle (40, 80, 200, 100) becomes
    // (10, 20, 50, 25).
    if (ThumbnailSourceLevel(chain, thumbnailWidth) == 2)
        return drawLevel(*chain.Level(2), x / 4, y / 4, w / 4, h / 4);
    return drawBase(*chain.Base(), x, y, w, h);
}

} // namespace

bool Level2ThumbnailTarget(int32_t levelW, int32_t levelH, int32_t thumbnailW, int32_t thumbnailH, int32_t x, int32_t y,
    int32_t w, int32_t h, NRECT& out)
{
    // The rectangle FromChain hands the stretch, clipped as its plan is.
    return resample::StretchTarget(levelW, levelH, thumbnailW, thumbnailH, x / 4, y / 4, w / 4, h / 4, out)
        && ClipRectToImage(thumbnailW, thumbnailH, out);
}

bool RenderChainThumbnailRect(
    const CMangaMipmap32& chain, CImage32& thumbnail, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const auto draw = [&thumbnail](const CImageTile32& from, int32_t a, int32_t b, int32_t c, int32_t d) {
        return thumbnail.StretchFromTilesRect(from, a, b, c, d, kThumbnailKind, nullptr);
    };
    return FromChain(chain, thumbnail.width, x, y, w, h, draw, draw);
}

bool RenderChainThumbnailRect(
    const CMangaMipmap8& chain, CImage8& thumbnail, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const auto draw = [&thumbnail](const CImageTile8& from, int32_t a, int32_t b, int32_t c, int32_t d) {
        return thumbnail.StretchFromTilesRect(from, a, b, c, d, kThumbnailKind, nullptr);
    };
    return FromChain(chain, thumbnail.width, x, y, w, h, draw, draw);
}

bool RenderChainThumbnailRect(
    const CMangaMipmap1& chain, CImage8& thumbnail, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const auto drawLevel = [&thumbnail](const CImageTile8& from, int32_t a, int32_t b, int32_t c, int32_t d) {
        return thumbnail.StretchFromTilesRect(from, a, b, c, d, kThumbnailKind, nullptr);
    };
    // The base holds 1-bit tiles but level 2 holds 8-bit ones, so this chain needs two callbacks
    // where the others pass one twice.
    const auto drawBase = [&thumbnail](const CImageTile1& from, int32_t a, int32_t b, int32_t c, int32_t d) {
        return thumbnail.StretchFromBitTilesRect(from, a, b, c, d, kThumbnailKind, nullptr);
    };
    return FromChain(chain, thumbnail.width, x, y, w, h, drawLevel, drawBase);
}

} // namespace kiln
