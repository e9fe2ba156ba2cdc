#pragma once
#include <cstdint>

#include "image/CImageBase.h"
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

struct TBltInfo8;

// An 8-bit raster image (value, coverage or alpha, depending on the user):
// one byte per pixel, rows top-down with no padding (stride = width). Owns
// its buffer; copies are deep. Pixels are unspecified after a Resize to a
// new size until they are filled or copied into.
//
// Checked accessors treat x and y as unsigned, so negative coordinates are
// outside: getters give 0 or null there and setters do nothing. An image
// whose allocation failed is empty (0 x 0) and every operation on it does
// nothing.
class CImage8 : public CImageBase {
public:
    CImage8();
    CImage8(int32_t w, int32_t h);
    CImage8(const CImage8& other);
    CImage8& operator=(const CImage8& other);
    // A move hands the buffer over and leaves the source empty (0 x 0).
    CImage8(CImage8&& other) noexcept;
    CImage8& operator=(CImage8&& other) noexcept;
    ~CImage8();

    void Free();
    // Sides are capped to 1..kMaxImageSide. False when the buffer could not be
    // had; the image is then empty. The same size keeps the pixels.
    bool Resize(int32_t w, int32_t h);
    // Deep copy of source's size and pixels; false (this left empty) when
    // source is empty or the allocation fails.
    bool Copy(const CImage8& source);

    uint8_t* Data() { return m_pixels; }
    const uint8_t* Data() const { return m_pixels; }

    uint8_t* PixelPtr(int32_t x, int32_t y) { return Inside(x, y) ? At(x, y) : nullptr; }
    const uint8_t* PixelPtr(int32_t x, int32_t y) const { return Inside(x, y) ? At(x, y) : nullptr; }
    uint8_t GetPixel(int32_t x, int32_t y) const { return Inside(x, y) ? *At(x, y) : 0; }
    // Coordinates taken modulo the size, negatives included.
    uint8_t GetPixelWrap(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint8_t v)
    {
        if (Inside(x, y))
            *At(x, y) = v;
    }
    void SetPixelUnchecked(int32_t x, int32_t y, uint8_t v) { *At(x, y) = v; }
    // Opacity 255 stores v; otherwise v is mixed in by opacity.
    void BlendPixel(int32_t x, int32_t y, uint8_t v, uint8_t opacity);
    // Mean of the 2 x 2 block at (x, y); the checked form gives 0 unless
    // the whole block lies inside.
    uint8_t Average2x2(int32_t x, int32_t y) const;
    uint8_t Average2x2Unchecked(int32_t x, int32_t y) const;

    void Fill(uint8_t v);
    // Anti-aliased span x0..x1 of row y; false when y is outside.
    bool FillSpanAA(double x0, double x1, int32_t y, uint8_t v, uint8_t opacity);
    // Blends v into pixels x0..x1 (inclusive, either order) of row y; false
    // when the row is outside or the run misses the image.
    bool BlendHLine(int32_t x0, int32_t x1, int32_t y, uint8_t v, uint8_t opacity);

    bool IsUniformValue(uint8_t v) const;
    // v receives the pixel at (0, 0).
    bool IsUniform(uint8_t& v) const;
    bool IsUniform() const;
    bool IsClear() const { return IsUniformValue(0); }

    // Bitwise operation over the clipped rectangle: kind 0 and, 1 or, 2 xor
    // with value, 3 not; other kinds change nothing. False when the rectangle
    // misses the image.
    bool OperateRect(int32_t x, int32_t y, int32_t w, int32_t h, int kind, uint8_t value);
    bool Operate(int kind, uint8_t value);

    // Blits a w x h block of source at (sx, sy) to (dx, dy) under info (null:
    // plain copy). False when the clipped block is empty.
    bool BltRect(const TBltInfo8* info, int32_t dx, int32_t dy, const CImage8& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool Blt(const TBltInfo8* info, int32_t dx, int32_t dy, const CImage8& source);
    bool CopyAt(int32_t dx, int32_t dy, const CImage8& source);

    // Resampling (CImage8_Resample.cpp), the rules of CImage32::StretchFrom:
    // pixels x..x+w-1, y..y+h-1 of this image from the whole tiled source
    // scaled to this image's size; kind 0 nearest, 1 area average, 3 six
    // samples. A 1-bit source gives 255 times the covered fraction.
    bool ScaleRectFromTiles(
        const CImageTile8& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress);
    bool ScaleRectFromBitTiles(
        const CImageTile1& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress);
    // The part of this image that the source rectangle (a, b, c, d) maps
    // onto; false, nothing drawn, when the rectangle or an image is empty.
    bool StretchFromTilesRect(
        const CImageTile8& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress);
    bool StretchFromBitTilesRect(
        const CImageTile1& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress);

    // Square maximum filter in place (CImage8_MaxFilter.cpp): each pixel
    // becomes the largest value of the (2 radius + 1) square around it,
    // clipped at the border, in a row pass then a column pass over bands of
    // rows (progress: 50 percent for the rows of each pass). Radius 0 or less
    // changes nothing. False, the image unchanged, when the scratch memory is
    // refused or the callback asks to stop before the first band is written.
    bool MaxFilter(int32_t radius, ProgressCallback progress);

    // True when some of the rectangle lies inside the image.
    bool OverlapsRect(int32_t x, int32_t y, int32_t w, int32_t h) const;

private:
    bool Inside(int32_t x, int32_t y) const
    {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(width)
            && static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
    }
    uint8_t* At(int32_t x, int32_t y) const { return m_pixels + static_cast<size_t>(y) * width + x; }

    uint8_t* m_pixels = nullptr;
};

} // namespace kiln
