#pragma once
#include <cstdint>

#include "brush/TDotLineTracker.h"
#include "image/CImageTileFwd.h"
#include "image/TDabParam1.h"
#include "image/TDabParam32.h"
#include "image/TDabParam8.h"

namespace kiln {

// One round dab of centre (cx, cy) and radius r stamped into a tiled image,
// row by row through its row buffer. The selection, when given, is read at
// (x + selOffsetX, y + selOffsetY) (0 outside or in an absent tile): on
// 32 and 8 bits it scales the strength, on 1 bit it is a gate at 128.
// Each returns false, drawing nothing, when r is not in (0, 500], when the
// centre or radius is not a finite number within the pixel range, or when
// the dab's box misses the image.
bool StampDab32(CImageTile32& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const TDabParam32& options);
bool StampDab8(CImageTile8& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const TDabParam8& options);
bool StampDab1(CImageTile1& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const TDabParam1& options);
// A hard disc of options.value by row spans, without sampling.
bool StampDiscSolid1(CImageTile1& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY,
    double cx, double cy, double r, const TDabParam1& options);

// One segment of the dot pen: square dots of size x size pixels (top-left
// at the truncated position) stamped each time the pen enters a new pixel,
// so a line is drawn pixel-exact. The tracker keeps the last pixel from one
// segment to the next; `force` stamps the first position even when the
// tracker already holds it (the first segment of a stroke). The selection,
// read at the pixel plus the offset, scales the strength (8 bit) or gates
// the bit at 128 (1 bit). False, drawing nothing, when the segment misses
// the target or an end is not finite.
struct TDotLineParam {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    int32_t size = 1;
    uint8_t value = 255; // the ink, or the bit on 1 bit
    uint8_t alpha = 255;
    uint8_t force = 0;
    const CImageTile8* selection = nullptr;
    int32_t selOffsetX = 0;
    int32_t selOffsetY = 0;
};
bool DrawDotLine8(CImageTile8& target, TDotLineParam p, TDotLineTracker& tracker);
bool DrawDotLine1(CImageTile1& target, TDotLineParam p, TDotLineTracker& tracker);

// The clone stamp's dab: the round dab of StampDab8/StampDab1 whose value
// at (x, y) is the target's own pixel at (x + shiftX, y + shiftY), the
// position wrapped around the target's size; the strength counts twice in
// the weight. Pixels are read and written one by one, so a shift back into
// the dab reads pixels the dab has already written. With
// options.createTiles clear, absent tiles stay absent.
bool StampShiftedDab8(CImageTile8& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY,
    double cx, double cy, double r, const TDabParam8& options, int32_t shiftX, int32_t shiftY);
bool StampShiftedDab1(CImageTile1& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY,
    double cx, double cy, double r, const TDabParam1& options, int32_t shiftX, int32_t shiftY);

// The clone stamp on 32 bits: over the rectangle of destination, where the
// mask at (x + maskOffsetX, y + maskOffsetY) is not 0, the source pixel at
// (x + sourceShiftX, y + sourceShiftY) (0 outside or absent) is painted over
// the destination pixel with the mask value as its strength.
void CopyShiftedThroughMask32(CImageTile32& destination, const CImageTile32& source, int32_t x, int32_t y,
    int32_t width, int32_t height, const CImageTile8& mask, int32_t sourceShiftX, int32_t sourceShiftY,
    int32_t maskOffsetX, int32_t maskOffsetY);

} // namespace kiln
