#pragma once
#include <cstdint>

namespace kiln {

class CImage1;
class CImage8;
struct TBltInfo8;

// Expands 1-bit pixels into 8-bit ones: with op Copy a set bit becomes 255
// and a clear one 0; no other op writes anything. The source block
// (sx, sy, w, h) lands at (dx, dy), clipped against both images. False when
// clipping leaves nothing.
bool Blt1To8Rect(const TBltInfo8& info, CImage8& dest, int32_t dx, int32_t dy, const CImage1& source, int32_t sx,
    int32_t sy, int32_t w, int32_t h);
// The whole source at (dx, dy).
bool Blt1To8(const TBltInfo8& info, CImage8& dest, int32_t dx, int32_t dy, const CImage1& source);

} // namespace kiln
