#pragma once
#include <cstddef>
#include <cstdint>

#include "image/CMemoryImage.h"

namespace kiln {

class CImage1;
class CImage8;
class CImage32;

// A read-only view of a packed device-independent bitmap (clipboard image,
// scanner transfer) and its conversion into the program's images. The block
// stays the caller's and must outlive the view.
//
// The constructor checks the whole layout against the block's size before
// anything is read: the header (the 40-byte info header or a longer
// version), uncompressed rows or colour masks, 1, 8, 16, 24 or 32 bits per
// pixel, 1..32760 pixels a side, and the palette, masks and every row inside
// the block. A block that fails leaves the view invalid and every
// conversion refuses it. Rows may run bottom-up (positive height) or
// top-down (negative height); width and height are the image's size.
class CDIB : public CMemoryImage {
public:
    CDIB(const void* block, size_t size);

    bool IsValid() const { return m_valid; }

    // Each resizes the target to the DIB's size and converts; false for an
    // invalid view, another depth or a failed allocation.
    // 1 bit: pixels of the darker palette colour become set pixels.
    bool CopyTo1(CImage1& target) const;
    // 8 bits: 255 minus the luminance of the pixel's palette colour, so dark
    // colours give high coverage.
    bool CopyTo8(CImage8& target) const;
    // 16, 24 and 32 bits: colour with alpha 255, or for 32 bits the fourth
    // byte as alpha; a 32-bit DIB whose alpha bytes are all 0 is opaque.
    bool CopyTo32(CImage32& target) const;

private:
    // Bits and shifts of one colour mask, for widening to 8 bits.
    struct ChannelMask {
        uint32_t mask = 0;
        int shift = 0;
        int bits = 0;
        bool Set(uint32_t m);
        uint32_t Decode(uint32_t pixel) const;
    };

    bool Validate(const uint8_t* block, size_t size);
    bool ReadMasks(const uint8_t* header, uint32_t compression);
    const uint8_t* Row(int32_t y) const;
    void DecodeMasked(const uint8_t* row, uint32_t* out) const;

    bool m_valid = false;
    bool m_topDown = false;
    bool m_alphaByte = false;
    size_t m_rowBytes = 0;
    ChannelMask m_red, m_green, m_blue;
};

} // namespace kiln
