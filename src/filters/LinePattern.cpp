/*
 * Random strokes, radial or parallel, are generated here and painted into the tiled images a
 * record points to. Each generator rejects unusable input, settles the area, moves centre and clip
 * into the target's pixels and derives a stroke count from the geometry. Its loop then draws the
 * random numbers, places the stroke's two ends, tests them against the clip, scales them and
 * passes the shape to a shared drawing step. The record carries the state throughout: the
 * depth-specific entry points store target and colour in it before running the generator, which
 * also shifts its clip.
 */
#include "filters/LinePattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/CShape.h"
#include "image/CImageTile.h"
#include "image/LineWalk.h"
#include "image/TPolyFillOption.h"
#include "image/TilePolygonFill.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// More strokes than any dialog can ask for (a B4 page at 600 dpi with the
// thinnest, densest lines needs about 70 000); a record beyond it is not a
// pattern but a hang, and draws nothing.
constexpr double kMaxStrokes = 1 << 22;

bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Width, scale and every real of the record finite, the width positive:
// anything else draws nothing rather than looping or drawing garbage.
bool UsableRecord(const TLinePatternParam& p, double scale)
{
    // The comparison is also false for a NaN width, and a positive width keeps the later division
    // by it defined.
    return p.width > 0.0
        && AllFinite({ p.width, p.length, p.density, p.lengthJitter, p.spacingJitter, p.widthJitter, p.waveAmplitude,
            p.wavePhase, scale });
}

// The stroke count N as the generators compare it; false when it is not
// a usable count.
bool UsableCount(double n)
{
    // Zero and negative counts pass, because the loops then run no times. The upper bound also
    // keeps the int32_t loop index far from overflow.
    return std::isfinite(n) && n <= kMaxStrokes;
}

// The document-pixel area with the mask's used rectangle in its place.
bool ResolveArea(const TLinePatternParam& p, NRECT* area)
{
    if (!area)
        return false;
    // This overwrites the caller's rectangle. The generators call this function last in their
    // checks, so a rejected record leaves the rectangle as it was.
    if (p.mask)
        *area = p.mask->GetUsedRect();
    return true;
}

void ShiftClip(TLinePatternParam& p)
{
    // A null clip must stay null, because that is what turns the clip test off.
    if (!p.clip.IsNull()) {
        p.clip.x -= p.maskOffsetX;
        p.clip.y -= p.maskOffsetY;
    }
}

// True when both ends lie beyond one side of the clip (which is not null).
bool BeyondClip(const NRECT& c, double ax, double ay, double bx, double by)
{
    // The edges are added up as doubles, so x + width cannot overflow an integer. The test errs
    // towards drawing: a stroke passing a corner diagonally, with its ends beyond different sides,
    // is kept.
    const double left = c.x, top = c.y;
    const double right = left + c.width, bottom = top + c.height;
    return (ax < left && bx < left) || (ax > right && bx > right) || (ay < top && by < top)
        || (ay > bottom && by > bottom);
}

// The line-drawing step every generator shares: the stroke's shape, or
// with thinLines a one-pixel line between its ends, into each target.
void DrawStroke(const TLinePatternParam& p, const CShape& shape, double x1, double y1, double x2, double y2)
{
    TPolyFillOption option;
    option.antialias = p.antiAlias;
    option.supersample = p.antiAlias;
    if (p.target32) {
        if (p.thinLines)
            DrawLineAA32Int(*p.target32, TruncCoord(x1), TruncCoord(y1), TruncCoord(x2), TruncCoord(y2), p.color, 255);
        else
            FillShape32(*p.target32, shape, p.color, 255, option);
    }
    if (p.target8) {
        if (p.thinLines)
            DrawLineAA8Int(*p.target8, TruncCoord(x1), TruncCoord(y1), TruncCoord(x2), TruncCoord(y2), p.value8, 255);
        else
            FillShapeMask8(*p.target8, shape, p.value8, 255, option);
    }
    // Unlike the two anti-aliased lines above, the 1-bit line receives its ends without truncation
    // to whole coordinates.
    if (p.target1) {
        if (p.thinLines)
            DrawLine1(*p.target1, x1, y1, x2, y2, p.value1, 255);
        else
            FillShape1(*p.target1, shape, p.value1, 255, option);
    }
}

