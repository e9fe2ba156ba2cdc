// The marching-ants drawing loop, shared by the window and image forms.
#include "engine/CAnts.h"

#include <cmath>
#include <numbers>

#include "image/CImage32.h"

namespace kiln {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

int32_t Trunc(double v)
{
    return static_cast<int32_t>(v);
}

} // namespace

template <class Put>
void CAnts::DrawEdges(uint8_t phase, uint32_t colour1, uint32_t colour2, int32_t x, int32_t y, Put put)
{
    // NaN would slip past the plain comparisons, so finiteness is tested first. The upper limit
    // keeps n and the fixed-point factor in range.
    if (!std::isfinite(scale) || !std::isfinite(angle) || scale <= 0 || scale > 65536)
        return;
    // Pixels drawn per edge, rounded up so that neighbouring edges meet: at scale 2.5 edges start
    // at 0, 2 and 5, and 3 pixels each leave no gap.
    const int32_t n = Trunc(std::ceil(scale));
    // The scale in 16.16 fixed point: 0.5 becomes 32768, and a coordinate of 5 gives 163840 >> 16
    // = 2.
    const int64_t f = static_cast<int64_t>(scale * 65536);
    // Corrects by one turn at most and writes the result back to the member. The second test also
    // catches a tiny negative angle whose sum rounds to exactly kTwoPi.
    if (angle < 0)
        angle += kTwoPi;
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    const int32_t deg = Trunc(angle * (1 / std::numbers::pi) * 180) % 360;
    const bool steep = (deg >= 45 && deg <= 135) || (deg >= 225 && deg <= 315);
    const bool unrotated = angle == 0;
    const bool zoomedIn = scale >= 1;
    const double c = std::cos(angle), s = std::sin(angle);
    // Mirroring negates the x of an edge's start, so the x part of each step along a turned edge
    // needs the same sign.
    const double flip = mirrored ? -1.0 : 1.0;
    const int32_t clipRight = clipX + clipWidth, clipBottom = clipY + clipHeight;
    // The pattern runs along the window axis the edge follows (the other
    // one when the view is turned steeply), so it stays continuous.
    auto plot = [&](int32_t px, int32_t py, bool vertical) {
        // At 90 degrees a vertical edge runs along window x, so px counts there; unturned, py
        // does.
        const int32_t along = (vertical != steep) ? py : px;
        // Bit 2 of the shifted position picks the colour: position 10 with phase 3 gives 13 & 7 =
        // 5, hence colour2. The mask keeps negative positions in 0 .. 7 too.
        const int32_t k = ((along + phase) & 7) >> 2;
        put(px, py, k == 0 ? colour1 : colour2);
    };
    for (const TAntsData& e : edges) {
        int32_t sx, sy;
        if (unrotated && scale <= 1) {
            sx = static_cast<int32_t>((f * e.x) >> 16);
            sy = static_cast<int32_t>((f * e.y) >> 16);
        } else if (unrotated) {
            sx = Trunc(e.x * scale);
            sy = Trunc(e.y * scale);
        } else {
            const double ex = e.x * scale, ey = e.y * scale;
            sx = Trunc(ex * c - ey * s);
            sy = Trunc(ex * s + ey * c);
        }
        if (mirrored)
            sx = -sx;
        const int32_t px = originX + sx + x, py = originY + sy + y;
        // Tested once per edge, on its start; the right and bottom limits are exclusive.
        if (px < clipX || py < clipY || px >= clipRight || py >= clipBottom)
            continue;
        if (e.vertical) {
            // An edge at x == maskWidth lies one past the last column, so it is pulled back by one
            // window pixel. In a turned view, o shifts along the turned x axis while t steps by
            // (-s, c), the mask's downward direction.
            const int32_t o = e.x == maskWidth ? -1 : 0;
            if (!zoomedIn)
                plot(px + o, py, true);
            else if (unrotated)
                for (int32_t t = 0; t < n; ++t)
                    plot(px + o, py + t, true);
            else
                for (int32_t t = 0; t < n; ++t)
                    plot(Trunc(px + flip * (o * c - t * s)), Trunc(py + o * s + t * c), true);
        } else {
            // The same for the bottom border, with the roles swapped: t steps by (c, s) and o
            // shifts along the turned y axis.
            const int32_t o = e.y == maskHeight ? -1 : 0;
            if (!zoomedIn)
                plot(px, py + o, false);
            else if (unrotated)
                for (int32_t t = 0; t < n; ++t)
                    plot(mirrored ? px - t : px + t, py + o, false);
            else
                for (int32_t t = 0; t < n; ++t)
                    plot(Trunc(px + flip * (t * c - o * s)), Trunc(py + t * s + o * c), false);
        }
    }
}

// Both public forms run the same loop and differ only in where put sends a pixel.
void CAnts::DrawToDC(CAntsDC& dc, uint8_t phase, uint32_t colour1, uint32_t colour2, int32_t x, int32_t y)
{
    DrawEdges(phase, colour1, colour2, x, y, [&dc](int32_t px, int32_t py, uint32_t v) { dc.SetPixel(px, py, v); });
}

void CAnts::DrawToImage(CImage32& image, uint8_t phase, uint32_t colour1, uint32_t colour2, int32_t x, int32_t y)
{
    DrawEdges(
        phase, colour1, colour2, x, y, [&image](int32_t px, int32_t py, uint32_t v) { image.SetPixel(px, py, v); });
}

} // namespace kiln
