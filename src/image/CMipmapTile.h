#pragma once
#include "image/CImageTile.h"
#include "image/CMipmapTile2.h"

namespace kiln {

// A chain whose levels have the base's own pixel type.
template <class Tile, int N> using CMipmapTile = CMipmapTile2<Tile, Tile, N>;

// The seven-level chains of the layers: 32-bit colour, 8-bit values, and
// 1-bit masks reduced into 8-bit coverage.
using CMangaMipmap32 = CMipmapTile<CImageTile32, 7>;
using CMangaMipmap8 = CMipmapTile<CImageTile8, 7>;
using CMangaMipmap1 = CMipmapTile2<CImageTile1, CImageTile8, 7>;

} // namespace kiln
