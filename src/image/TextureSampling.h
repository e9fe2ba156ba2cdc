#pragma once
#include <cstdint>

namespace kiln {

class CImage32;

// Reading a tiled texture at any position: coordinates wrap in both
// directions, so the image repeats without end. X and Y are 16.16 fixed
// point, kept in 64 bits so that far positions do not overflow. An empty
// image gives 0.

// Bilinear mix of the four neighbours, each weighted by its alpha as well,
// so transparent texels lend no colour.
uint32_t SampleWrapBilinear32(const CImage32& image, int64_t X, int64_t Y);

// The bilinear mix itself: c holds the pixels at (ix, iy), (ix + 1, iy),
// (ix, iy + 1) and (ix + 1, iy + 1), fx and fy the 8-bit fractions of the
// position. Weights sum to 255 and each pixel counts by its alpha too;
// transparent black when all four are transparent.
uint32_t MixBilinear32(const uint32_t c[4], uint32_t fx, uint32_t fy);

// The texel under the position.
uint32_t SampleWrapNearest32(const CImage32& image, int64_t X, int64_t Y);

} // namespace kiln
