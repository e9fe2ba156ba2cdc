/*
 * Compiles the chain template once for the three combinations its header declares extern.
 */
#include "image/CMipmapTile2.h"

#include "image/CMipmapTile2Impl.h"

namespace kiln {

template class CMipmapTile2<CImageTile32, CImageTile32, 7>;
template class CMipmapTile2<CImageTile8, CImageTile8, 7>;
template class CMipmapTile2<CImageTile1, CImageTile8, 7>;

} // namespace kiln
