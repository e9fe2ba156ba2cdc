/*
 * Manages a buffer of 32-bit pixels and offers single-pixel reads, blends and whole-image tests on
 * it. Resizing and freeing are virtual, so moves check the exact type before they hand a buffer
 * over. The blends test the coordinates, then leave the arithmetic to shared pixel kernels, and
 * the whole-image tests scan the buffer as one unbroken run of words.
 */
#include "image/CImage32.h"

#include "image/PixelKernels.h"
#include "image/PixelScan.h"
#include "util/PixelTypes.h"
#include "util/SmallMath.h"

#include <typeinfo>

namespace kiln {

CImage32::CImage32()
{
    // A virtual call in a constructor stays in this class, so a derived Resize is not reached from
    // here.
    Resize(1, 1);
}

CImage32::CImage32(int32_t w, int32_t h)
{
    Resize(w, h);
}

CImage32::CImage32(const CImage32& other)
{
    Copy(other);
}

CImage32& CImage32::operator=(const CImage32& other)
{
    Copy(other);
    return *this;
}

CImage32::CImage32(CImage32&& other) noexcept
{
    // Only the source is tested, since during this constructor the object itself is still a plain
    // CImage32. A derived source is copied and keeps its pixels.
    if (typeid(other) == typeid(CImage32))
        MoveImage(*this, m_pixels, other, other.m_pixels);
    else
        Copy(other);
}

CImage32& CImage32::operator=(CImage32&& other) noexcept
{
    // Both sides must be exactly this class, because a derived image on either side may hold its
    // pixels elsewhere.
    if (typeid(*this) == typeid(CImage32) && typeid(other) == typeid(CImage32))
        MoveImage(*this, m_pixels, other, other.m_pixels);
    else
        Copy(other);
    return *this;
}

CImage32::~CImage32()
{
    // A derived Free is no longer reachable here, so a derived class must release its own pixels
    // in its own destructor.
    CImage32::Free();
}

void CImage32::Free()
{
    FreePixels(m_pixels);
    m_pixels = nullptr;
    // Without a buffer the image must not claim a size anyone could index.
    SetEmptyGeometry();
}

bool CImage32::Resize(int32_t w, int32_t h)
{
    if (KeepsBuffer(w, h, m_pixels))
        return true;
    Free();
    m_pixels = static_cast<uint32_t*>(AllocateImage(w, h, 4.0));
    return m_pixels != nullptr;
}

bool CImage32::Copy(const CImage32& source)
{
    return CopyImage(*this, source);
}

uint32_t CImage32::GetPixelWrap(int32_t x, int32_t y) const
{
    // Avoids a modulus of 0 on an empty image.
    if (!m_pixels)
        return 0;
    return *At(PositiveModulo(x, width), PositiveModulo(y, height));
}

int CImage32::GetLuminance(int32_t x, int32_t y) const
{
    return Inside(x, y) ? PixelLuminance(At(x, y)) : 0;
}

uint32_t CImage32::Average2x2(int32_t x, int32_t y) const
{
    // The block needs a right and a lower neighbour: in a 10-pixel row the last valid x is 8, and
    // an image one pixel wide always gives 0.
    if (x < 0 || y < 0 || x >= width - 1 || y >= height - 1)
        return 0;
    return Average2x2Unchecked(x, y);
}

uint32_t CImage32::Average2x2Unchecked(int32_t x, int32_t y) const
{
    // The width serves as the step to the next row, which works because rows have no padding.
    return AverageRgba2x2(At(x, y), width);
}

void CImage32::MixPixel(int32_t x, int32_t y, uint32_t colour, uint8_t opacity)
{
    if (Inside(x, y))
        BlendRgbConst(At(x, y), &colour, opacity);
}

void CImage32::MixPixelExact(int32_t x, int32_t y, uint32_t colour, uint8_t opacity)
{
    if (Inside(x, y))
        BlendRgbConstExact(At(x, y), &colour, opacity);
}

void CImage32::MixPixelIfVisible(int32_t x, int32_t y, uint32_t colour, uint8_t opacity)
{
    // The top byte is alpha, so a pixel such as 0x00FF0000 is left alone despite its colour.
    if (Inside(x, y) && (*At(x, y) >> 24) != 0)
        BlendRgbConst(At(x, y), &colour, opacity);
}

void CImage32::BlendPixel(int32_t x, int32_t y, uint32_t colour, uint8_t opacity)
{
    // The member hides the free function of the same name; without the qualifier the call would
    // look up this method.
    if (Inside(x, y))
        kiln::BlendPixel(At(x, y), &colour, opacity);
}

void CImage32::AddPixel(int32_t x, int32_t y, uint32_t colour, uint8_t opacity)
{
    if (Inside(x, y))
        AddRgbConst(At(x, y), &colour, opacity);
}

void CImage32::PaintPixel(int32_t x, int32_t y, uint32_t colour, uint8_t opacity)
{
    if (Inside(x, y))
        PaintPixelOn(At(x, y), colour, opacity);
}

bool CImage32::IsUniformValue(uint32_t v) const
{
    // The sides are widened before multiplying, so the product is not formed in 32-bit signed
    // arithmetic.
    return AllWordsEqual(m_pixels, static_cast<size_t>(width) * static_cast<size_t>(height), v);
}

bool CImage32::IsUniform(uint32_t& v) const
{
    // If all pixels are equal, any one of them can be the reference. v is written even when the
    // answer is false.
    v = GetPixel(0, 0);
    return IsUniformValue(v);
}

bool CImage32::IsTransparent() const
{
    // Colour is ignored: an image full of 0x00FF0000 passes here but fails IsUniformValue(0).
    return AllAlphaZero(m_pixels, static_cast<size_t>(width) * static_cast<size_t>(height));
}

} // namespace kiln
