/*
 * Holds the operations on the shared snapping state: its menus, the restart and mirroring of
 * guides, and the rounding of points onto a grid or ruler. SnapPoint turns the current guide into
 * a step per axis in pixels and leaves the rounding to RoundToMultiple. The flip and restart
 * methods change only the record's fields.
 */
#include "engine/CMangaAlign.h"

#include <algorithm>
#include <cmath>

#include "engine/TMangaGrid.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

const std::array<TAlignMenuItem, 4> CMangaAlign::kGuideMenu = { {
    { "ItemShapeNone", kGuideNone, "无对齐(&1)" },
    { "ItemShapeGrid", kGuideGrid, "对齐到网格(&2)" },
    { "ItemShapeRuler", kGuideRulerCm, "对齐到标尺/cm(&3)" },
    { "ItemShapeRuler2", kGuideRulerMm, "对齐到标尺/mm(&4)" },
} };

const std::array<TAlignMenuItem, 7> CMangaAlign::kSnapModeMenu = { {
    { "ItemSnapNone", kSnapNone, "无对齐(&1)" },
    { "ItemSnapPara", kSnapParallel, "对齐到平行线(&2)" },
    { "ItemSnapXY", kSnapXY, "对齐到横竖方向(&3)" },
    { "ItemSnap3D", kSnap3D, "对齐到 3D 透视(&4)" },
    { "ItemSnapRad", kSnapRadial, "对齐到放射线(&5)" },
    { "ItemSnapCircle", kSnapCircles, "对齐到同心圆(&6)" },
    { "ItemSnapCurve", kSnapCurve, "对齐到曲线(&7)" },
} };

CMangaAlign::CMangaAlign()
{
    for (CImage32& icon : icons) {
        icon.Resize(kIconSide, kIconSide);
        icon.Fill(0xffffffffu);
    }
    ResetMarks();
}

void CMangaAlign::ResetMarks()
{
    markPoints.fill(CVector2<double>(-1.0, -1.0));
}

namespace {

// Mirrors one coordinate of the points within their own extent.
template <typename Coord> void MirrorWithin(PointList& points, Coord coord)
{
    if (points.size() < 2)
        return;
    // The extent is complete before any point is written. Values 10, 30 and 70 become 70, 50 and
    // 10, so the extent itself stays in place.
    double low = points[0].*coord;
    double high = low;
    for (const CVector2<double>& p : points) {
        low = std::min(low, p.*coord);
        high = std::max(high, p.*coord);
    }
    for (CVector2<double>& p : points)
        p.*coord = high - p.*coord + low;
}

} // namespace

void CMangaAlign::FlipGuideVertical()
{
    // Tested here as well as in MirrorWithin, so that a curve too short to mirror does not
    // overwrite basePoints.
    if (curvePoints.size() < 2)
        return;
    MirrorWithin(curvePoints, &CVector2<double>::y);
    basePoints = curvePoints;
}

void CMangaAlign::FlipGuideHorizontal()
{
    if (curvePoints.size() < 2)
        return;
    MirrorWithin(curvePoints, &CVector2<double>::x);
    basePoints = curvePoints;
}

void CMangaAlign::RestartPointGuide()
{
    // constructPoints keeps its old values; the zero count is what marks them as unused. snapMode
    // is not changed here, unlike in RestartParallel.
    curvePoints.clear();
    constructMode = 0;
    constructCount = 0;
    pickLock = false;
    fixedLength = false;
    fixedCenter = false;
    placing = true;
}

void CMangaAlign::RestartParallel(int32_t directionX, int32_t directionY)
{
    parallelMarkX = directionX;
    parallelMarkY = directionY;
    snapMode = kSnapParallel;
    placing = true;
}

double RoundToMultiple(double v, double step)
{
    // The fallback for a step or value that cannot be counted: v to a whole pixel.
    const double whole = std::trunc(v + 0.5);
    // Counted in thousandths, in 64 bits: a page of millions of pixels
    // passes int32 there.
    constexpr double kLimit = 0x1p62;
    const double scaledStep = step * 1000.0;
    // Written as negated comparisons so that NaN also takes the fallback. A step of at least one
    // thousandth keeps d from being 0 in the division below.
    if (!(scaledStep >= 1.0) || !(scaledStep < kLimit))
        return whole;
    // Points past the page's left or top edge snap onto the same grid.
    if (v < 0)
        return -RoundToMultiple(-v, step);
    const double scaledV = v * 1000.0;
    if (!(scaledV < kLimit))
        return whole;
    const int64_t c = ClampedTrunc<int64_t>(scaledV, 0, int64_t(1) << 62);
    const int64_t d = ClampedTrunc<int64_t>(scaledStep, 0, int64_t(1) << 62);
    // The multiple at or below c, raised by one step if the remainder is over half. With step 10,
    // 15 stays at 10 and 15.1 goes to 20.
    int64_t m = c / d * d;
    if (c - m > d / 2)
        m += d;
    // Back from thousandths to a whole pixel: with step 11.811, 30 reaches the multiple 35.433 and
    // returns 35. Rounding only at the end keeps the error from adding up over many steps.
    return std::trunc(double(m) / 1000.0 + 0.5);
}

void CMangaAlign::SnapPoint(
    const CMangaAlign* align, const TMangaGrid* grid, int32_t dpi, double x, double y, double& outX, double& outY)
{
    if (!align || !grid)
        return;
    // Set before the switch, so each early return below still leaves whole pixels: no guide, a
    // hidden grid or an unknown unit.
    outX = std::trunc(x + 0.5);
    outY = std::trunc(y + 0.5);
    double stepX = 0.0;
    double stepY = 0.0;
    switch (align->guide) {
    case kGuideGrid:
        if (!grid->GridShow)
            return;
        if (grid->GridUnit == 0) {
            stepX = grid->GridPixelX;
            stepY = grid->GridPixelY;
        } else if (grid->GridUnit == 1) {
            // Centimetre steps depend on the resolution and are seldom whole pixels; 1 cm at 300
            // dpi is about 118.11.
            stepX = CmToPixel(grid->GridCmX, dpi);
            stepY = CmToPixel(grid->GridCmY, dpi);
        } else {
            return;
        }
        break;
    case kGuideRulerCm:
        stepX = stepY = CmToPixel(1.0, dpi);
        break;
    case kGuideRulerMm:
        stepX = stepY = CmToPixel(0.1, dpi);
        break;
    default:
        return;
    }
    outX = RoundToMultiple(x, stepX);
    outY = RoundToMultiple(y, stepY);
}

} // namespace kiln
