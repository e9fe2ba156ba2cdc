#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

class CImage8;
struct TFilterScope;

// Value noise for the cloud and sand drawings: octaves of random n x n
// grids (n doubling each octave), sampled bilinearly so that the area's
// larger side spans n - 1 cells, summed around 128 and clamped. Cloud has
// up to six octaves whose amplitude halves from 255; sand up to eight of
// 2 x (255 / octaves) each. The noise is anchored at the area's corner; a
// pixel of noise v takes (A x v + B x (255 - v)) / 255 per channel (32-bit
// pixels opaque). Without a mask every pixel of the area is replaced; with
// one it is blended by the mask value. Random numbers are drawn only while
// the grids are built, the program's sequence seeded with the cloud seed;
// progress after each grid, then as bands of rows finish. Always true.
void SetCloudSeed(uint32_t seed);
uint32_t CloudSeed();

bool RenderCloud32(TFilterScope& scope, CImageTile32& target, uint32_t colourA, uint32_t colourB);
bool RenderCloud8(TFilterScope& scope, CImageTile8& target, uint32_t valueA, uint32_t valueB);
bool RenderSand32(TFilterScope& scope, CImageTile32& target, uint32_t colourA, uint32_t colourB);
bool RenderSand8(TFilterScope& scope, CImageTile8& target, uint32_t valueA, uint32_t valueB);

// The grid at (x, y) in 16.16 fixed point: the four cells around it
// weighted by the fractions (the weights sum to 255), cells outside the
// grid read as 0.
void SampleNoiseGrid(const CImage8& grid, int32_t x, int32_t y, uint8_t& out);

// The octaves a run over a w x h area builds: the grids' sides and
// amplitudes, and the 16.16 step of each.
struct TNoiseOctaves {
    int32_t count = 0;
    int32_t side[8] = {};
    int32_t amplitude[8] = {};
    int32_t step[8] = {};
};
TNoiseOctaves CloudOctaves(int32_t w, int32_t h);
TNoiseOctaves SandOctaves(int32_t w, int32_t h);

} // namespace kiln
