#pragma once
#include <cstdint>

namespace kiln {

// The program's own generator. Every caller was written for a range of
// 0..32767 (the C library's rand() on the original platform), which glibc's
// rand() does not have; brush scripts share this generator too.
constexpr int kRandomMax = 32767;

// Next value in 0..kRandomMax.
int Random();

// Restarts the sequence; the generator starts as if seeded with 1.
void SeedRandom(uint32_t seed);

} // namespace kiln
