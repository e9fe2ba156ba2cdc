#include "image/NoiseImage.h"

#include "image/CImage8.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace kiln {

namespace {

constexpr int32_t kNoiseSide = 512;

CImage8 g_noise;

} // namespace

void InitNoiseImage()
{
    SeedRandom(GetTickMs());
    g_noise.Resize(kNoiseSide, kNoiseSide);
    if (g_noise.width != kNoiseSide || g_noise.height != kNoiseSide)
        return;
    for (int32_t y = 0; y < kNoiseSide; ++y)
        for (int32_t x = 0; x < kNoiseSide; ++x)
            g_noise.SetPixel(x, y, static_cast<uint8_t>(Random() & 0xff));
}

uint8_t SampleNoise512(int32_t x, int32_t y)
{
    // Before the first refill (or after a failed one) the field is not
    // 512 x 512, and masking alone would read past it.
    if (g_noise.width != kNoiseSide || g_noise.height != kNoiseSide)
        return 0;
    return g_noise.GetPixel(x & (kNoiseSide - 1), y & (kNoiseSide - 1));
}

const CImage8& NoiseImage()
{
    return g_noise;
}

void ResetNoiseImage()
{
    g_noise = CImage8();
}

} // namespace kiln
