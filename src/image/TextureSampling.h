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

// The texel under the position.
uint32_t SampleWrapNearest32(const CImage32& image, int64_t X, int64_t Y);

} // namespace kiln
