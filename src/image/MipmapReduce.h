#pragma once
#include <cstdint>

namespace kiln {

// Halving of two adjacent source rows into one row of n reduced pixels:
// out[u] is the reduction of the 2 x 2 block at columns 2u, 2u + 1 of rows
// r0 and r1. These are the inner loops of the mipmap builds.

// Alpha-weighted: colour = sum(alpha * channel) / sum(alpha), alpha = the
// plain mean, all truncating; a block with no alpha at all gives 0. The
// same values as AverageRgba2x2, computed in a vectorised pass.
void ReduceRows32(const uint32_t* r0, const uint32_t* r1, uint32_t* out, int32_t n);

// Plain truncated mean of the four values.
void ReduceRows8(const uint8_t* r0, const uint8_t* r1, uint8_t* out, int32_t n);

// 1-bit rows (pixel x in bit x % 8 of byte x / 8) to 8-bit coverage: 64 per
// set pixel of the block, 255 when all four are set. n is a multiple of 4.
void ReduceRows1To8(const uint8_t* r0, const uint8_t* r1, uint8_t* out, int32_t n);

} // namespace kiln
