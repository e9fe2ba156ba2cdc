#pragma once
#include <cstdint>

namespace kiln {

class CImage32;
class CImage8;
class CImage1;
struct TBpp32;
struct TBpp8;
struct TBpp1;

// The tiled image template and its three instances, for headers that only
// pass tiled images by reference.
template <class Image, int32_t Size, class Bpp, class StoreBpp> class CImageTile;

using CImageTile32 = CImageTile<CImage32, 128, TBpp32, TBpp32>;
using CImageTile8 = CImageTile<CImage8, 128, TBpp8, TBpp8>;
using CImageTile1 = CImageTile<CImage1, 128, TBpp1, TBpp8>;

} // namespace kiln
