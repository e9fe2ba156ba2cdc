#pragma once
#include <cstdint>

namespace kiln {

class CImage1;

// What a disc stamp into a 1-bit image reads: the bit to write and the
// samples per pixel side used on the disc's edge.
struct TDabParam1 {
    uint8_t value = 0;
    int32_t supersampling = 5;
};

// Sets to bit 0 of param.value every pixel of image that the disc of centre
// (cx, cy) and radius r (pixel units) covers by at least half. False, drawing
// nothing, when r is not in (0, 500], the centre is not finite or the disc
// misses the image. Pixels well inside or outside the disc are decided by
// their corners; only edge pixels are sampled.
bool StampRoundDab(CImage1& image, double cx, double cy, double r, const TDabParam1& param);

} // namespace kiln
