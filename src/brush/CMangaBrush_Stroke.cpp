#include "brush/CMangaBrush.h"

#include <algorithm>
#include <cmath>

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/PaintSampling.h"
#include "brush/StrokeDabs.h"
#include "brush/TBrushDrawOption.h"
#include "image/CImageTile.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

// Radii beyond any image keep their arithmetic (boxes, steps) finite; the
// kernels refuse dabs above radius 500 anyway.
constexpr double kMaxRadius = kMaxPixelCoord;

// The smallest advance of t: a segment is walked in at most a million
// samples whatever its length, so a stroke with far-flung points ends.
constexpr double kMinStep = 1e-6;

// The round pen's particle count is held here; more would not show.
constexpr int64_t kMaxParticles = 4096;
constexpr size_t kMaxWorkDiscs = 16;

// A value held to lo..hi, NaN as lo.
double Hold(double v, double lo, double hi)
{
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

// The dab radius at curved pressure p: half the brush size there.
double RadiusAt(const CBrushInfo& info, double scale, double p)
{
    return Hold(info.ApplyPressure(scale, p) * 0.5, 0.0, kMaxRadius);
}

// The walk's bounding box in layer pixels, doubles until the end.
struct TBox {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool empty = true;

    void Add(double x0, double y0, double x1, double y1)
    {
        // Kept within the pixel range, so the rectangle's sides fit an int.
        x0 = Hold(x0, -kMaxPixelCoord, kMaxPixelCoord);
        y0 = Hold(y0, -kMaxPixelCoord, kMaxPixelCoord);
        x1 = Hold(x1, -kMaxPixelCoord, kMaxPixelCoord);
        y1 = Hold(y1, -kMaxPixelCoord, kMaxPixelCoord);
        if (empty) {
            minX = x0, minY = y0, maxX = x1, maxY = y1;
            empty = false;
            return;
        }
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    }

    NRECT Rect() const
    {
        if (empty)
            return NRECT();
        const int32_t lim = 2 * kMaxPixelCoord;
        return NRECT(ClampedTrunc<int32_t>(minX - 2.0, -lim, lim), ClampedTrunc<int32_t>(minY - 2.0, -lim, lim),
            ClampedTrunc<int32_t>(maxX - minX + 4.0, 0, lim), ClampedTrunc<int32_t>(maxY - minY + 4.0, 0, lim));
    }
};

bool IsDotKind(uint8_t kind)
{
    return kind == kBrushDotPen || kind == kBrushDotErase;
}

} // namespace

void CMangaBrush::StartStroke(CBrushStroke& stroke, const TBrushDrawOption& option)
{
    if (stroke.points.empty())
        return;
    const TStrokePoint& first = stroke.points.front();
    CBrushInfo* info = stroke.GetBrushInfo();
    if (kind == kBrushWatercolour && info) {
        // The brush picks up the colour under its first dab.
        std::vector<CVector2<double>> grid;
        MakeSampleGrid(grid, first.x, first.y, RadiusAt(*info, option.scale, 1.0));
        const double weight = 1.0 - info->property.values[1] * 0.01;
        if (depth == 32 && target32.layer)
            info->pickup.Start(SampleMeanColor32(*target32.layer, grid), option.foreColor, weight);
        else if (depth == 8 && target8.layer)
            info->pickup.Start8(uint32_t { SampleMeanValue8(*target8.layer, grid) } << 16, option.foreColor, weight);
    }
    if (kind == kBrushProgram)
        ++ScriptStrokeCount;
    lastDabX = first.x;
    lastDabY = first.y;
}