// The count is a fractional double, so it is clamped into int32_t range before conversion. Strokes
// skipped by the clip test never get here, so the reported index can jump.
void ReportStroke(const TLinePatternParam& p, int32_t i, double n)
{
    // A run cannot be cancelled: the answer is not used.
    ReportProgressCount(p.progress, i, ClampedTrunc<int32_t>(n, 0, INT32_MAX));
}

// The entry points' target and its colour or value.
void Aim(TLinePatternParam& p, CImageTile32* target, uint32_t color)
{
    p.target32 = target;
    p.color = color;
}

void Aim(TLinePatternParam& p, CImageTile8* target, uint8_t value)
{
    p.target8 = target;
    p.value8 = value;
}

void Aim(TLinePatternParam& p, CImageTile1* target, uint8_t value)
{
    p.target1 = target;
    p.value1 = value;
}

// Distance from the centre to the farthest corner, so a circle of this radius encloses the area
// even when the centre lies outside it. From (0, 0), an area of 30 x 40 at the origin gives 50.
double Corners(double cx, double cy, const NRECT& a)
{
    const double left = a.x, top = a.y;
    const double right = left + a.width, bottom = top + a.height;
    double r = 0.0;
    UpdateMaxDistance(cx, cy, left, top, r);
    UpdateMaxDistance(cx, cy, right, top, r);
    UpdateMaxDistance(cx, cy, left, bottom, r);
    UpdateMaxDistance(cx, cy, right, bottom, r);
    return r;
}

} // namespace

void UpdateMaxDistance(double x0, double y0, double x1, double y1, double& maximum)
{
    maximum = std::max(maximum, std::hypot(x1 - x0, y1 - y0));
}

void DrawFocusLines(TFocusLineParam& p, NRECT* area, double s, double cx, double cy)
{
    if (!UsableRecord(p, s) || !AllFinite({ p.aspect, cx, cy }) || !ResolveArea(p, area))
        return;
    // Measured before the offset is subtracted, while centre and area are both still in document
    // pixels.
    double radius = Corners(cx, cy, *area);
    cx -= p.maskOffsetX;
    cy -= p.maskOffsetY;
    ShiftClip(p);
    // Radius 500, width 10 and density 0.5 give n = 157.08. The loop runs while i < n, so that
    // makes 158 strokes, the last gap being only a fraction of a step.
    const double n = kTwoPi * radius / p.width * p.density;
    if (!UsableCount(n))
        return;
    double kx = 1.0, ky = 1.0;
    if (p.aspect > 0.0)
        ky = 1.0 - p.aspect / 2.0;
    else if (p.aspect < 0.0)
        kx = 1.0 + p.aspect / 2.0;
    // An aspect of 0.5 gives ky = 0.75 and a radius 1.25 times as large, so the half-axes become
    // 1.25 and about 0.94 of the old radius. The count n was fixed earlier and does not change
    // with the aspect.
    radius *= 1.0 + std::fabs(p.aspect) / 2.0;
    CShape shape;
    for (int32_t i = 0; i < n; ++i) {
        // Dividing inside the loop is what keeps a count of zero from ever being a divisor.
        const double step = kTwoPi / n;
        const double angle = i * step + Random01() * step * p.spacingJitter;
        // t is the tip's position as a share of the radius, 0 at the centre and 1 at the rim. With
        // length 0.5 and lengthJitter 0.1, a random value of 1 gives 1 - 0.9 * 0.5 = 0.55.
        double t = 1.0 - (1.0 - Random01() * p.lengthJitter) * p.length;
        t = std::min(t, 1.0);
        // Subtracting the amplitude once more makes the wave one-sided: with 0.1 it moves the tip
        // inwards by 0 to 0.2, never outwards.
        if (p.waveCount != 0)
            t = t - p.waveAmplitude * std::sin(p.waveCount * (angle - kTwoPi * p.wavePhase)) - p.waveAmplitude;
        // Without the lower limit the wave could carry a tip through the centre and out on the
        // opposite side.
        t = std::clamp(t, 0.0, 1.0);
        const double c = std::cos(angle), sn = std::sin(angle);
        double bx = cx + c * radius * kx, by = cy + sn * radius * ky;
        double tx = cx + c * t * radius * kx, ty = cy + sn * t * radius * ky;
        // The last random number of the stroke. Moving it below the clip test would shift the
        // sequence for every stroke after a skipped one. The width is scaled here already, the
        // ends only after the test.
        const double w = s * p.width * (Random01() * 3.0 * p.widthJitter + 1.0);
        if (!p.clip.IsNull() && BeyondClip(p.clip, bx, by, tx, ty))
            continue;
        bx *= s;
        by *= s;
        tx *= s;
        ty *= s;
        shape.SetWedge(bx, by, tx, ty, w);
        DrawStroke(p, shape, bx, by, tx, ty);
        ReportStroke(p, i, n);
    }
}

