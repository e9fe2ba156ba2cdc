#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CImage1;
class CImage32;
class CImage8;

// Plain uncompressed little-endian TIFF: 1-bit black and white, 8-bit grey
// or 24-bit RGB, its strips read in order. The image of the depth found is
// sized and filled (1 and 8 bits as ink: a set bit and 255 are black;
// 32 bits as opaque 0xAARRGGBB); depth reports 1, 8, 24, or 0 for any
// other sample layout, which reads no pixels and still gives true. dpi
// changes only when the file states a usable resolution (the resolution
// unit is not applied). False for a file that is not such a TIFF: "MM"
// order, a first directory anywhere but offset 8, any compression, sides
// outside 1..kMaxImageSide, pixels the file is too short to hold, or a
// null image where the depth needs one. Rows whose bytes cannot be read
// stay empty.
bool ReadTiffImage(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t& dpi, int32_t& depth,
    const std::string& path, ProgressCallback progress);
bool ReadTiffFile(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& dpi, int32_t& depth,
    const std::string& path, ProgressCallback progress);

// The same over a whole file held in memory.
bool ReadTiffImageData(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t& dpi, int32_t& depth,
    const uint8_t* data, size_t size, ProgressCallback progress);
bool ReadTiffFileData(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& dpi, int32_t& depth,
    const uint8_t* data, size_t size, ProgressCallback progress);

} // namespace kiln
