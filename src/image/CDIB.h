#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "image/CMemoryImage.h"

namespace kiln {

class CImage1;
class CImage8;
class CImage32;

// How a block holding a bitmap begins.
enum class DibLayout {
    kPacked, // the header first (clipboard images, scanner transfers)
    kFile, // a .bmp file: "BM", the file size and the pixel offset first
};

// A read-only view of a device-independent bitmap, packed in memory or as a
// whole .bmp file, and its conversion into the program's images. The block
// stays the caller's and must outlive the view.
//
// The constructor checks the whole layout against the block's size before
// anything is read: the header (the 12-byte core header, the 40-byte info
// header or a longer version), uncompressed rows, colour masks or
// run-length data (8 bits, 4 bits), 1, 4, 8, 16, 24 or 32 bits per pixel,
// 1..32760 pixels a side, and the palette, masks and every row inside the
// block. A file's pixel offset places the rows when it is set. A block that
// fails leaves the view invalid and every conversion refuses it. Rows may
// run bottom-up (positive height) or top-down (negative height, never with
// run-length data); width and height are the image's size, row 0 the top.
class CDIB : public CMemoryImage {
public:
    CDIB(const void* block, size_t size, DibLayout layout = DibLayout::kPacked);

    bool IsValid() const { return m_valid; }
    bool IsCompressed() const { return m_rle; }
    // Horizontal pixels per metre from the header; 0 for a core header.
    int32_t PixelsPerMetreX() const { return m_ppmX; }
    // A 32-bit view whose header (the third version or later) names its
    // alpha bits: its conversions give that alpha.
    bool HasAlphaMask() const { return m_alpha.mask != 0; }

    // Each resizes the target to the DIB's size and converts; false for an
    // invalid view, another depth or a failed allocation.
    // 1 bit: pixels of the darker palette colour become set pixels.
    bool CopyTo1(CImage1& target) const;
    // 8 bits: 255 minus the luminance of the pixel's palette colour, so dark
    // colours give high coverage.
    bool CopyTo8(CImage8& target) const;
    // What a 32-bit DIB whose fourth bytes are all 0 means: most producers
    // leave that byte unset, so it is opaque; a clipboard image keeps the
    // bytes as stored and lets its reader decide.
    enum class ZeroAlpha { kOpaque, kAsStored };
    // 16, 24 and 32 bits: colour with alpha 255, or for 32 bits the fourth
    // byte as alpha, all-zero alpha bytes as zeroAlpha says.
    bool CopyTo32(CImage32& target, ZeroAlpha zeroAlpha = ZeroAlpha::kOpaque) const;
    // Every depth and coding: CopyTo32's colours, and for 1, 4 and 8 bits
    // the opaque palette colour of each pixel.
    bool ConvertTo32(CImage32& target, ZeroAlpha zeroAlpha = ZeroAlpha::kOpaque) const;

    // Row y (0 = top) of an uncompressed view, for readers that fill their
    // own images row by row. Row32: opaque colours as ConvertTo32 gives
    // them, width pixels. RowIndices: palette indices of 1, 4 and 8 bits,
    // width bytes. Row1: a 1-bit row as CopyTo1 stores it, (width + 7) / 8
    // bytes, the bits past the width clear.
    void Row32(int32_t y, uint32_t* out) const;
    void RowIndices(int32_t y, uint8_t* out) const;
    void Row1(int32_t y, uint8_t* out) const;

    // The rows of a run-length view as ConvertTo32 gives them, each handed
    // over once, in the order the data stores them (bottom row first); y is
    // the row's place from the top. False for another view.
    using RowSink = std::function<void(int32_t y, const uint32_t* row)>;
    bool RunRows32(const RowSink& rows) const;

private:
    // Bits and shifts of one colour mask, for widening to 8 bits.
    struct ChannelMask {
        uint32_t mask = 0;
        int shift = 0;
        int bits = 0;
        bool Set(uint32_t m);
        uint32_t Decode(uint32_t pixel) const;
    };

    bool Validate(const uint8_t* block, size_t size, DibLayout layout);
    bool ReadMasks(const uint8_t* header, uint32_t headerSize, uint16_t bitCount, uint32_t compression);
    const uint8_t* Row(int32_t y) const;
    void DecodeMasked(const uint8_t* row, uint32_t* out) const;
    // Walks the run-length data; with rows, hands over every row of the
    // picture (skipped pixels in palette entry 0). False when a run leaves
    // the data, the data or its end mark comes before the last row, or a
    // large picture's runs code almost none of its pixels.
    bool WalkRuns(const RowSink* rows) const;

    bool m_valid = false;
    bool m_topDown = false;
    bool m_alphaByte = false;
    bool m_rle = false;
    int32_t m_ppmX = 0;
    size_t m_rowBytes = 0;
    size_t m_runBytes = 0; // run-length data from bits on
    ChannelMask m_red, m_green, m_blue, m_alpha;
};

} // namespace kiln
