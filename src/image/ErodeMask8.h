#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

// Shrinks the mask by n pixels (n >= 1) in place: afterwards each pixel
// holds the smallest value within n pixels across and n pixels down of it
// in the mask as it was. Pixels outside the mask and in absent tiles count
// as 0, so a selection touching the border also shrinks away from it, and
// the storage of edge tiles beyond the border never counts. A pass along
// rows into a scratch image and one along columns back; a tile whose
// window lies inside the mask over a block of tiles all 255 is taken whole
// in the first pass, without a scratch tile. Tiles left without a non-zero
// pixel are released. Progress runs 0 to 50 over the first pass and 50 to
// 100 over the second. False when progress asked to stop: during the first
// pass the mask is untouched, during the second it is rebuilt only as far
// as it got.
bool ErodeMask8(CImageTile8& mask, int32_t n, ProgressCallback progress);

// Whether the tile at (column, row) and every tile of the (2r + 1) x
// (2r + 1) block of tiles centred on it exist and hold only the value v;
// false as soon as one lies outside the grid, is absent or holds another
// value.
bool IsTileBlockFilled(const CImageTile8& mask, int32_t column, int32_t row, int32_t r, uint8_t v);

// Allocates every tile of the grid and turns each pixel v into 255 - v;
// no tile is released afterwards, even one left all 0.
void InvertMask8(CImageTile8& mask);

} // namespace kiln