bool CMangaBrush::DrawStroke(
    CBrushStroke& stroke, NRECT& area, const TBrushDrawOption& option, int32_t from, int32_t to)
{
    if (from < lastEnd)
        restart = 1;
    lastEnd = to;
    area.Clear();
    CBrushInfo* info = stroke.GetBrushInfo();
    const int64_t count = static_cast<int64_t>(stroke.points.size());
    // Nothing to walk: the touched area stays empty rather than a rectangle
    // around the origin that was never drawn.
    if (from >= to || !info || count == 0)
        return false;
    if (restart)
        StartStroke(stroke, option);
    workDiscs.clear();

    const uint8_t aa = option.antiAlias;
    const uint8_t stipple = option.stipple;
    const int32_t* values = info->property.values;
    // Positions past the last point only repeat it; the walk stops there.
    const double end = static_cast<double>(std::min<int64_t>(to, count));
    const bool single = std::abs(int64_t { from } - to) <= 1;
    TBox box;
    NRECT scriptArea;
    bool anyDrawn = false;

    for (double t = std::max(from, 0); t < end;) {
        const int32_t i = static_cast<int32_t>(t);
        const double f = t - i;
        TStrokeSample s;
        double p0 = 0.0, len = 0.0;
        if (stroke.curve)
            stroke.InterpolateCurve(i, f, s.x, s.y, p0, len);
        else
            stroke.InterpolateLinear(i, f, s.x, s.y, p0, len);
        if (!(len >= 0.1))
            len = 0.1;
        const double p = info->PressureCurve(Hold(p0, 0.0, 1.0));
        s.rFull = RadiusAt(*info, option.scale, 1.0);
        const double rZero = RadiusAt(*info, option.scale, 0.0);
        s.r = RadiusAt(*info, option.scale, p);
        if (s.r < 0.1)
            s.r = 0.1;
        if (!aa && s.r < 0.5)
            s.r = 0.5;
        if (info->HasSoftDabs())
            s.r *= 1.4;
        s.supersample = s.r < 3.0 ? 11 : 5;
        int32_t a = ClampedTrunc<int32_t>(info->alpha * 255.0 + 0.45, 0, 255);
        if (info->pressTrans)
            a = ClampedTrunc<int32_t>(a * p + 0.45, 0, 255);
        s.alpha = static_cast<uint8_t>(a);
        s.antiAlias = aa;
        s.stipple = stipple;
        s.restart = restart != 0;
        s.d = restart ? 1.0 : std::hypot(s.x - lastDabX, s.y - lastDabY) / s.r;
        s.inner = 1.0 - values[0] / 100.0;
        s.mix = values[0] * 0.01 * 0.2;
        s.replenish = values[1] * 0.01 * 0.15;
        const int64_t particles
            = ClampedTrunc<int64_t>(s.rFull / 3.0, 0, kMaxParticles) * std::clamp<int64_t>(values[0], 0, 1000) / 50;
        s.particles = static_cast<int32_t>(std::clamp<int64_t>(particles, 6, kMaxParticles));

        // A sample whose position is not a number can neither draw nor
        // bound anything; the walk goes on past it.
        bool drawn = false;
        double advanceR = s.r;
        if (IsDotKind(kind)) {
            const TStrokePoint a = stroke.GetPoint(i), b = stroke.GetPoint(i + 1);
            if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) {
                DrawDotSegment(*this, *info, option, a.x, a.y, b.x, b.y, restart != 0);
                drawn = true;
                box.Add(std::min(std::trunc(a.x), std::trunc(b.x)) - 3.0,
                    std::min(std::trunc(a.y), std::trunc(b.y)) - 3.0, std::max(std::trunc(a.x), std::trunc(b.x)) + 3.0,
                    std::max(std::trunc(a.y), std::trunc(b.y)) + 3.0);
            }
        } else if (std::isfinite(s.x) && std::isfinite(s.y)) {
            if (kind == kBrushProgram)
                drawn = DrawScriptSample(*this, stroke, *info, option, s, t, rZero, scriptArea);
            else
                drawn = DrawTableDab(*this, *info, option, s, advanceR);
            // Only placed dabs change pixels: a position the spacing skips
            // adds nothing to the area composed and shown.
            const bool sizeMark = option.margin && restart;
            double g = sizeMark ? s.rFull + 32.0 : s.r;
            if (kind == kBrushRound)
                g = s.rFull * 1.2 + 2.0;
            if (drawn || sizeMark)
                box.Add(s.x - g, s.y - g, s.x + g, s.y + g);
        }
        restart = 0;

        double step;
        if (IsDotKind(kind)) {
            step = 1.0;
        } else if (kind == kBrushProgram) {
            step = 0.01;
        } else {
            const double r = std::max(advanceR, 0.2);
            const double k = single && r < 15.0 && kind != kBrushRound ? 20.0 : 2.0;
            step = 0.01 * k * r / len;
        }
        t += std::max(step, kMinStep);
        if (drawn) {
            lastDabX = s.x;
            lastDabY = s.y;
            anyDrawn = true;
        }
    }

    if (kind == kBrushProgram) {
        area = scriptArea;
        if (!area.IsNull())
            area.Inflate(2, 2);
    } else {
        area = box.Rect();
    }
    // A walk of a few dabs composes only what they reach; a long one (a
    // redraw from the start) covers most of its area anyway.
    if (!area.IsNull())
        ComposeStroke(*this, *info, option, area, workDiscs.size() <= kMaxWorkDiscs);
    stroke.drawnArea.Union(area);
    return anyDrawn;
}

bool CMangaBrush::DrawStrokeTail(CBrushStroke& stroke, NRECT& area, const TBrushDrawOption& option, bool correct)
{
    const int32_t n = static_cast<int32_t>(std::min<size_t>(stroke.points.size(), INT32_MAX));
    // A curved segment needs the point after its end; the newest point may
    // still be smoothed.
    const int32_t s = stroke.curve ? n - 4 : n - 3;
    area.Clear();
    if (s < 0)
        return false;
    if (stroke.smoothTail && correct)
        stroke.SmoothPointInPlace(stroke.curve ? n - 3 : n - 2);
    return DrawStroke(stroke, area, option, s, s + 1);
}

} // namespace kiln
