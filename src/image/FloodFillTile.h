#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

struct NRECT;

// Marks in mask, with fillValue (non-zero), the 4-connected region of the
// reference around the seed whose pixels differ from the seed's by less
// than tolerance: PixelDifference for 32 bits, the absolute difference for
// 8 bits, and for 1 bit 255 where the bits differ (so any tolerance from 1
// fills exactly the seed's bit). Tolerance 0 matches nothing. Pixels
// outside the reference and in absent tiles read as 0; the mask is the
// reference's size. limit and progress may be null (see ScanlineFill.h).
// False for a seed outside the reference or when progress asked to stop.
bool FloodFillTile32(const CImageTile32& reference, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, const NRECT* limit, ProgressCallback progress);
bool FloodFillTile8(const CImageTile8& reference, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, const NRECT* limit, ProgressCallback progress);
bool FloodFillTile1(const CImageTile1& reference, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, const NRECT* limit, ProgressCallback progress);

// The same region of pixels equal to the seed's in every bit (the whole
// 0xAARRGGBB word for 32 bits), with no limit; these serve the magic wand
// on a layer's own pixels, where no closeness is wanted.
bool FloodFillTileExact32(const CImageTile32& reference, CImageTile8& mask, int32_t seedX, int32_t seedY,
    uint8_t fillValue, ProgressCallback progress);
bool FloodFillTileExact8(const CImageTile8& reference, CImageTile8& mask, int32_t seedX, int32_t seedY,
    uint8_t fillValue, ProgressCallback progress);
bool FloodFillTileExact1(const CImageTile1& reference, CImageTile8& mask, int32_t seedX, int32_t seedY,
    uint8_t fillValue, ProgressCallback progress);

} // namespace kiln
