#pragma once
#include <cstdint>

namespace kiln {

// The program's own random numbers. Every caller was written for a range of
// 0..32767, which glibc's rand() does not have, and filter previews, redrawn
// strokes and brush previews repeat their pixels from a seed, so the sequence
// is fixed exactly: a 32-bit linear congruential state, and each draw is bits
// 16..30 of the new state. Nothing in the program calls the C library's
// rand or srand.
constexpr int kRandomMax = 32767;

// One sequence of that rule. The process-wide one below is one of these;
// a table that must not disturb the shared sequence keeps its own.
class RandomSequence {
public:
    explicit RandomSequence(uint32_t seed = 1) { Seed(seed); }

    // Seeding draws and discards one value, so seed 0 does not start on a 0.
    void Seed(uint32_t seed)
    {
        m_state = seed;
        Next();
    }

    // Next value in 0..kRandomMax.
    int Next()
    {
        m_state = m_state * kMultiplier + kIncrement;
        return static_cast<int>((m_state >> 16) & 0x7fffu);
    }

    // The state `steps` draws after `state`, without drawing them: after n
    // steps of s -> a s + c the state is A s + C, and A and C are built by
    // squaring the step, as many times as n has bits. Work split into bands
    // starts each band where the one stream of draws would be.
    static uint32_t StateAfter(uint32_t state, uint64_t steps)
    {
        uint32_t a = kMultiplier, c = kIncrement, multiplier = 1u, increment = 0u;
        for (; steps != 0; steps >>= 1) {
            if (steps & 1) {
                multiplier *= a;
                increment = increment * a + c;
            }
            c *= a + 1;
            a *= a;
        }
        return multiplier * state + increment;
    }

private:
    static constexpr uint32_t kMultiplier = 22695477u;
    static constexpr uint32_t kIncrement = 1u;
    uint32_t m_state = 0;
};

// The process-wide sequence, starting as if seeded with 1. Main thread only:
// a filter seeds it right before a run and nothing else may draw until the
// run ends, or its preview and its result would differ.
int Random();
void SeedRandom(uint32_t seed);

} // namespace kiln
