#pragma once
#include <cstdint>

namespace kiln {

class CImage8;

// The process-wide 512 x 512 field of random bytes that the brush rasteriser
// and the soft round fills sample for grain. It is 1 x 1 until the first
// refill; the input handler refills it when it is made and after every
// finished stroke. Main thread only.

// Refills the field from the program's generator, seeded from the clock.
void InitNoiseImage();

// The noise byte at (x & 511, y & 511); 0 before the first refill.
uint8_t SampleNoise512(int32_t x, int32_t y);

// The field itself, for readers that walk whole rows.
const CImage8& NoiseImage();

// Back to the field before its first refill, so a test sees it unfilled
// whichever test ran before it.
void ResetNoiseImage();

} // namespace kiln
