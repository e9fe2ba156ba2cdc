/*
 * Fills a tile image with n x n copies of a pattern, for three pairs of tile and image types.
 * TiledPatternRepeat picks n from the pattern's size; BuildRepeated, shared by the overloads,
 * sizes and empties the target, then blits the copies row by row.
 */
#include "patterns/TiledPattern.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"

namespace kiln {

namespace {

template <class Tiles, class Image> void BuildRepeated(Tiles& tiles, const Image& image)
{
    const int32_t n = TiledPatternRepeat(image.width, image.height);
    tiles.Resize(image.width * n, image.height * n);
    // Must come before the blits: Or would merge the pattern with pixels left from earlier use.
    tiles.FreeTiles();
    // Or over an empty image is a copy that allocates only non-zero pieces.
    typename Tiles::BltInfo info;
    info.op = BltOp::Or;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            tiles.BltImage(info, image.width * j, image.height * i, image);
}

} // namespace

int32_t TiledPatternRepeat(int32_t width, int32_t height)
{
    if (width >= 128 && height >= 128)
        return 1;
    if (width < 32 && height < 32)
        return 16;
    // Both sides must be small: 40 x 20 gives 8, but 200 x 20 falls through to 4.
    if (width < 64 && height < 64)
        return 8;
    return 4;
}

void BuildTiledPattern(CImageTile32& tiles, const CImage32& image)
{
    BuildRepeated(tiles, image);
}

void BuildTiledPattern(CImageTile8& tiles, const CImage8& image)
{
    BuildRepeated(tiles, image);
}

void BuildTiledPattern(CImageTile1& tiles, const CImage1& image)
{
    BuildRepeated(tiles, image);
}

} // namespace kiln
