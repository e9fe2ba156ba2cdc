#include "platform/Random.h"

namespace kiln {

namespace {
RandomSequence g_sequence;
}

int Random()
{
    return g_sequence.Next();
}

void SeedRandom(uint32_t seed)
{
    g_sequence.Seed(seed);
}

} // namespace kiln
