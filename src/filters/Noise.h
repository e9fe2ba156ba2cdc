#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// The noise filter. Every run draws from the program's generator rule
// seeded with the stored seed, so one seed, area and picture always give the same noise, and then
// visits the clipped area row by row from the top, left to right. With
// f = max(trunc(strength), 1) and t = f / 2 a term is (draw % f) - t.
//
// 32 bits: a pixel with alpha adds a term of its own to R, G and B in that
// order (mode 0), or one term to all three (mode 1), each limited to
// 0 .. 255; a transparent pixel keeps its value and draws nothing. 8 bits:
// every value adds a term. Both blend through the mask by division against
// the source. 1 bit: each pixel draws once and flips when (draw & 0xFF) <
// p, p = trunc(strength) within 1 .. 128; under a mask only where it is at
// least 128. The rows run in bands of tile rows on the scope's pool, each
// band jumping to its place in the one stream of draws, so the noise is the
// same on any number of threads. Progress as bands finish. 1, or 0 when
// the run was stopped or a band failed (RunBands).
void SetNoiseSeed(uint32_t seed);
uint32_t NoiseSeed();

// The seed whose sequence starts where the sequence of seed stands after
// draws draws: a jump of any length in as many steps as it has bits.
uint32_t NoiseSeedAfter(uint32_t seed, uint64_t draws);

int AddNoise32(TFilterScope& scope, CImageTile32& image, double strength, int mode);
int AddNoise8(TFilterScope& scope, CImageTile8& image, double strength);
int AddNoise1(TFilterScope& scope, CImageTile1& image, double strength);
int AddNoiseFrom32(
    TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, double strength, int mode);
int AddNoiseFrom8(TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, double strength);
int AddNoiseFrom1(TFilterScope& scope, const CImageTile1& source, CImageTile1& destination, double strength);

} // namespace kiln
