/*
 * Manages the buffer of an 8-bit image and reads, fills, combines and blits its pixels. The buffer
 * pointer and the size in the base class must change together, since row addresses are computed
 * from both. Most drawing methods first clip to that size, then hand row pointers to shared row
 * functions, which do the pixel arithmetic.
 */
#include "image/CImage8.h"

#include <cstring>

#include "image/BitwiseRow.h"
#include "image/ImageClip.h"
#include "image/PixelKernels.h"
#include "image/PixelScan.h"
#include "image/RowOps.h"
#include "image/TBltInfo8.h"
#include "image/TFillInfo8.h"
#include "util/NRECT.h"
#include "util/SmallMath.h"

namespace kiln {

CImage8::CImage8()
{
    Resize(1, 1);
}

CImage8::CImage8(int32_t w, int32_t h)
{
    Resize(w, h);
}

CImage8::CImage8(const CImage8& other)
{
    // The result is dropped, so a failed copy shows only as an empty image.
    Copy(other);
}

CImage8& CImage8::operator=(const CImage8& other)
{
    Copy(other);
    return *this;
}

CImage8::CImage8(CImage8&& other) noexcept
{
    // m_pixels is already null here through its initializer, so the new object has no buffer of
    // its own to lose.
    MoveImage(*this, m_pixels, other, other.m_pixels);
}

CImage8& CImage8::operator=(CImage8&& other) noexcept
{
    MoveImage(*this, m_pixels, other, other.m_pixels);
    return *this;
}

CImage8::~CImage8()
{
    Free();
}

void CImage8::Free()
{
    FreePixels(m_pixels);
    // Free can run again, from Resize or the destructor, and must not find the old pointer.
    m_pixels = nullptr;
    // Without a buffer the image must not claim a size anyone could index.
    SetEmptyGeometry();
}

bool CImage8::Resize(int32_t w, int32_t h)
{
    if (KeepsBuffer(w, h, m_pixels))
        return true;
    // The old buffer goes before the new one is requested, so a failed allocation cannot bring the
    // old pixels back.
    Free();
    m_pixels = static_cast<uint8_t*>(AllocateImage(w, h, 1.0));
    return m_pixels != nullptr;
}

bool CImage8::Copy(const CImage8& source)
{
    return CopyImage(*this, source);
}

uint8_t CImage8::GetPixelWrap(int32_t x, int32_t y) const
{
    if (!m_pixels)
        return 0;
    // With a width of 10, x = -1 reads column 9. The null test above also keeps an empty image's
    // zero sides out of the modulo.
    return *At(PositiveModulo(x, width), PositiveModulo(y, height));
}

void CImage8::BlendPixel(int32_t x, int32_t y, uint8_t v, uint8_t opacity)
{
    if (Inside(x, y))
        Blend8(At(x, y), &v, opacity);
}

uint8_t CImage8::Average2x2(int32_t x, int32_t y) const
{
    // The block needs a right and a lower neighbour, so the last column and row give 0, as does
    // any image one pixel wide or high.
    if (x < 0 || y < 0 || x >= width - 1 || y >= height - 1)
        return 0;
    return Average2x2Unchecked(x, y);
}

uint8_t CImage8::Average2x2Unchecked(int32_t x, int32_t y) const
{
    return AverageGray2x2(At(x, y), width);
}

void CImage8::Fill(uint8_t v)
{
    if (m_pixels)
        std::memset(m_pixels, v, ByteSize());
}

bool CImage8::BlendHLine(int32_t x0, int32_t x1, int32_t y, uint8_t v, uint8_t opacity)
{
    // As unsigned, a negative y becomes huge and fails the same test as one past the bottom. The
    // clip adjusts x0 and x1 in place, which the inclusive loop below relies on.
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(height) || !ClipRunToImage(x0, x1, width))
        return false;
    uint8_t* row = At(0, y);
    for (int32_t x = x0; x <= x1; ++x)
        Blend8(row + x, &v, opacity);
    return true;
}

bool CImage8::IsUniformValue(uint8_t v) const
{
    return AllBytesEqual(m_pixels, ByteSize(), v);
}

bool CImage8::IsUniform(uint8_t& v) const
{
    // v is set even when the answer is false; for an empty image it becomes 0.
    v = GetPixel(0, 0);
    return IsUniformValue(v);
}

bool CImage8::IsUniform() const
{
    uint8_t v;
    return IsUniform(v);
}

bool CImage8::OperateRect(int32_t x, int32_t y, int32_t w, int32_t h, int kind, uint8_t value)
{
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(width, height, r))
        return false;
    for (int32_t j = r.y; j < r.y + r.height; ++j) {
        // A refused kind would be refused for each row alike, so the loop stops at once. The
        // result stays true, because it only tells whether the rectangle met the image.
        if (!ApplyBitwiseRow(At(r.x, j), r.width, kind, value))
            break;
    }
    return true;
}

bool CImage8::Operate(int kind, uint8_t value)
{
    return OperateRect(0, 0, width, height, kind, value);
}

bool CImage8::FillSpanAA(double x0, double x1, int32_t y, uint8_t v, uint8_t opacity)
{
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(height))
        return false;
    TFillInfo8 info;
    info.value = v;
    info.opacity = opacity;
    FillSpanAA8(&info, At(0, y), width, x0, x1);
    // True only says that the row exists, not that the span touched it.
    return true;
}

bool CImage8::BltRect(
    const TBltInfo8* info, int32_t dx, int32_t dy, const CImage8& source, int32_t sx, int32_t sy, int32_t w, int32_t h)
{
    // Within one image a plain top-down copy could read rows it has already overwritten: moving a
    // block down by one row would repeat its first row throughout.
    if (&source == this)
        return BltWithinImage(*this, info, dx, dy, sx, sy, w, h);
    const TBltInfo8 plain;
    const TBltInfo8* bi = info ? info : &plain;
    return ForEachBltRow(source.width, source.height, width, height, TBltRect { sx, sy, w, h, dx, dy },
        [&](int32_t srcY, int32_t srcX, int32_t dstY, int32_t dstX, int32_t n) {
            BltSpan8(bi, source.At(0, srcY), srcX, At(0, dstY), dstX, n);
        });
}

bool CImage8::Blt(const TBltInfo8* info, int32_t dx, int32_t dy, const CImage8& source)
{
    return BltRect(info, dx, dy, source, 0, 0, source.width, source.height);
}

bool CImage8::CopyAt(int32_t dx, int32_t dy, const CImage8& source)
{
    return Blt(nullptr, dx, dy, source);
}

bool CImage8::OverlapsRect(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    NRECT r(x, y, w, h);
    // The clip changes only the local r; just its verdict is used.
    return ClipRectToImage(width, height, r);
}

} // namespace kiln
