#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CImage32;

// An image file as one colour image (0xAARRGGBB, top-down), chosen by its
// extension: lower case with its dot, compared byte for byte (callers
// lower-case it). ".bmp" any BMP (LoadBmpFile), ".jpg" and ".jpeg"
// (LoadJpegFile), ".png" with its alpha, ".tga", ".tif" and ".tiff"; ".psd"
// and every other extension give false and leave the image as it was. dpi
// is set to 600, and only a TIFF that states its resolution changes it.
// 1-bit TIFFs become black ink on opaque white, 8-bit ones opaque grey
// 255 - ink; a TIFF of any other sample layout is false. The file is read
// whole first (up to the largest picture a format can hold); the BMP and
// JPEG readers show "Not enough memory" when the image cannot be had.
bool LoadImageFile(CImage32& image, const std::string& path, std::string_view extension, int32_t& dpi);

// The same pixels into tiles for a new page or a placed picture (a PSD
// file's merged picture, so File > Open reads PSD pages apart), decoded
// straight into them (a TIFF or PSD whose rows end early refused); every
// reader first holds the picture's size against the import budget, which
// refuses it with its message. False, no tiles left, when progress asks to
// stop or a tile could not be had (the first refused ends the read).
bool LoadImageTiles(
    CImageTile32& image, const std::string& path, std::string_view extension, int32_t& dpi, ProgressCallback progress);

// The same over a file's bytes in memory, as an embedded image keeps them.
bool LoadImageData(CImage32& image, const uint8_t* data, size_t size, std::string_view extension, int32_t& dpi);

} // namespace kiln
