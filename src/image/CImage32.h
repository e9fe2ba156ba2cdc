#pragma once
#include <cstdint>
#include <vector>

#include "image/CImageBase.h"
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/CVector2.h"

namespace kiln {

class CImage1;
class CImage8;
class CFiller;
class CPolySides;
struct TBltInfo32;
struct TDabParam32;
struct TFillerGradient;
struct TFillInfo32;
struct TPolyFillOption;
struct TPolyScan;
struct TQuadDrawInfo;
struct TQuadVertexList;
template <typename T> struct CVector2;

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
    // A move hands the buffer over and leaves the source empty (0 x 0);
    // nothing is allocated or copied. A derived image keeps its own buffer
    // (its pixels may live elsewhere), so a move to or from one copies.
    CImage32(CImage32&& other) noexcept;
    CImage32& operator=(CImage32&& other) noexcept;
    virtual ~CImage32();

    virtual void Free();
    // Sides are capped to 1..kMaxImageSide. False when the buffer could not be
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
    // The one-pixel outline of the whole image, the frame of the panels'
    // small previews.
    bool DrawBorder(uint32_t colour, uint8_t opacity) { return DrawRectOutline(0, 0, width, height, colour, opacity); }
    // One-pixel line; false when it misses the image or an end is not finite.
    bool DrawLine(double x0, double y0, double x1, double y1, uint32_t colour, uint8_t opacity);
    // A line two pixels wide: DrawLine, then again one pixel further across
    // the major axis (down for a line more horizontal than vertical, right
    // otherwise). False when both miss.
    bool DrawWideLine(double x0, double y0, double x1, double y1, uint32_t colour, uint8_t opacity);

