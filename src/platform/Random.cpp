#include "platform/Random.h"

namespace kiln {

namespace {
uint32_t g_state = 1;
}

int Random()
{
    // A linear congruential step; the upper bits are the well-mixed ones.
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7fffu);
}

void SeedRandom(uint32_t seed)
{
    g_state = seed;
}

} // namespace kiln
