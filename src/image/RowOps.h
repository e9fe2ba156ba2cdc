#pragma once
#include <cstddef>
#include <cstdint>

namespace kiln {

struct TBltInfo32;
struct TBltInfo8;
struct TBltInfo1;
struct TFillInfo32;
struct TFillInfo8;
struct TFillInfo1;

// Row operations: one pixel operation (the record's `op`) applied to a run
// of count consecutive destination pixels. Every blit, tiled blit, fill and
// compositing step ends here. A code a function does not implement, a null
// row (for the transfers and the 8- and 32-bit fills) and a count below 1
// leave the destination unchanged. Source and destination rows must not
// overlap. 32-bit rows hold 0xAARRGGBB words; 1-bit rows hold pixel x in
// bit x & 7 of byte x >> 3.
//
// The scaled forms read source pixel (pos + i * step) >> 16 (16.16 fixed
// point, nearest sampling) for destination pixel i.

void BltSpan32(const TBltInfo32* info, const uint32_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count);
void BltSpanScaled32(
    const TBltInfo32* info, const uint32_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step);
// BltSpan32 over rows rows at once (row i of each side lies stride pixels
// after row i - 1), for blits between tiles: one dispatch for all of them.
void BltRows32(const TBltInfo32* info, const uint32_t* src, int32_t sx, ptrdiff_t srcStride, uint32_t* dst, int32_t dx,
    ptrdiff_t dstStride, int32_t count, int32_t rows);

// 1-bit source: the set bits paint (or, for some codes, the clear bits).
void BltSpan1To32(const TBltInfo32* info, const uint8_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count);
void BltSpanScaled1To32(
    const TBltInfo32* info, const uint8_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step);

// 8-bit source taken as the coverage of `paintColor`.
void BltSpan8To32(const TBltInfo32* info, const uint8_t* src, int32_t sx, uint32_t* dst, int32_t dx, int32_t count);
void BltSpanScaled8To32(
    const TBltInfo32* info, const uint8_t* src, uint32_t* dst, int32_t dx, int32_t count, int32_t pos, int32_t step);
// Coverage weighted by a mask row read at the same index (cx).
void BltSpanMasked8To32(const TBltInfo32* info, const uint8_t* cover, int32_t cx, uint32_t* dst, int32_t dx,
    int32_t count, const uint8_t* mask);

// 32-bit source into 8-bit ink (only `op` is read).
void BltSpan32To8(const TBltInfo8* info, const uint32_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count);

void BltSpan8(const TBltInfo8* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count);
// Mask row read at the source index sx.
void BltSpanMasked8(const TBltInfo8* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count,
    const uint8_t* mask);

void BltSpan1(const TBltInfo1* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count);
void BltSpan1To8(const TBltInfo8* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count);
void BltSpan8To1(const TBltInfo1* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count);
// Mask row read at the source index sx.
void BltSpanMasked8To1(const TBltInfo1* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count,
    const uint8_t* mask);

void FillSpan32(const TFillInfo32* info, uint32_t* row, int32_t x, int32_t count);
void FillSpan8(const TFillInfo8* info, uint8_t* row, int32_t x, int32_t count);
void FillSpan1(const TFillInfo1* info, uint8_t* row, int32_t x, int32_t count);
// Sets bits trunc(x0) .. trunc(x0) + trunc(x1 - x0 + 1) - 1 (ends in either
// order) to bit 0 of `value`, whatever the code, clipped to 0..width - 1.
void FillSpan1Range(const TFillInfo1* info, uint8_t* row, int32_t width, double x0, double x1);
// The bits FillSpan1Range sets: count bits from `from`; false when none.
bool BitSpanRange(int32_t width, double x0, double x1, int32_t& from, int32_t& count);

// The runs of the polygon fills, over count pixels from row on. PaintRun32
// draws colour as a run of PaintHLine does: mixed in by BlendRgbConst on
// opaque pixels, BlendOver on the rest, a plain store for an opaque colour
// at opacity 255. BlendOverRun32 and PaintOverRun32 lay colours[i] over
// row[i] by the kernel of their name at the weight opacity.
void PaintRun32(uint32_t* row, int32_t count, uint32_t colour, int opacity);
void BlendOverRun32(uint32_t* row, const uint32_t* colours, int32_t count, int opacity);
void PaintOverRun32(uint32_t* row, const uint32_t* colours, int32_t count, int opacity);
// PaintOverRun32 of one colour.
void PaintOverColourRun32(uint32_t* row, int32_t count, uint32_t colour, int opacity);

// Anti-aliased span x0..x1 (either order) of a row `width` pixels wide: the
// end pixels are weighted by how much of them the span covers. `op` is not
// read. Parts of the span outside the row are cut off first.
void FillSpanAA32(const TFillInfo32* info, uint32_t* row, int32_t width, double x0, double x1);
void FillSpanAA8(const TFillInfo8* info, uint8_t* row, int32_t width, double x0, double x1);
// The covered run of FillSpanAA8: count values mixed towards v at weight a.
void MixRun8(uint8_t* d, int32_t count, uint8_t v, int a);

} // namespace kiln
