#pragma once
#include <cstdint>

#include "image/TDabParam8.h"

namespace kiln {

class CImage1;

// The 1-bit dab reads the 8-bit record: `value` is the bit to write.
using TDabParam1 = TDabParam8;

inline void InitDabParam1(TDabParam1& p)
{
    p = TDabParam1 {};
}

// The number of samples (i, j), i and j in 0 .. l - 1, of pixel (x, y) with
// (l x + i - xl)^2 + (l y + j - yl)^2 < rl^2: the disc of radius rl / l
// centred on (xl / l, yl / l) sampled on an l x l grid. Each sample row is
// counted at once as the integers inside its chord, which gives the same
// count as testing every sample.
int64_t CountDiscSamples(int64_t x, int64_t y, int64_t xl, int64_t yl, int64_t rl, int64_t l);

// Largest m with m * m < k, for k >= 1: the half-width of a sample row's
// chord through the disc.
int64_t RootBelow(int64_t k);

// The largest supersampling grid side the dab kernels honour: more samples
// buy nothing visible, and below 1 the coverage would divide by zero.
inline constexpr int32_t kMaxDabSupersample = 64;

// Sets to bit 0 of param.value every pixel of image that the disc of centre
// (cx, cy) and radius r (pixel units) covers by at least half, sampled on a
// param.supersample grid. False, drawing nothing, when r is not in (0, 500],
// the centre is not finite or the disc misses the image. Pixels well inside
// or outside the disc are decided by their corners; only edge pixels are
// sampled.
bool StampRoundDab(CImage1& image, double cx, double cy, double r, const TDabParam1& param);

} // namespace kiln
