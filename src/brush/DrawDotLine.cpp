#include "brush/DabKernels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "brush/DabGeometry.h"
#include "image/LineGeometry.h"

namespace kiln {

namespace {

// The pen moves a twentieth of a pixel at a time, so it enters every pixel
// the segment crosses.
constexpr double kStep = 0.05;

// One size x size dot with its top-left pixel at (px, py), cut to the
// target; each pixel's strength scaled by the selection.
template <class Tile> void StampDot(Tile& target, const TDotLineParam& p, int32_t px, int32_t py)
{
    const int64_t x0 = std::max<int64_t>(px, 0), y0 = std::max<int64_t>(py, 0);
    const int64_t x1 = std::min<int64_t>(int64_t { px } + p.size, target.Width());
    const int64_t y1 = std::min<int64_t>(int64_t { py } + p.size, target.Height());
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            int32_t a = p.alpha;
            if (p.selection)
                a = a * dab_detail::PixelAt64(*p.selection, x + p.selOffsetX, y + p.selOffsetY) / 255;
            if (a != 0)
                target.BlendPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), p.value, static_cast<uint8_t>(a));
        }
    }
}

template <class Tile> bool DrawDotLine(Tile& target, TDotLineParam p, TDotLineTracker& tracker)
{
    bool swapped;
    if (!ClipSegmentToRect(p.x0, p.y0, p.x1, p.y1, NRECT(0, 0, target.Width(), target.Height()), swapped))
        return false;
    // The clip orders the ends along the major axis; the pen walks from the
    // start as drawn, so that the tracker ends on the segment's end pixel
    // and the next segment does not stamp it again.
    if (swapped) {
        std::swap(p.x0, p.x1);
        std::swap(p.y0, p.y1);
    }
    const double dx = p.x1 - p.x0, dy = p.y1 - p.y0;
    const bool alongX = std::fabs(dy) < std::fabs(dx);
    const double major = alongX ? std::fabs(dx) : std::fabs(dy);
    const double minor = alongX ? dy : dx;
    const double slope = major != 0.0 ? minor / major : 0.0;
    const double stepMajor = ((alongX ? dx : dy) < 0 ? -kStep : kStep);
    const double stepX = alongX ? stepMajor : kStep * slope;
    const double stepY = alongX ? kStep * slope : stepMajor;
    // The clipped segment lies within the target, so the count is bounded.
    const int64_t steps = static_cast<int64_t>(major / kStep);
    double x = p.x0, y = p.y0;
    for (int64_t i = 0; i <= steps; ++i) {
        const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
        if (p.force || px != tracker.x || py != tracker.y) {
            StampDot(target, p, px, py);
            p.force = 0;
            tracker.x = px;
            tracker.y = py;
        }
        x += stepX;
        y += stepY;
    }
    return true;
}

} // namespace

bool DrawDotLine8(CImageTile8& target, TDotLineParam p, TDotLineTracker& tracker)
{
    return DrawDotLine(target, p, tracker);
}

bool DrawDotLine1(CImageTile1& target, TDotLineParam p, TDotLineTracker& tracker)
{
    return DrawDotLine(target, p, tracker);
}

} // namespace kiln
