#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/TFilterScope.h"

namespace kiln {

// What every filter kernel shares: the first argument is the TFilterScope;
// the area is clipped to the image; a kernel never reads a pixel it has
// already written (in place it reads a copy); with a mask each written
// pixel takes mask(x + maskX, y + maskY) (0 outside the mask) and blends
// the filtered value over the old one with one of the two blends below.
// Kernels that split their work run it in bands (FilterBands.h): progress
// goes out on the calling thread as bands finish, and once the callback
// answers false no further band starts (the caller then gives the image
// its before-state back); the others report after each row or tile and go
// on to their end.

// The scope's area clipped to a width x height image: columns x0 .. x1 - 1,
// rows y0 .. y1 - 1 (empty when x0 >= x1 or y0 >= y1).
struct TFilterSpan {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};
TFilterSpan ClipFilterArea(const NRECT& area, int32_t width, int32_t height);

// The dividing blend of one channel: (m x fresh + (255 - m) x old) / 255.
inline uint32_t DividingBlend(uint32_t fresh, uint32_t old, uint32_t m)
{
    return (m * fresh + (255 - m) * old) / 255;
}
// The rounding blend of one channel: t = m x fresh + (255 - m) x old + 1,
// (t + (t >> 8)) >> 8. For channel values it gives the dividing blend's
// result without the division.
inline uint32_t RoundingBlend(uint32_t fresh, uint32_t old, uint32_t m)
{
    const uint32_t t = m * fresh + (255 - m) * old + 1;
    return (t + (t >> 8)) >> 8;
}
// The dividing blend of each of the four channels of 0xAARRGGBB pixels.
uint32_t DividingBlend32(uint32_t fresh, uint32_t old, uint32_t m);

// Whether all n values are 0 (a row without content needs no work): or-ed
// into 16 lanes kept apart, which the vectoriser holds in registers, then
// the rest. The lanes are looked at after each stretch of kStretch values,
// so a row with content, which mostly shows it at once, is not read to its
// end.
template <class P> bool AllZero(const P* p, int32_t n)
{
    constexpr int32_t kLanes = 16;
    constexpr int32_t kStretch = 256;
    int32_t x = 0;
    while (x + kLanes <= n) {
        const int32_t end = x + std::min(kStretch, (n - x) / kLanes * kLanes);
        P lanes[kLanes] = {};
        for (; x < end; x += kLanes)
            for (int32_t k = 0; k < kLanes; ++k)
                lanes[k] |= p[x + k];
        P all = 0;
        for (int32_t k = 0; k < kLanes; ++k)
            all |= lanes[k];
        if (all != 0)
            return false;
    }
    P all = 0;
    for (; x < n; ++x)
        all |= p[x];
    return all == 0;
}

// The mask value governing image pixel (x, y); 0 outside the mask, in an
// absent tile, or without a mask.
uint8_t FilterMaskAt(const TFilterScope& scope, int32_t x, int32_t y);

// The mask values of image pixels x0 .. x1 - 1 of row y, read a row at a
// time (0 outside the mask or without one).
class CFilterMaskRow {
public:
    explicit CFilterMaskRow(const TFilterScope& scope);
    void Read(uint8_t* out, int32_t x0, int32_t x1, int32_t y);

private:
    const TFilterScope& m_scope;
    std::vector<uint8_t> m_row;
};

} // namespace kiln
