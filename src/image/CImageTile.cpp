/*
 * Instantiates the tile template for 32-, 8- and 1-bit pixels, providing the code behind the
 * header's extern declarations.
 */
#include "image/CImageTile.h"

#include "image/CImageTileBltImpl.h"
#include "image/CImageTileImpl.h"
#include "image/CImageTilePixelImpl.h"

namespace kiln {

template class CImageTile<CImage32, 128, TBpp32, TBpp32>;
template class CImageTile<CImage8, 128, TBpp8, TBpp8>;
template class CImageTile<CImage1, 128, TBpp1, TBpp8>;

} // namespace kiln
