#pragma once
#include <cstdint>

#include "image/CImageBase.h"
#include "image/CImageTileFwd.h"

namespace kiln {

struct TBltInfo1;

// A 1-bit raster image: rows of stride = ceil(width / 8) bytes, top-down;
// pixel x of a row is bit x % 8 of byte x / 8, the leftmost pixel in the
// least significant bit. The bits past the width in a row's last byte are
// padding that whole-byte operations (Fill, IsUniformValue, byte access)
// include. Owns its buffer; copies are deep.
//
// Checked accessors treat x and y as unsigned, so negative coordinates are
// outside. An image whose allocation failed is empty (0 x 0) and every
// operation on it does nothing.
class CImage1 : public CImageBase {
public:
    CImage1();
    CImage1(const CImage1& other);
    CImage1& operator=(const CImage1& other);
    // A move hands the buffer over and leaves the source empty (0 x 0).
    CImage1(CImage1&& other) noexcept;
    CImage1& operator=(CImage1&& other) noexcept;
    ~CImage1();

    void Free();
    // Sides are capped to 1..kMaxImageSide. False when the buffer could not be
    // had; the image is then empty. The same size keeps the pixels.
    bool Resize(int32_t w, int32_t h);
    // Deep copy, padding bits included; false (this left empty) when
    // source is empty or the allocation fails.
    bool Copy(const CImage1& source);

    uint8_t* Data() { return m_bits; }
    const uint8_t* Data() const { return m_bits; }
    // Row y, or null when y is outside.
    uint8_t* RowPtr(int32_t y);
    const uint8_t* RowPtr(int32_t y) const;
    // The byte holding pixel x of row y, or null outside; BitPtr also gives
    // the pixel's bit number in that byte.
    uint8_t* BytePtr(int32_t x, int32_t y);
    uint8_t* BitPtr(int32_t x, int32_t y, int32_t& bit);

    uint8_t GetPixel(int32_t x, int32_t y) const { return Inside(x, y) ? (*ByteAt(x, y) >> (x & 7)) & 1 : 0; }
    // Coordinates taken modulo the size, negatives included.
    uint8_t GetPixelWrap(int32_t x, int32_t y) const;
    // The whole byte (eight pixels) holding pixel x; 0 outside.
    uint8_t GetByte(int32_t x, int32_t y) const { return Inside(x, y) ? *ByteAt(x, y) : 0; }
    void SetPixel(int32_t x, int32_t y, uint8_t v)
    {
        if (Inside(x, y))
            SetPixelUnchecked(x, y, v);
    }
    void SetPixelUnchecked(int32_t x, int32_t y, uint8_t v)
    {
        uint8_t* p = ByteAt(x, y);
        const uint8_t mask = static_cast<uint8_t>(1u << (x & 7));
        *p = static_cast<uint8_t>((v & 1) ? (*p | mask) : (*p & ~mask));
    }
    void SetByte(int32_t x, int32_t y, uint8_t b)
    {
        if (Inside(x, y))
            *ByteAt(x, y) = b;
    }
    // Sets the bit only when opacity is at least 128.
    void SetPixelThreshold(int32_t x, int32_t y, uint8_t bit, uint8_t opacity)
    {
        if (opacity >= 128)
            SetPixel(x, y, bit);
    }
    // Coverage 0..255 of the 2 x 2 block at (x, y), for halving 1-bit
    // content into 8-bit coverage; callers pass even x. The checked form
    // reads rows outside as 0.
    uint8_t Coverage2x2(int32_t x, int32_t y) const;
    uint8_t Coverage2x2Unchecked(int32_t x, int32_t y) const;

    // Every byte, padding included, becomes 0x00 or 0xFF by v & 1.
    void Fill(uint8_t v);

    // Compares every byte, padding bits included, with 0x00 or 0xFF.
    bool IsUniformValue(uint8_t bit) const;
    // bit receives the pixel at (0, 0).
    bool IsUniform(uint8_t& bit) const;
    bool IsClear() const { return IsUniformValue(0); }

    // Blits a w x h block of source at (sx, sy) to (dx, dy) under info (null:
    // plain copy). False when the clipped block is empty.
    bool BltRect(const TBltInfo1* info, int32_t dx, int32_t dy, const CImage1& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool Blt(const TBltInfo1* info, int32_t dx, int32_t dy, const CImage1& source);
    bool CopyAt(int32_t dx, int32_t dy, const CImage1& source);

    // Blits from a tiled 1-bit image (CImage1_Tile.cpp), tracking the blit
    // dirty rectangle as CImage32::BltTile32 does; info null is a plain
    // copy. CopyTile1 copies the whole source bit for bit.
    bool BltTile1(const TBltInfo1* info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool CopyTile1(int32_t dx, int32_t dy, const CImageTile1& source);

private:
    bool Inside(int32_t x, int32_t y) const
    {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(width)
            && static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
    }
    uint8_t* ByteAt(int32_t x, int32_t y) const { return m_bits + static_cast<size_t>(y) * stride + (x >> 3); }
    static uint8_t CoverageOf(uint8_t b0, uint8_t b1, int32_t x);

    uint8_t* m_bits = nullptr;
};

} // namespace kiln
