#pragma once
#include <cstdint>

#include "image/CImageBase.h"

namespace kiln {

class CImage8;
struct TBltInfo32;
struct TFillInfo32;

// A 32-bit raster image: pixels are 0xAARRGGBB words (bytes B, G, R, A in
// memory), not premultiplied, rows top-down with no padding (stride =
// width * 4). The inner workspace of painting, compositing and display.
//
// Free and Resize are virtual so a derived image (a window back buffer) can
// decide where its pixels live; everything else works on the buffer pointer.
// Owns its buffer; copies are deep. Checked accessors treat x and y as
// unsigned, so negative coordinates are outside. An image whose allocation
// failed is empty (0 x 0) and every operation on it does nothing.
class CImage32 : public CImageBase {
public:
    CImage32();
    CImage32(int32_t w, int32_t h);
    CImage32(const CImage32& other);
    CImage32& operator=(const CImage32& other);
    virtual ~CImage32();

    virtual void Free();
    // Sides are capped to 1..kMaxSide. False when the buffer could not be
    // had; the image is then empty. The same size keeps the pixels.
    virtual bool Resize(int32_t w, int32_t h);
    // Deep copy of source's size and pixels; false (this left empty) when
    // source is empty or the allocation fails.
    bool Copy(const CImage32& source);

    uint32_t* Data() { return m_pixels; }
    const uint32_t* Data() const { return m_pixels; }

    uint32_t* PixelPtr(int32_t x, int32_t y) { return Inside(x, y) ? At(x, y) : nullptr; }
    const uint32_t* PixelPtr(int32_t x, int32_t y) const { return Inside(x, y) ? At(x, y) : nullptr; }
    uint32_t GetPixel(int32_t x, int32_t y) const { return Inside(x, y) ? *At(x, y) : 0; }
    // Coordinates taken modulo the size, negatives included.
    uint32_t GetPixelWrap(int32_t x, int32_t y) const;
    int GetLuminance(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t v)
    {
        if (Inside(x, y))
            *At(x, y) = v;
    }
    void SetPixelUnchecked(int32_t x, int32_t y, uint32_t v) { *At(x, y) = v; }
    // Alpha-weighted mean of the 2 x 2 block at (x, y); the checked form
    // gives 0 unless the whole block lies inside.
    uint32_t Average2x2(int32_t x, int32_t y) const;
    uint32_t Average2x2Unchecked(int32_t x, int32_t y) const;

    // Single-pixel blends, all checked; the destination alpha is kept
    // except by PaintPixel.
    // Colour mixed in by the constant opacity.
    void MixPixel(int32_t x, int32_t y, uint32_t colour, uint8_t opacity);
    // The same with exact division by 255.
    void MixPixelExact(int32_t x, int32_t y, uint32_t colour, uint8_t opacity);
    // MixPixel where the destination is not fully transparent.
    void MixPixelIfVisible(int32_t x, int32_t y, uint32_t colour, uint8_t opacity);
    // Colour mixed in by its own alpha times opacity.
    void BlendPixel(int32_t x, int32_t y, uint32_t colour, uint8_t opacity);
    // Colour added by opacity, saturating.
    void AddPixel(int32_t x, int32_t y, uint32_t colour, uint8_t opacity);
    // Paints over a pixel that may be transparent: the pixel every line and
    // outline is made of.
    void PaintPixel(int32_t x, int32_t y, uint32_t colour, uint8_t opacity);

    void Fill(uint32_t v);
    // Rectangle fills over the clipped rectangle, row by row; false when the
    // rectangle misses the image.
    bool FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
    bool BlendFillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, uint8_t opacity);
    bool BlendFill(uint32_t colour, uint8_t opacity);
    bool FillRectInfo(const TFillInfo32& info, int32_t x, int32_t y, int32_t w, int32_t h);
    // Anti-aliased span x0..x1 of row y; false when y is outside.
    bool FillSpanAA(double x0, double x1, int32_t y, uint32_t colour, uint8_t opacity);
    // Paint colour into pixels x0..x1 of row y (or y0..y1 of column x),
    // inclusive, either order; false when the fixed coordinate is outside or
    // the run misses the image.
    bool PaintHLine(int32_t x0, int32_t x1, int32_t y, uint32_t colour, uint8_t opacity);
    bool PaintVLine(int32_t x, int32_t y0, int32_t y1, uint32_t colour, uint8_t opacity);
    // Checkerboards of squares half a period wide (period a power of two),
    // colourA at the phase origin. False for a bad period or an empty clip.
    bool FillChecker(uint32_t colourA, uint32_t colourB, int32_t period);
    bool FillCheckerOffset(uint32_t colourA, uint32_t colourB, int32_t period, int32_t phaseX, int32_t phaseY);
    bool FillCheckerRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colourA, uint32_t colourB, int32_t period,
        int32_t phaseX, int32_t phaseY);
    // One-pixel outline; a side of 1 is drawn as 2.
    bool DrawRectOutline(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, uint8_t opacity);
    // One-pixel line; false when it misses the image or an end is not finite.
    bool DrawLine(double x0, double y0, double x1, double y1, uint32_t colour, uint8_t opacity);

    bool IsUniformValue(uint32_t v) const;
    // v receives the pixel at (0, 0).
    bool IsUniform(uint32_t& v) const;
    // Every alpha byte 0.
    bool IsTransparent() const;

    // Over the clipped rectangle: kind 0 and, 1 or, 2 xor with value, 3 not,
    // 4 flatten onto value's colour (keeping value's alpha), 5 recolour to
    // value's colour with alpha from the darkness; other kinds change
    // nothing. False when the rectangle misses the image.
    bool OperateRect(int32_t x, int32_t y, int32_t w, int32_t h, int kind, uint32_t value);
    bool Operate(int kind, uint32_t value);

    // Blits a w x h block of source at (sx, sy) to (dx, dy) under info (null:
    // plain copy). False when the clipped block is empty.
    bool BltRect(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage32& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool Blt(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage32& source);
    bool CopyAt(int32_t dx, int32_t dy, const CImage32& source);
    bool CopyRectAt(int32_t dx, int32_t dy, const CImage32& source, int32_t sx, int32_t sy, int32_t w, int32_t h);
    // Paints an 8-bit source (coverage, value or palette index) under info.
    bool BltImage8Rect(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage8& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool BltImage8(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage8& source);

protected:
    struct NoBuffer { };
    // For derived images: sets up an empty image without allocating, so the
    // derived constructor can call its own Resize.
    explicit CImage32(NoBuffer) { }

    bool Inside(int32_t x, int32_t y) const
    {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(width)
            && static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
    }
    uint32_t* At(int32_t x, int32_t y) const { return m_pixels + static_cast<size_t>(y) * width + x; }

    uint32_t* m_pixels = nullptr;
};

} // namespace kiln
