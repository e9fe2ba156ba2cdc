#include "brush/StrokeDabs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"

namespace kiln {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr uint32_t kCrossColour = 0xFFFF0000u;

// Two red bars crossing at (x, y), each of half-length about 0.6 R.
void DrawCross(CMangaBrush& b, double x, double y, double R)
{
    const std::vector<CVector2<double>> bar1 { { x + 0.3 * R, y - 0.5 * R }, { x + 0.5 * R, y - 0.3 * R },
        { x - 0.3 * R, y + 0.5 * R }, { x - 0.5 * R, y + 0.3 * R } };
    const std::vector<CVector2<double>> bar2 { { x - 0.3 * R, y - 0.5 * R }, { x - 0.5 * R, y - 0.3 * R },
        { x + 0.3 * R, y + 0.5 * R }, { x + 0.5 * R, y + 0.3 * R } };
    b.FillPolygon(bar1, kCrossColour, 255);
    b.FillPolygon(bar2, kCrossColour, 255);
}

} // namespace

bool DrawScriptSample(CMangaBrush& b, const CBrushStroke& stroke, const CBrushInfo& info,
    const TBrushDrawOption& option, const TStrokeSample& s, double t, double rZero, NRECT& scriptArea)
{
    if (!(s.restart || s.d >= 0.01))
        return false;
    int32_t i = static_cast<int32_t>(t);
    const double f = t - i;
    // The script always sees the curve, and the pressure before the brush's
    // pressure curve.
    double xs = 0.0, ys = 0.0, p1 = 0.0, len = 0.0;
    stroke.InterpolateCurve(i, f, xs, ys, p1, len);
    if (!(p1 >= 0.0))
        p1 = 0.0;
    if (p1 > 1.0)
        p1 = 1.0;
    if (s.restart)
        b.OpenScript(stroke);

    // The direction over the next hundredth of t, into the next segment
    // when the step crosses one.
    const double t2 = t + 0.01;
    const double f2 = t2 - std::floor(t2);
    if (f2 < f)
        ++i;
    double x2 = 0.0, y2 = 0.0, p2 = 0.0, len2 = 0.0;
    stroke.InterpolateCurve(i, f2, x2, y2, p2, len2);
    CVector2<double> dir(x2 - xs, y2 - ys);
    const double dl = std::hypot(dir.x, dir.y);
    if (dl != 0.0 && std::isfinite(dl))
        dir = CVector2<double>(dir.x / dl, dir.y / dl);
    b.direction = dir;
    const double c = std::cos(kHalfPi), sn = std::sin(kHalfPi);
    b.normal = CVector2<double>(dir.x * c - dir.y * sn, dir.x * sn + dir.y * c);

    b.foreColor = option.foreColor;
    b.backColor = option.backColor;
    b.opacity = info.alpha;
    b.antiAlias = option.antiAlias;
    b.baseOffsetX = b.layerOffsetX;
    b.baseOffsetY = b.layerOffsetY;
    b.width = 2.0 * s.r;
    b.widthMax = 2.0 * s.rFull;
    b.widthMin = 2.0 * rZero;
    b.dirty.Clear();

    bool drawn = true;
    if (b.scriptLoaded) {
        // A failing call keeps what it drew; the walk goes on.
        b.CallScriptMain(xs, ys, p1);
    } else if (b.scriptRanOut) {
        // The stroke's budget went before the script could load: it is
        // stopped, not missing, so no crosses.
        drawn = false;
    } else {
        // No script: a red cross marks the stroke, spaced so the crosses
        // stay apart.
        const double R = std::max(s.r, 20.0);
        if (!s.restart && std::hypot(xs - b.lastDabX, ys - b.lastDabY) <= 1.3 * R)
            drawn = false;
        else
            DrawCross(b, xs, ys, R);
    }
    scriptArea.Union(b.dirty);
    return drawn;
}

} // namespace kiln
