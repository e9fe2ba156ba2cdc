#pragma once
// A page painted all over with soft rings of colour and alpha around
// (1500, 2200): no pixel left empty, none transparent.
#include <cmath>
#include <cstdint>

namespace kiln::bench {

inline uint32_t RingsPixel(int32_t x, int32_t y)
{
    const double d = std::hypot(x - 1500.0, y - 2200.0);
    const auto v = static_cast<uint32_t>(127.5 + 127.5 * std::sin(d / 23.0));
    const uint32_t alpha = 1 + v * 254 / 255;
    return alpha << 24 | v << 16 | static_cast<uint32_t>(x & 0xff) << 8 | static_cast<uint32_t>(y & 0xff);
}

} // namespace kiln::bench
