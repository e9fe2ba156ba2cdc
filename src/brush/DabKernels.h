#pragma once
#include <cstdint>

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

} // namespace kiln
