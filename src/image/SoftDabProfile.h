#pragma once
#include <cstdint>
#include <vector>

namespace kiln {

// The strength of a soft dab at quarter-pixel distances from its centre,
// out to the radius plus 5 pixels: a Gaussian in (distance / radius) to the
// power softness (clamped to 1..100) that falls to about 1/232 of `alpha` at
// the radius. Entry i is for trunc(4 x distance) = i; entries are 0..255.
std::vector<int32_t> MakeSoftDabProfile(double r, int alpha, double softness);

// The same into a caller's vector, reusing its memory.
void FillSoftDabProfile(std::vector<int32_t>& profile, double r, int alpha, double softness);

} // namespace kiln
