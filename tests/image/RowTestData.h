#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/RowOps32Builds.h"

namespace kiln::row_test {

// Rows of odd lengths around the 32-pixel blocks of the row kernels.
inline const int32_t kLengths[] = { 1, 3, 31, 33, 77 };
inline const int kOpacities[] = { 0, 1, 127, 128, 254, 255 };

// Pixels biased towards the values where the rules branch: alpha and
// channels 0, 255 and their neighbours, white and the key colours.
inline std::vector<uint32_t> Pixels(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    const uint8_t special[] = { 0, 0, 1, 127, 128, 254, 255, 255 };
    std::vector<uint32_t> v(n);
    for (uint32_t& p : v) {
        p = rng();
        const uint32_t pick = rng() % 16;
        if (pick < 8)
            p = (p & 0x00ffffffu) | uint32_t(special[pick]) << 24;
        else if (pick == 8)
            p |= 0x00ffffffu; // white
        else if (pick == 9)
            p = 0;
        else if (pick == 10)
            p &= 0xff000000u;
    }
    return v;
}

inline std::vector<uint8_t> Bytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    const uint8_t special[] = { 0, 0, 1, 127, 128, 254, 255, 255 };
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        const uint32_t r = rng();
        b = (r & 1) ? special[(r >> 1) % 8] : uint8_t(r >> 8);
    }
    return v;
}

inline int Channel(uint32_t p, int k)
{
    return int(p >> (8 * k) & 255);
}

inline uint32_t WithChannel(uint32_t p, int k, int v)
{
    return (p & ~(0xffu << (8 * k))) | uint32_t(v & 255) << (8 * k);
}

// Applies f(channel of s, channel of d) to blue, green and red of d.
template <typename F> uint32_t MapRgb(uint32_t s, uint32_t d, F f)
{
    for (int k = 0; k < 3; ++k)
        d = WithChannel(d, k, f(Channel(s, k), Channel(d, k)));
    return d;
}

// Runs body against each build of the hot row operations the processor
// has: the AVX-512 one (which the blend with both alphas takes), the AVX2
// one and the baseline one.
template <typename Body> void ForEachBuild(Body body)
{
    const struct {
        ERowOps32Build build;
        const char* name;
    } builds[] = { { ERowOps32Build::kAvx512, "AVX-512 build" }, { ERowOps32Build::kAvx2, "AVX2 build" },
        { ERowOps32Build::kBaseline, "baseline build" } };
    for (const auto& b : builds) {
        if (LimitRowOps32Build(b.build) != b.build)
            continue;
        SCOPED_TRACE(b.name);
        body();
    }
    LimitRowOps32Build(ERowOps32Build::kAvx512);
}

} // namespace kiln::row_test
