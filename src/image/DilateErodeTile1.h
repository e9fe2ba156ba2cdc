#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

// The square window filters of 1-bit tiled images (a layer's line art
// grown or thinned by n pixels), as DilateMask8 and ErodeMask8 are for
// 8-bit ones: a pass along rows into a scratch image, then every tile of
// the image is released and a pass along columns rebuilds it. The bits
// move 64 at a time. Pixels outside the image count as clear, bits a tile
// holds past the image's border included, and none are set there.
//
// Progress runs 0 to 50 over the first pass and 50 to 100 over the second,
// after each tile row. False when it asked to stop: in the first pass the
// image is untouched; in the second it holds only the tile rows done.

// Afterwards a bit is set when any bit within n pixels across and n down
// of it was (n >= 1; less changes nothing).
bool DilateTile1(CImageTile1& image, int32_t n, ProgressCallback progress);
// Afterwards a bit is set when every pixel within n pixels across and n
// down of it was set and inside the image.
bool ErodeTile1(CImageTile1& image, int32_t n, ProgressCallback progress);

// The radius in tiles that the passes look around a tile for a window of
// n pixels: 1 below 128, 2 below 256, 3 up to 384, and beyond that as
// many tiles as n spans, so that skipping tiles and taking blocks of full
// tiles whole stay exact for every n.
int32_t TileRadius1(int32_t n);
// Allocated tiles in the (2r + 1) x (2r + 1) block centred on (column,
// row); positions outside the grid count as absent.
int32_t CountNeighbourTiles1(const CImageTile1& image, int32_t column, int32_t row, int32_t r);
// Whether every tile of that block lies wholly inside the image (not only
// the grid: an edge tile's bits past the border are no pixels), exists and
// holds only the bit value.
bool IsTileNeighbourhoodFull1(const CImageTile1& image, int32_t column, int32_t row, int32_t r, uint8_t bit);

} // namespace kiln