void DrawBurstLines(TBurstLineParam& p, NRECT* area, double s, double cx, double cy)
{
    if (!UsableRecord(p, s) || !AllFinite({ p.kitePosition, p.positionJitter, cx, cy }) || !ResolveArea(p, area))
        return;
    cx -= p.maskOffsetX;
    cy -= p.maskOffsetY;
    ShiftClip(p);
    const int32_t hw = area->width / 2, hh = area->height / 2;
    // Half the area's diagonal, used only for the count; the strokes themselves are placed with hw
    // and hh. An area of 300 x 400 gives 250, whatever the centre.
    const double radius = std::hypot(static_cast<double>(hw), static_cast<double>(hh));
    const double n = kTwoPi * radius / p.width * p.density;
    if (!UsableCount(n))
        return;
    CShape shape;
    for (int32_t i = 0; i < n; ++i) {
        const double step = kTwoPi / n;
        const double angle = i * step + Random01() * step * p.spacingJitter;
        const double depth = (1.0 - Random01() * p.lengthJitter) * p.length;
        // A stroke shortened by the jitter stays centred in the ring.
        const double inward = p.positionJitter * Random01() + (p.length - depth) * 0.5;
        // With length 0.5, a depth shortened to 0.45 and no position jitter, inward is 0.025 and
        // the stroke runs from 0.975 to 0.525. Its middle stays at 0.75, as for the full 1.0 to
        // 0.5.
        double ro = 1.0 - inward;
        double ri = 1.0 - depth - inward;
        // Both ends move by the same amount, so the wave shifts a stroke inwards without changing
        // its length.
        if (p.waveCount != 0) {
            const double d = std::sin((angle - kTwoPi * p.wavePhase) * p.waveCount) * p.waveAmplitude;
            ro = ro - d - p.waveAmplitude;
            ri = ri - d - p.waveAmplitude;
        }
        // The ends are limited separately, so a stroke pushed past the centre is shortened,
        // possibly to nothing.
        ro = std::clamp(ro, 0.0, 1.0);
        ri = std::clamp(ri, 0.0, 1.0);
        const double c = std::cos(angle), sn = std::sin(angle);
        double ox = cx + c * hw * ro, oy = cy + sn * hh * ro;
        double ix = cx + c * hw * ri, iy = cy + sn * hh * ri;
        const double w = (Random01() * 3.0 * p.widthJitter + 1.0) * s * p.width;
        if (!p.clip.IsNull() && BeyondClip(p.clip, ox, oy, ix, iy))
            continue;
        ox *= s;
        oy *= s;
        ix *= s;
        iy *= s;
        // A wedge takes its wide end first, which is why the ends are swapped when only the outer
        // one is pointed. With no taper the width is the same at both ends.
        if (p.taperOuter && p.taperInner)
            shape.SetKite(ox, oy, ix, iy, w, p.kitePosition);
        else if (p.taperInner)
            shape.SetWedge(ox, oy, ix, iy, w);
        else if (p.taperOuter)
            shape.SetWedge(ix, iy, ox, oy, w);
        else
            shape.SetTaperedLine(ox, oy, w, ix, iy, w);
        DrawStroke(p, shape, ox, oy, ix, iy);
        ReportStroke(p, i, n);
    }
}

