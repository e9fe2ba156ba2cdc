#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "image/LineGeometry.h"
#include "util/SafeTrunc.h"

namespace kiln {

class CImage32;

// The anti-aliased one-pixel line on a plain image (the walk below), each
// pixel painted with CImage32::PaintPixel in colour at the opacity running
// from a0 to a1; false when it misses the image.
bool DrawAntialiasedLineRamp(
    CImage32& image, double x0, double y0, uint8_t a0, double x1, double y1, uint8_t a1, uint32_t colour);
// The same with whole-numbered ends and one opacity.
bool DrawAntialiasedLine(
    CImage32& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, uint8_t opacity);

// The two line rasterisers every one-pixel line of the program walks, on
// plain and tiled images alike: the caller's paint(x, y[, opacity]) writes
// one pixel and must ignore positions outside the image (the minor
// coordinate is not clipped). Both clip the major axis to width x height
// first, so a far-off line costs no more steps than the image is wide.

// A line without anti-aliasing: one pixel a step along the major axis,
// the minor coordinate rounded. The major axis is chosen from the ends as
// given, the same choice the clip makes; choosing again after the clip
// could step along a far-off minor coordinate. False when the line misses.
template <class Paint>
bool WalkPlainLine(double x0, double y0, double x1, double y1, int32_t width, int32_t height, Paint&& paint)
{
    const bool xMajor = std::fabs(x0 - x1) > std::fabs(y0 - y1);
    bool swapped = false;
    if (!ClipSegmentToRect(x0, y0, x1, y1, NRECT(0, 0, width, height), swapped))
        return false;
    if (xMajor) {
        const double slope = x1 == x0 ? 0.0 : (y1 - y0) / (x1 - x0);
        const int32_t n = std::abs(TruncCoord(x0 - x1)) + 1;
        int32_t x = TruncCoord(x0);
        double y = y0;
        for (int32_t k = 0; k < n; ++k, ++x, y += slope)
            paint(x, TruncCoord(y + 0.5));
    } else {
        const double slope = y1 == y0 ? 0.0 : (x1 - x0) / (y1 - y0);
        const int32_t n = std::abs(TruncCoord(y0 - y1)) + 1;
        int32_t y = TruncCoord(y0);
        double x = x0;
        for (int32_t k = 0; k < n; ++k, ++y, x += slope)
            paint(TruncCoord(x + 0.5), y);
    }
    return true;
}

// The anti-aliased line: two pixels a step across the major axis, split by
// the 16.16 fraction of the minor coordinate, at an opacity running from
// a0 at the first end to a1 at the second. The ends are truncated after
// the clip and the stepping axis is chosen from them; the walk goes from
// the smaller to the larger coordinate with each opacity kept at its end.
// Positions are 64-bit: a far minor coordinate times 65536 would overflow
// 32 bits on pages whose sides add up past 32767.
template <class Paint>
bool WalkAntialiasedLine(
    double x0, double y0, uint8_t a0, double x1, double y1, uint8_t a1, int32_t width, int32_t height, Paint&& paint)
{
    bool swapped = false;
    if (!ClipSegmentToRect(x0, y0, x1, y1, NRECT(0, 0, width, height), swapped))
        return false;
    if (swapped)
        std::swap(a0, a1);
    int64_t ax = TruncCoord(x0), ay = TruncCoord(y0);
    int64_t bx = TruncCoord(x1), by = TruncCoord(y1);
    const bool xMajor = std::llabs(ax - bx) > std::llabs(ay - by);
    // Major, minor and opacity of both ends, the first end the smaller.
    int64_t p0 = xMajor ? ax : ay, q0 = xMajor ? ay : ax;
    int64_t p1 = xMajor ? bx : by, q1 = xMajor ? by : bx;
    int64_t o0 = a0, o1 = a1;
    if (p1 < p0) {
        std::swap(p0, p1);
        std::swap(q0, q1);
        std::swap(o0, o1);
    }
    int64_t m = q0 * 65536;
    int64_t a = o0 * 65536;
    const int64_t dm = p1 == p0 ? 0 : (q1 - q0) * 65536 / (p1 - p0);
    const int64_t da = p1 == p0 ? 0 : (o1 - o0) * 65536 / (p1 - p0);
    const int64_t n = p1 - p0 + 1;
    for (int64_t k = 0; k < n; ++k, m += dm, a += da) {
        const int32_t f = static_cast<int32_t>((m >> 8) & 255);
        const int32_t opacity = static_cast<int32_t>(a >> 16);
        const int32_t major = static_cast<int32_t>(p0 + k);
        const int32_t minor = static_cast<int32_t>(m >> 16);
        const auto first = static_cast<uint8_t>((255 - f) * opacity / 255);
        const auto second = static_cast<uint8_t>(f * opacity / 255);
        if (xMajor) {
            paint(major, minor, first);
            paint(major, minor + 1, second);
        } else {
            paint(minor, major, first);
            paint(minor + 1, major, second);
        }
    }
    return true;
}

} // namespace kiln
