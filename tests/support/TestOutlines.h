#pragma once
// Outlines for the polygon-fill tests of the image and brush libraries.
#include <cmath>
#include <vector>

#include "util/CVector2.h"

namespace kiln::test {

using TOutline = std::vector<CVector2<double>>;

// The rectangle x0..x1 by y0..y1, clockwise on screen.
inline TOutline Rect(double x0, double y0, double x1, double y1)
{
    return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
}

// A five-pointed star drawn in one stroke, its first point straight up:
// the centre pentagon is wound twice, so the non-zero rule fills it and
// the even-odd rule leaves it empty.
inline TOutline Star(double cx, double cy, double r)
{
    TOutline points;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        points.push_back({ cx + r * std::cos(a), cy + r * std::sin(a) });
    }
    return points;
}

} // namespace kiln::test