void DrawFlowLines(TFlowLineParam& p, NRECT* area, double s)
{
    if (!UsableRecord(p, s) || !AllFinite({ p.direction }) || !ResolveArea(p, area))
        return;
    double cx = area->x + area->width / 2;
    double cy = area->y + area->height / 2;
    // As with the focus lines, the radius is taken before centre and clip move to the target's
    // pixels.
    const double radius = Corners(cx, cy, *area);
    cx -= p.maskOffsetX;
    cy -= p.maskOffsetY;
    ShiftClip(p);
    const double diameter = 2.0 * radius;
    const double n = diameter / p.width * p.density;
    if (!UsableCount(n))
        return;
    // This works out as width / density. An area of 600 x 800 has a diameter of 1000, so width 10
    // and density 0.5 give 50 strokes, 20 apart.
    const double spacing = diameter / n;
    // Strokes move sideways by up to two spacings, so those just outside
    // the visible part still count as inside.
    NRECT clip = p.clip;
    if (!clip.IsNull()) {
        // A spacing of 20 gives a margin of 40. Only the local copy grows; the record's clip keeps
        // its size.
        const int32_t grow = ClampedTrunc<int32_t>(2.0 * spacing, 0, kMaxPixelCoord);
        clip.Inflate(grow, grow);
    }
    const double ca = std::cos(p.direction), sa = std::sin(p.direction);
    CShape shape;
    for (int32_t i = 0; i < n; ++i) {
        const double length = (1.0 - Random01() * p.lengthJitter) * p.length;
        // The stroke is first laid out unrotated around the centre: across is its sideways offset,
        // starting at -radius, and x1 to x2 its extent along the direction. A length of 0.5 ends
        // at x2 = 0, level with the centre.
        const double across = spacing * i - radius + p.spacingJitter * Random01() * spacing * 2.0;
        const double x1 = -radius, x2 = -radius + diameter * length;
        // Rotates both ends by the direction, then moves them to the centre. At direction 0 this
        // only adds cx and cy.
        double ax = x1 * ca - across * sa + cx, ay = x1 * sa + across * ca + cy;
        double bx = x2 * ca - across * sa + cx, by = x2 * sa + across * ca + cy;
        const double w = (Random01() * 3.0 * p.widthJitter + 1.0) * s * p.width;
        if (!p.clip.IsNull() && BeyondClip(clip, ax, ay, bx, by))
            continue;
        ax *= s;
        ay *= s;
        bx *= s;
        by *= s;
        if (p.taper)
            shape.SetWedge(ax, ay, bx, by, w);
        else
            shape.SetTaperedLine(ax, ay, w, bx, by, w);
        DrawStroke(p, shape, ax, ay, bx, by);
        ReportStroke(p, i, n);
    }
}

// The target has to be stored before the generator runs, since the drawing step reads it from the
// record. A null target switches this depth off.
void DrawFocusLines32(
    TFocusLineParam& p, CImageTile32* target, NRECT* area, double s, double cx, double cy, uint32_t color)
{
    Aim(p, target, color);
    DrawFocusLines(p, area, s, cx, cy);
}

