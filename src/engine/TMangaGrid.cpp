/*
 * Clamps each pair of grid spacings to its range and makes the unit of the pair last set the
 * current one.
 */
#include "engine/TMangaGrid.h"

#include <algorithm>

namespace kiln {

namespace {

// NaN (a damaged settings value) takes the lower bound.
double ClampSpacing(double v)
{
    // Negated because every comparison with NaN is false: a plain v < kMinCm would let NaN
    // through.
    if (!(v >= TMangaGrid::kMinCm))
        return TMangaGrid::kMinCm;
    return std::min(v, TMangaGrid::kMaxCm);
}

} // namespace

TMangaGrid::TMangaGrid()
{
    SetPixelSpacing(100, 100);
    SetCmSpacing(1.0, 1.0);
    SetThirdSpacing(1.0, 1.0);
    // The last setter left unit 2 current.
    GridUnit = 1;
}

void TMangaGrid::SetPixelSpacing(int32_t x, int32_t y)
{
    GridPixelX = std::clamp(x, kMinPixel, kMaxPixel);
    GridPixelY = std::clamp(y, kMinPixel, kMaxPixel);
    GridUnit = 0;
}

void TMangaGrid::SetCmSpacing(double x, double y)
{
    GridCmX = ClampSpacing(x);
    GridCmY = ClampSpacing(y);
    GridUnit = 1;
}

void TMangaGrid::SetThirdSpacing(double x, double y)
{
    thirdX = ClampSpacing(x);
    thirdY = ClampSpacing(y);
    GridUnit = 2;
}

} // namespace kiln
