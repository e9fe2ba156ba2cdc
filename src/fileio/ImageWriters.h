#pragma once
#include <cstdint>
#include <string>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CImage32;

// Writers of the flat image formats Save As offers, each from a page
// composite (straight 0xAARRGGBB, alpha kept). Every one writes beside the
// target and replaces it only when the whole file is written: false leaves
// the old file as it was and nothing behind. Progress goes by rows.

// 8-bit RGBA; the resolution as pixels per metre.
bool WritePngImage(const std::string& path, const CImageTile32& image, int32_t dpi, ProgressCallback progress);
// 24 bits bottom-up over white; pixels per metre from the resolution.
bool WriteBmpImage(const std::string& path, const CImageTile32& image, int32_t dpi, ProgressCallback progress);
// The same from a plain image; the pattern library's cache pictures.
bool SaveImageBmp24(const CImage32& image, const std::string& path, int32_t dpi, ProgressCallback progress);
// 32 bits with alpha, uncompressed, top-down.
bool WriteTgaImage(const std::string& path, const CImageTile32& image, ProgressCallback progress);
// Baseline JPEG over white at quality 1..100; the resolution in JFIF.
bool WriteJpegImage(
    const std::string& path, const CImageTile32& image, int32_t quality, int32_t dpi, ProgressCallback progress);
// 24-bit RGB over white, uncompressed, little-endian with the directory
// first (the layout the program's TIFF reader opens); dpi in inches.
bool WriteTiffImage(const std::string& path, const CImageTile32& image, int32_t dpi, ProgressCallback progress);

// The straight pixel over white by its alpha, opaque.
inline uint32_t OverWhite(uint32_t p)
{
    const uint32_t a = p >> 24;
    const auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return 0xFF000000u | mix((p >> 16) & 255) << 16 | mix((p >> 8) & 255) << 8 | mix(p & 255);
}

// Pixels per metre of a resolution in dots per inch, rounded.
uint32_t PixelsPerMetre(int32_t dpi);

} // namespace kiln
