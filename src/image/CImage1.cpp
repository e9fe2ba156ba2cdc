/*
 * Keeps a bitmap of packed bits and gives access to it by row, byte and pixel. Construction,
 * assignment and resizing all settle the one owned buffer and the size that goes with it, and the
 * checked accessors rely on that pair agreeing. Coverage reads bytes from two neighbouring rows
 * and counts bits, while the blits pass clipped rows to a span routine that works in bit
 * positions.
 */
#include "image/CImage1.h"

#include <cstring>

#include "image/BitRows.h"
#include "image/ImageClip.h"
#include "image/PixelScan.h"
#include "image/RowOps.h"
#include "image/TBltInfo1.h"
#include "util/SmallMath.h"

namespace kiln {

CImage1::CImage1()
{
    Resize(1, 1);
}

CImage1::CImage1(const CImage1& other)
{
    Copy(other);
}

CImage1& CImage1::operator=(const CImage1& other)
{
    Copy(other);
    return *this;
}

CImage1::CImage1(CImage1&& other) noexcept
{
    MoveImage(*this, m_bits, other, other.m_bits);
}

CImage1& CImage1::operator=(CImage1&& other) noexcept
{
    MoveImage(*this, m_bits, other, other.m_bits);
    return *this;
}

CImage1::~CImage1()
{
    Free();
}

void CImage1::Free()
{
    FreePixels(m_bits);
    m_bits = nullptr;
    // Without a buffer the image must not claim a size anyone could index.
    SetEmptyGeometry();
}

bool CImage1::Resize(int32_t w, int32_t h)
{
    // A kept buffer returns early with its pixels untouched.
    if (KeepsBuffer(w, h, m_bits))
        return true;
    // The old pixels go before the new buffer is requested, so a failed allocation loses them too.
    Free();
    m_bits = static_cast<uint8_t*>(AllocateImage(w, h, 1.0 / 8.0));
    return m_bits != nullptr;
}

bool CImage1::Copy(const CImage1& source)
{
    return CopyImage(*this, source);
}

uint8_t* CImage1::RowPtr(int32_t y)
{
    // The unsigned cast folds two tests into one: y = -1 becomes 4294967295, which no height
    // reaches. An empty image has height 0, so every y gives null.
    return static_cast<uint32_t>(y) < static_cast<uint32_t>(height) ? ByteAt(0, y) : nullptr;
}

const uint8_t* CImage1::RowPtr(int32_t y) const
{
    return static_cast<uint32_t>(y) < static_cast<uint32_t>(height) ? ByteAt(0, y) : nullptr;
}

uint8_t* CImage1::BytePtr(int32_t x, int32_t y)
{
    return Inside(x, y) ? ByteAt(x, y) : nullptr;
}

uint8_t* CImage1::BitPtr(int32_t x, int32_t y, int32_t& bit)
{
    // The bit number is written even when the result is null.
    bit = x & 7;
    return BytePtr(x, y);
}

uint8_t CImage1::GetPixelWrap(int32_t x, int32_t y) const
{
    // An empty image has width 0, which cannot serve as a modulus.
    if (!m_bits)
        return 0;
    // In a 10-pixel row x = -1 becomes 9, which is bit 1 of byte 1.
    x = PositiveModulo(x, width);
    y = PositiveModulo(y, height);
    return (*ByteAt(x, y) >> (x & 7)) & 1;
}

uint8_t CImage1::CoverageOf(uint8_t b0, uint8_t b1, int32_t x)
{
    if (b0 == 0 && b1 == 0)
        return 0;
    if (b0 == 0xFF && b1 == 0xFF)
        return 255;
    // Bits s and s + 1 of the same byte: at s = 7 only one column counts.
    const int32_t* table = GetBitMaskTable();
    const int s = x & 7;
    // Each set pixel adds 64. With b0 = 3, b1 = 1 and x = 0 the sum is 64 * (2 + 1) = 192; four
    // set pixels make 256, which is cut to 255 to fit the byte.
    const int32_t sum = 64 * (table[kBitCount2 + ((b0 >> s) & 3)] + table[kBitCount2 + ((b1 >> s) & 3)]);
    return static_cast<uint8_t>(sum > 255 ? 255 : sum);
}

uint8_t CImage1::Coverage2x2(int32_t x, int32_t y) const
{
    // The row below is read only when it lies inside, so y + 1 is formed
    // only there; any other row reads as 0 like every outside byte.
    const uint8_t below = (y >= -1 && y < height - 1) ? GetByte(x, y + 1) : 0;
    // At y = -1 the upper half reads as 0 and row 0 supplies the lower half.
    return CoverageOf(GetByte(x, y), below, x);
}

uint8_t CImage1::Coverage2x2Unchecked(int32_t x, int32_t y) const
{
    // Needs x inside and both y and y + 1 to be rows of the image; nothing here checks it.
    return CoverageOf(*ByteAt(x, y), *ByteAt(x, y + 1), x);
}

void CImage1::Fill(uint8_t v)
{
    if (m_bits)
        std::memset(m_bits, (v & 1) ? 0xFF : 0x00, ByteSize());
}

bool CImage1::IsUniformValue(uint8_t bit) const
{
    // Padding takes part: in a 10-pixel row whose second byte is 0x03 all pixels are set, yet the
    // test for 1 fails.
    return AllBytesEqual(m_bits, ByteSize(), (bit & 1) ? 0xFF : 0x00);
}

bool CImage1::IsUniform(uint8_t& bit) const
{
    bit = GetPixel(0, 0);
    return IsUniformValue(bit);
}

bool CImage1::BltRect(
    const TBltInfo1* info, int32_t dx, int32_t dy, const CImage1& source, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    // Within one image the source and target rows can overlap, so that case has its own routine.
    if (&source == this)
        return BltWithinImage(*this, info, dx, dy, sx, sy, w, h);
    const TBltInfo1 plain;
    const TBltInfo1* bi = info ? info : &plain;
    return ForEachBltRow(source.width, source.height, width, height, TBltRect { sx, sy, w, h, dx, dy },
        [&](int32_t srcY, int32_t srcX, int32_t dstY, int32_t dstX, int32_t n) {
            // Both pointers are row starts and the columns travel separately, because a span may
            // begin in the middle of a byte.
            BltSpan1(bi, source.ByteAt(0, srcY), srcX, ByteAt(0, dstY), dstX, n);
        });
}

bool CImage1::Blt(const TBltInfo1* info, int32_t dx, int32_t dy, const CImage1& source)
{
    return BltRect(info, dx, dy, source, 0, 0, source.width, source.height);
}

bool CImage1::CopyAt(int32_t dx, int32_t dy, const CImage1& source)
{
    return Blt(nullptr, dx, dy, source);
}

} // namespace kiln
