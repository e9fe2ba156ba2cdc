#pragma once
#include <cstddef>
#include <cstdint>

namespace kiln {

// Layout facts of packed device-independent bitmaps (clipboard images and
// scanner transfers): a header (the 40-byte info header or one of its longer
// versions), then the colour masks or the palette, then the pixel rows.
// The helpers read a header that the caller has already checked to lie in
// its block.

constexpr uint32_t kDibRgb = 0;
constexpr uint32_t kDibRle8 = 1;
constexpr uint32_t kDibRle4 = 2;
constexpr uint32_t kDibBitfields = 3;
// A .bmp file puts "BM", its size, two reserved words and the offset of
// the pixel rows before the header.
constexpr uint32_t kDibFileHeaderSize = 14;
constexpr uint32_t kDibCoreHeaderSize = 12;
constexpr uint32_t kDibInfoHeaderSize = 40;

// The header fields the readers use, read little-endian.
struct TDibHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    int32_t pixelsPerMetreX = 0;
};

// Reads the header at the start of block; false when the block is shorter
// than the header says or than the info header. A core header (12 bytes:
// 16-bit sides, no compression, colour count or resolution) is read only
// when acceptCore is set.
bool ReadDibHeader(const uint8_t* block, size_t size, TDibHeader& out, bool acceptCore = false);

// Little-endian 32-bit value at p.
uint32_t ReadDibWord(const uint8_t* p);

// Palette entries that follow the header: 1 << bit count for a core
// header; otherwise the header's colour count, or when that is 0, 1 << bit
// count up to 8 bits per pixel and none above; a count over 256 gives 0.
int32_t DibPaletteEntries(const uint8_t* header);

// The first pixel row: after the header, the palette and, for an info
// header with colour masks, the three masks. For a 16-bit DIB with masks,
// is565 is set to whether the green mask is the six-bit one; otherwise it is
// left as it was.
const uint8_t* DibPixelBits(const uint8_t* header, bool& is565);

} // namespace kiln
