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

// The straight pixel over white by its alpha, opaque: each channel is
// (c a + 255 (255 - a) + 127) / 255, which is 255 - round((255 - c) a / 255).
// That rounding is (t + (t >> 8)) >> 8 with t = (255 - c) a + 128, exact for
// every c and a, and red and blue share one 32-bit word, so no channel
// divides and rows of pixels vectorise.
inline uint32_t OverWhite(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t rb = (~p & 0x00FF00FFu) * a + 0x00800080u;
    uint32_t g = (~p >> 8 & 0xFFu) * a + 0x80u;
    rb = (rb + (rb >> 8 & 0x00FF00FFu)) >> 8 & 0x00FF00FFu;
    g = (g + (g >> 8)) & 0xFF00u;
    return 0xFF000000u | (~(rb | g) & 0x00FFFFFFu);
}

// OverWhite over n pixels from in to out (apart).
void OverWhiteRow(const uint32_t* in, uint32_t* out, int32_t n);
// OverWhite over n pixels, packed as three bytes a pixel: red, green, blue,
// or blue, green, red when bgr.
void OverWhiteRgbRow(const uint32_t* in, uint8_t* out, int32_t n, bool bgr);

// Pixels per metre of a resolution in dots per inch, rounded.
uint32_t PixelsPerMetre(int32_t dpi);

} // namespace kiln
