/*
 * Draws and seeds go to the one sequence held in the platform state.
 */
#include "platform/Random.h"

#include "platform/CPlatformState.h"

namespace kiln {

int Random()
{
    return Platform().random.Next();
}

void SeedRandom(uint32_t seed)
{
    Platform().random.Seed(seed);
}

} // namespace kiln
