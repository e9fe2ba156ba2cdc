#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CByteSource;
class CImage32;
struct TReducedPicture;

// One Truevision TGA picture as stored: the header fields in file order and
// the three buffers that follow them. Multi-byte values are little-endian in
// the file.
struct TgaImage {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0; // 0 none, 1 present
    uint8_t imageType = 0; // 1, 2, 3 mapped, true colour, grey; 9, 10, 11 the same run-length coded
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntryBits = 0;
    uint16_t originX = 0;
    uint16_t originY = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelBits = 0;
    uint8_t descriptor = 0; // bit 4: rows run right to left; bit 5: first stored row on top
    std::vector<uint8_t> idData;
    // (colorMapFirst + colorMapLength) entries; those below colorMapFirst are zero.
    std::vector<uint8_t> colorMap;
    // width x height pixels in file order, run-length packets decoded.
    std::vector<uint8_t> pixels;
};

// Result codes of the codec.
enum : int {
    kTgaOk = 0,
    kTgaShortRead = 2,
    kTgaBadColorMapType = 4,
    kTgaBadImageType = 5,
    kTgaNoImageData = 6,
    kTgaMappedWithoutMap = 7,
    kTgaMapWithoutMapping = 8,
    kTgaEmptyColorMap = 9,
    kTgaBadEntryBits = 10,
    kTgaBadSize = 11, // a side 0 or above kMaxImageSide
    kTgaBadPixelBits = 12,
    kTgaOutOfMemory = 13,
    kTgaNotMapped = 14,
    kTgaRunTooLong = 15,
    kTgaIndexOutsideMap = 16,
};

// The bytes of a whole file and the read position in them: the file in
// memory (data), or read from disk as it goes (file; data is then null and
// size the file's size when it was opened).
struct TgaSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    CByteSource* file = nullptr;

    size_t Remaining() const { return size - position; }
    // Copies n bytes and moves on; false, moving nothing, when fewer remain
    // (a file on disk may also have been shortened since it was opened).
    bool Read(void* out, size_t n);
    // The next n bytes, and moves on: in place for a file in memory, else
    // read into scratch; null when fewer remain.
    const uint8_t* Take(size_t n, std::vector<uint8_t>& scratch);
};

bool TgaIsColorMapped(const TgaImage& image);
bool TgaIsRle(const TgaImage& image);
bool TgaIsRightToLeft(const TgaImage& image);
bool TgaIsTopToBottom(const TgaImage& image);

// Header, identification field, colour map and pixels; on failure the
// buffers are freed.
int TgaRead(TgaImage& image, TgaSource& source);
// The run-length packets of the pixels, into image.pixels.
int TgaDecodeRle(TgaImage& image, TgaSource& source);
// Replaces colour indices by their colour-map entries; the record then holds
// true-colour pixels of the entry size and no colour map.
int TgaExpandColorMap(TgaImage& image);
// The pixel at (x, y) counted from the top-left of the picture; null outside.
const uint8_t* TgaPixelAddress(const TgaImage& image, int32_t x, int32_t y);
// Each output may be null. 16-bit components widen from 5 bits (31 is 255);
// alpha is the attribute bit (0 or 1) there and 0 for 8 and 24 bits.
int TgaGetPixel(const uint8_t* pixel, int32_t pixelBits, uint8_t* blue, uint8_t* green, uint8_t* red, uint8_t* alpha);
void TgaFree(TgaImage& image);

// A whole file in memory into output (0xAARRGGBB); output changes only on
// success.
bool LoadTgaData(CImage32* output, const uint8_t* data, size_t size);
// The same decoded a row at a time straight into tiles, with progress after
// each row; false, no tiles left, on failure or when progress asks to stop.
bool LoadTgaTiles(CImageTile32& output, const uint8_t* data, size_t size, ProgressCallback progress);
bool LoadTgaFile(CImage32* output, const std::string& path);
// The same read for its reduced copy and corner (see CPictureReducer):
// only the rows the reducer wants are converted, raw rows between them
// passed over unread. Nothing of the picture's size is held, so the import
// budget does not judge it. A file is read as it goes, not whole, and one
// shortened or rewritten while it is read fails the read.
bool ReadTgaReduced(TReducedPicture& picture, const uint8_t* data, size_t size, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight);
bool ReadTgaReducedFrom(
    TReducedPicture& picture, CByteSource& file, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight);
bool ReadTgaReducedFile(
    TReducedPicture& picture, const std::string& path, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight);

} // namespace kiln
