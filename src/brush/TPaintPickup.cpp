#include "brush/TPaintPickup.h"

#include "util/PixelTypes.h"

namespace kiln {

namespace {

int A(uint32_t c)
{
    return static_cast<int>(c >> 24);
}
int R(uint32_t c)
{
    return static_cast<int>((c >> 16) & 0xff);
}
int G(uint32_t c)
{
    return static_cast<int>((c >> 8) & 0xff);
}
int B(uint32_t c)
{
    return static_cast<int>(c & 0xff);
}

// Parameter values outside 0..100 (a hand-edited brush file) push the mix
// weights out of 0..1 and the load out of 0..255; a channel is held to the
// byte before it is truncated so it cannot spill into its neighbours. NaN
// reads as 0.
uint32_t ChannelByte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<uint32_t>(v);
}

} // namespace

void TPaintPickup::Start(uint32_t sample, uint32_t brush, double weight)
{
    brushColor = brush;
    const double b = A(sample) / 255.0 * weight;
    red = R(brush) + b * (R(sample) - R(brush));
    green = G(brush) + b * (G(sample) - G(brush));
    blue = B(brush) + b * (B(sample) - B(brush));
}

void TPaintPickup::Mix(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, double mix, double replenish)
{
    const uint32_t c[4] = { c0, c1, c2, c3 };
    int s = 0;
    int64_t sumR = 0, sumG = 0, sumB = 0;
    for (uint32_t k : c) {
        s += A(k);
        sumR += static_cast<int64_t>(R(k)) * A(k);
        sumG += static_cast<int64_t>(G(k)) * A(k);
        sumB += static_cast<int64_t>(B(k)) * A(k);
    }
    const double meanA = s * 0.25;
    const double u = meanA / 255.0;
    double meanR = 0.0, meanG = 0.0, meanB = 0.0;
    if (s != 0) {
        meanR = static_cast<double>(sumR) / s;
        meanG = static_cast<double>(sumG) / s;
        meanB = static_cast<double>(sumB) / s;
    }
    red += (meanR - red) * mix * u;
    green += (meanG - green) * mix * u;
    blue += (meanB - blue) * mix * u;
    red += (R(brushColor) - red) * replenish;
    green += (G(brushColor) - green) * replenish;
    blue += (B(brushColor) - blue) * replenish;
}

uint32_t TPaintPickup::GetColor() const
{
    return 0xff000000u | ChannelByte(red) << 16 | ChannelByte(green) << 8 | ChannelByte(blue);
}

void TPaintPickup::Start8(uint32_t sample, uint32_t brush, double weight)
{
    // The load's ink is the weighted luminance (as the script pixel writes
    // read it), not ColorInk's plain average.
    const uint32_t ink = static_cast<uint32_t>(255 - PixelLuminance(&brush));
    brushColor = (brush & 0xff00ffffu) | ink << 16;
    red = ink + (R(sample) - static_cast<double>(ink)) * weight;
}

void TPaintPickup::Mix8(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, double mix, double replenish)
{
    const double mean = (R(c0) + R(c1) + R(c2) + R(c3)) * 0.25;
    red += (mean - red) * mix;
    red += (R(brushColor) - red) * replenish;
}

uint8_t TPaintPickup::GetValue8() const
{
    return static_cast<uint8_t>(ChannelByte(red));
}

} // namespace kiln
