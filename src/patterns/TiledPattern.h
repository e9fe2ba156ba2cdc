#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

class CImage1;
class CImage8;
class CImage32;

// The tiled copy a pattern is pasted from. A pattern of 128 x 128 or more
// is copied as it is; a smaller one is repeated n x n times, so that the
// reduced levels of the copy still hold whole repeats: n = 4, 8 when both
// sides are below 64, 16 when both are below 32.
int32_t TiledPatternRepeat(int32_t width, int32_t height);

// tiles becomes the pattern repeated n x n times (copy (i, j) at (w j, h i)),
// with tiles only where the pattern has non-zero pixels.
void BuildTiledPattern(CImageTile32& tiles, const CImage32& image);
void BuildTiledPattern(CImageTile8& tiles, const CImage8& image);
void BuildTiledPattern(CImageTile1& tiles, const CImage1& image);

} // namespace kiln