void DrawFocusLines8(
    TFocusLineParam& p, CImageTile8* target, NRECT* area, double s, double cx, double cy, uint8_t value)
{
    Aim(p, target, value);
    DrawFocusLines(p, area, s, cx, cy);
}

void DrawFocusLines1(
    TFocusLineParam& p, CImageTile1* target, NRECT* area, double s, double cx, double cy, uint8_t value)
{
    Aim(p, target, value);
    DrawFocusLines(p, area, s, cx, cy);
}

// The other depths' targets in the record are left alone, so a run also draws into those that are
// already set.
void DrawBurstLines32(
    TBurstLineParam& p, CImageTile32* target, NRECT* area, double s, double cx, double cy, uint32_t color)
{
    Aim(p, target, color);
    DrawBurstLines(p, area, s, cx, cy);
}

void DrawBurstLines8(
    TBurstLineParam& p, CImageTile8* target, NRECT* area, double s, double cx, double cy, uint8_t value)
{
    Aim(p, target, value);
    DrawBurstLines(p, area, s, cx, cy);
}

void DrawBurstLines1(
    TBurstLineParam& p, CImageTile1* target, NRECT* area, double s, double cx, double cy, uint8_t value)
{
    Aim(p, target, value);
    DrawBurstLines(p, area, s, cx, cy);
}

void DrawFlowLines32(TFlowLineParam& p, CImageTile32* target, NRECT* area, double s, uint32_t color)
{
    Aim(p, target, color);
    DrawFlowLines(p, area, s);
}

void DrawFlowLines8(TFlowLineParam& p, CImageTile8* target, NRECT* area, double s, uint8_t value)
{
    Aim(p, target, value);
    DrawFlowLines(p, area, s);
}

void DrawFlowLines1(TFlowLineParam& p, CImageTile1* target, NRECT* area, double s, uint8_t value)
{
    Aim(p, target, value);
    DrawFlowLines(p, area, s);
}

bool DrawLineAA32(
    CImageTile32& target, double x1, double y1, uint8_t alpha1, double x2, double y2, uint8_t alpha2, uint32_t color)
{
    // A zero opacity changes no pixel; skipping it keeps tiles from
    // appearing where nothing is drawn.
    return WalkAntialiasedLine(
        x1, y1, alpha1, x2, y2, alpha2, target.Width(), target.Height(), [&](int32_t x, int32_t y, uint8_t a) {
            if (a != 0)
                target.BlendPixel(x, y, color, a);
        });
}

// Pixels of zero opacity are skipped here for the same reason as in the 32-bit version.
bool DrawLineAA8(
    CImageTile8& target, double x1, double y1, uint8_t alpha1, double x2, double y2, uint8_t alpha2, uint8_t value)
{
    return WalkAntialiasedLine(
        x1, y1, alpha1, x2, y2, alpha2, target.Width(), target.Height(), [&](int32_t x, int32_t y, uint8_t a) {
            if (a != 0)
                target.BlendPixel(x, y, value, a);
        });
}

// Passing one alpha for both ends keeps the opacity constant along the line.
bool DrawLineAA32Int(
    CImageTile32& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color, uint8_t alpha)
{
    return DrawLineAA32(target, x1, y1, alpha, x2, y2, alpha, color);
}

bool DrawLineAA8Int(CImageTile8& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t value, uint8_t alpha)
{
    return DrawLineAA8(target, x1, y1, alpha, x2, y2, alpha, value);
}

// The walk supplies no opacity of its own, so the one alpha decides for the whole line: at 127 no
// bit is set.
bool DrawLine1(CImageTile1& target, double x1, double y1, double x2, double y2, uint8_t value, uint8_t alpha)
{
    return WalkPlainLine(x1, y1, x2, y2, target.Width(), target.Height(),
        [&](int32_t x, int32_t y) { target.BlendPixel(x, y, value, alpha); });
}

} // namespace kiln
