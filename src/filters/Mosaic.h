#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// The mosaic: cells of cellWidth x cellHeight pixels, anchored at the
// image's origin, each replaced by the average of the source pixels it
// holds inside the image (32 bits: alpha the mean over all of them,
// colour weighted by alpha). Every cell that meets the scope's area is
// done whole, and one more past its right and bottom edges. With a mask,
// type 0 blends each pixel with its own mask value, type 1 replaces a cell
// whole when its mask values add up to at least its pixel count and leaves
// it otherwise; a blend divides: (m x new + (255 - m) x old) / 255 against
// the source. The source is a copy of the destination, made by the caller.
// Progress as bands of cell rows finish. False when the run was stopped or
// a band failed (RunBands).
bool Mosaic32(TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, int32_t cellWidth,
    int32_t cellHeight, int type);
bool Mosaic8(TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, int32_t cellWidth,
    int32_t cellHeight, int type);

} // namespace kiln