    // Panel pictures (CImage32_Panel.cpp).
    // The light checkerboard the panels' lists and the pattern pictures lie
    // on: white and light grey squares of 4 pixels from the top-left.
    void FillPanelChecker();
    // Every pixel (x, y) taken from the source at (x mod its width, y mod
    // its height), from the top-left corner: a colour source blended by its
    // own alpha, an 8-bit one as the opacity of opaque black, a 1-bit one
    // setting opaque black where its bit is set. The destination alpha is
    // kept except where DrawTiled1 sets. Nothing for an empty source.
    void DrawTiled32(const CImage32& source);
    void DrawTiled8(const CImage8& source);
    void DrawTiled1(const CImage1& source);
    // An anti-aliased disc of radius r (0 < r <= 500) at (cx, cy) under the
    // dab record; false, nothing drawn, for another radius, an end that is
    // not finite or a disc that misses the image.
    bool FillCircleAA(double cx, double cy, double r, const TDabParam32& dab);
    // The preview of a two-colour gradient over the whole image.
    void DrawGradientIcon(const TFillerGradient& gradient);
    // This image from source at this image's size: area-averaged when the
    // image holds at most 320 x 320 pixels or smooth is set, nearest else.
    bool StretchThumbnail(const CImage32& source, bool smooth);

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
    // Tiled sources drawn through a quadrilateral (CImage32_Quad.cpp, rules
    // in image/QuadFill.h); false with fewer than 3 corners.
    bool FillQuadFromTile32(const CImageTile32& source, const TQuadVertexList& list, const TQuadDrawInfo& info);
    bool FillQuadFromTile8(const CImageTile8& source, const TQuadVertexList& list, const TQuadDrawInfo& info);
    bool FillQuadFromTile1(const CImageTile1& source, const TQuadVertexList& list, const TQuadDrawInfo& info);
    bool CopyRectAt(int32_t dx, int32_t dy, const CImage32& source, int32_t sx, int32_t sy, int32_t w, int32_t h);
    // Paints an 8-bit source (coverage, value or palette index) under info.
    bool BltImage8Rect(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage8& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool BltImage8(const TBltInfo32* info, int32_t dx, int32_t dy, const CImage8& source);

    // Blits from tiled images (CImage32_Tile.cpp): compositing a layer into
    // the display image. The w x h block of source at (sx, sy) lands at
    // (dx, dy) under info (null: plain copy); the All forms take the whole
    // source. Source rows without tiles are skipped unless the op reads
    // empty sources. They track: the blit dirty rectangle is cleared first
    // (also when clipping leaves nothing) and covers columns dx .. dx + w + 1
    // of every row written. False when the clipped block is empty.
    bool BltTile32(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile32& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool BltTile32All(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile32& source);
    // 8-bit coverage or 1-bit set pixels painted in info->paintColor.
    bool BltTile8(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile8& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool BltTile8All(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile8& source);
    bool BltTile1(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile1& source, int32_t sx, int32_t sy,
        int32_t w, int32_t h);
    bool BltTile1All(const TBltInfo32* info, int32_t dx, int32_t dy, const CImageTile1& source);

    // Scaled drawing (CImage32_Stretch.cpp, CImage32_Resample.cpp,
    // CImage32_Rotate.cpp). Source positions step in 16.16 fixed point.
    // source must not be this image.
    //
    // The sw x sh block of source at (sx, sy) scaled onto the dw x dh block
    // at (dx, dy) under info (null: plain copy), nearest sampling; false when
    // the clipped block is empty.
    bool StretchBltRect(const TBltInfo32* info, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CImage32& source,
        int32_t sx, int32_t sy, int32_t sw, int32_t sh);
    bool StretchBlt(const TBltInfo32* info, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CImage32& source);
    bool StretchCopyRect(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CImage32& source);
    bool StretchCopy(const CImage32& source);
    // Resampler: pixels x..x+w-1, y..y+h-1 of this image from the whole
    // source scaled to this image's size. kind 0 nearest, 1 area average,
    // 3 six-sample average (any kind is nearest at 2x and above). Reports
    // progress per row but always completes.
    bool StretchFromRect(
        const CImage32& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress);
    bool StretchFrom(const CImage32& source, int kind, ProgressCallback progress);
    // The same resampler from a tiled source (absent tiles read as 0).
    bool ScaleRectFromTiles(
        const CImageTile32& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress);
    // Redraws the part of this image that the source rectangle (a, b, c, d)
    // maps onto (one pixel more on the right and bottom, so edges stay
    // covered). False, nothing drawn, when the rectangle, the source or this
    // image is empty.
    bool StretchFromTilesRect(
        const CImageTile32& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress);
    // The source turned by angle (radians), zoomed and optionally mirrored
    // (mirror: per-axis factors, null for none), so that the centre of this
    // image shows source point (originX, originY); smooth picks bilinear
    // sampling. Pixels that fall outside the source keep their value. A zero
    // or non-finite zoom or angle draws nothing.
    void DrawRotatedRect(const CImage32& source, double angle, double zoom, bool smooth, const CVector2<double>* mirror,
        int32_t x, int32_t y, int32_t w, int32_t h, double originX, double originY);
    void DrawRotated(const CImage32& source, double angle, double zoom, bool smooth, const CVector2<double>* mirror,
        double originX, double originY);

    // Polygon fills (CImage32_Polygon.cpp) of closed contours of points in
    // pixel coordinates, the last point joined back to the first: even-odd
    // over one or several contours, or the non-zero winding rule over one.
    // 0 when a contour has fewer than 3 points or a point that is not a
    // finite number, or when everything lies above or below the image; else
    // 1. option.bounds grows over the pixels touched.
    int FillPolygon(
        const std::vector<CVector2<double>>& contour, uint32_t colour, uint8_t opacity, TPolyFillOption& option);
    int FillPolygons(const std::vector<std::vector<CVector2<double>>>& contours, uint32_t colour, uint8_t opacity,
        TPolyFillOption& option);
    int FillPolygonNonZero(
        const std::vector<CVector2<double>>& contour, uint32_t colour, uint8_t opacity, TPolyFillOption& option);
    // Rows first..last (cut to the image) of an edge table; always 1.
    int FillPolySides(const CPolySides& sides, uint32_t colour, uint8_t opacity, TPolyFillOption& option, int32_t first,
        int32_t last);
    int FillPolySidesNonZero(const CPolySides& sides, uint32_t colour, uint8_t opacity, TPolyFillOption& option,
        int32_t first, int32_t last);
    // Fill-style colours over pixels x0..x1 (either order) of row y, or over
    // the fractional span x0..x1 with partial end pixels; false when the run
    // misses the image.
    bool FillerHLine(int32_t x0, int32_t x1, int32_t y, const CFiller& filler, uint8_t opacity);
    bool FillerSpanAA(double x0, double x1, int32_t y, const CFiller& filler, uint8_t opacity);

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

    // Row workers of the polygon fills (CImage32_PolygonRows.cpp): one row y
    // from the band table in scan, sampled once at y + 0.5 or at four
    // sub-rows.
    void FillScanRow(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option);
    void FillScanRowNonZero(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option);
    void FillScanRowAA(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option);
    void FillScanRowAANonZero(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option);
    template <bool nonZero>
    void FillScanRowSubRows(TPolyScan& scan, int32_t y, uint32_t colour, uint8_t opacity, TPolyFillOption& option);
    int FillPolySidesRows(const CPolySides& sides, uint32_t colour, uint8_t opacity, TPolyFillOption& option,
        int32_t first, int32_t last, bool nonZero);

    uint32_t* m_pixels = nullptr;
};

} // namespace kiln
