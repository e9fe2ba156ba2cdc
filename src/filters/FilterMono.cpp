/*
 * Turns 32-bit pixels grey in place: the Walk32 walker covers the scope and MonoOp supplies the
 * pixel arithmetic, with the grey formula chosen at compile time by its template argument.
 */
#include "filters/FilterMono.h"

#include "filters/ColorWalk.h"
#include "util/PixelTypes.h"

namespace kiln {

namespace {

template <int (*Grey)(const void*)> struct MonoOp {
    static constexpr bool kMapsClear = false;
    static constexpr bool kMaskedMapsClear = false;
    // Multiplying by 0x010101 copies the grey into all three colour bytes (0x50 gives 0x505050); a
    // grey above 255 would carry into the next byte.
    static uint32_t Map(uint32_t p) { return (p & 0xff000000u) | static_cast<uint32_t>(Grey(&p)) * 0x010101u; }
    // A dividing mix of its own: 255 gives the grey exactly.
    static uint32_t Mix(uint32_t old, uint32_t mapped, uint8_t m)
    {
        const uint32_t grey = mapped & 0xff;
        uint32_t out = old & 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= DividingBlend(grey, (old >> shift) & 0xff, m) << shift;
        return out;
    }
};

} // namespace

void FilterMonoY32(const TFilterScope& scope, CImageTile32& image)
{
    color_walk::Walk32(scope, image, MonoOp<PixelLuminance> {});
}

void FilterMonoAverage32(const TFilterScope& scope, CImageTile32& image)
{
    color_walk::Walk32(scope, image, MonoOp<PixelAverage> {});
}

} // namespace kiln
