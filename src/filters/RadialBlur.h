#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// The radial blur: each pixel is averaged along the line through the centre
// (cx, cy), over n = trunc(2 x strength x ratio) half-pixel steps on each
// side, where ratio is the pixel's distance from the centre over the
// image's diagonal, at most 1: the centre keeps its value and the reach
// grows to +-strength pixels at the diagonal's distance. Sampling, counting,
// alpha weighting, the tile walk (tiles skipped with no source tile within
// 1 tile, 2 from strength 128, 3 from 256) and the mask blend are those of
// the motion blur. Always 1.
int RadialBlur32(TFilterScope& scope, CImageTile32& image, double strength, int32_t cx, int32_t cy);
int RadialBlur8(TFilterScope& scope, CImageTile8& image, double strength, int32_t cx, int32_t cy);
int RadialBlurFrom32(TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, double strength,
    int32_t cx, int32_t cy);
int RadialBlurFrom8(
    TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, double strength, int32_t cx, int32_t cy);

} // namespace kiln
