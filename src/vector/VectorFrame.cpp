/*
 * Draws a panel frame from the contours kept in the object's viewFrameRing, which must be built
 * beforehand. When param marks the frame as active, the ring's second contour is first highlighted
 * in red, with guide lines and a tinted gutter. An axis-aligned contour takes a simple rectangle
 * path, and any other has its sides moved out and intersected again. The frame line is filled
 * last, so it lies over the highlight.
 */
#include "vector/VectorFrame.h"

#include <algorithm>

#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "image/TFillInfo32.h"
#include "image/TPolyFillOption.h"
#include "util/CLine.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint8_t kGuideOpacity = 128;
constexpr uint8_t kGutterOpacity = 48;

void VerticalLine(CImage32& target, double x)
{
    target.DrawLine(x, 0, x, target.height, kRed, kGuideOpacity);
}

void HorizontalLine(CImage32& target, double y)
{
    target.DrawLine(0, y, target.width, y, kRed, kGuideOpacity);
}

// Guide lines along the frame's sides across the whole target, and its
// rectangle with the gutters tinted.
void HighlightAxisRect(const PointList& P, CImage32& target, const TVectorRenderParam& param)
{
    // Taking the extremes makes the result independent of which corner comes first and of the
    // winding direction.
    const auto [minX, maxX] = std::minmax({ P[0].x, P[1].x, P[2].x, P[3].x });
    const auto [minY, maxY] = std::minmax({ P[0].y, P[1].y, P[2].y, P[3].y });
    const double x = minX, y = minY, w = maxX - minX, h = maxY - minY;
    // Each side gets two neighbouring lines, one on either side of its edge: with x = 10 and w =
    // 100 they stand at 9 and 10, and at 109 and 110.
    for (const double vx : { x - 1, x, x + w, x + w - 1 })
        VerticalLine(target, vx);
    for (const double hy : { y - 1, y, y + h, y + h - 1 })
        HorizontalLine(target, hy);
    TFillInfo32 fill;
    fill.op = 3;
    fill.opacity = kGutterOpacity;
    fill.color = kRed;
    // The margin is added on both sides: x = 10, w = 100 and marginX = 5 tint from 5 over a width
    // of 110.
    target.FillRectInfo(fill, TruncCoord(x - param.marginX), TruncCoord(y - param.marginY),
        TruncCoord(w + 2.0 * param.marginX), TruncCoord(h + 2.0 * param.marginY));
}

// The frame's polygon with every side moved out by the gutter, mostly
// level sides up or down, the others sideways, away from the centre.
void HighlightPolygon(const PointList& P, CImage32& target, const TVectorRenderParam& param, TPolyFillOption option)
{
    const size_t n = P.size();
    // A negative or too large index means no point is being edited, and no cross lines are drawn.
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (param.editedPoint >= 0 && static_cast<size_t>(param.editedPoint) < n) {
        const CVector2<double>& q = P[static_cast<size_t>(param.editedPoint)];
        VerticalLine(target, q.x);
        VerticalLine(target, q.x + 1);
        HorizontalLine(target, q.y);
        HorizontalLine(target, q.y + 1);
    }
    double cx = 0.0;
    double cy = 0.0;
    // Without a centre there is no outward direction, so the tint is left out; cross lines already
    // drawn stay.
    if (!VertexCentroid(P, cx, cy))
        return;
    std::vector<CLine> edges;
    edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const CVector2<double>& a = P[i];
        const CVector2<double>& b = P[(i + 1) % n];
        double dx = 0.0;
        double dy = 0.0;
        // Sides shift along one axis only, and an exact diagonal counts as level. With the centre
        // at y = 50, the side (0,0) to (100,20) is level, its middle at y = 10 lies above the
        // centre, and it moves up by marginY.
        if (std::abs(b.x - a.x) >= std::abs(b.y - a.y))
            dy = (a.y + b.y) / 2 >= cy ? param.marginY : -param.marginY;
        else
            dx = (a.x + b.x) / 2 >= cx ? param.marginX : -param.marginX;
        edges.emplace_back(a.x + dx, a.y + dy, b.x + dx, b.y + dy);
    }
    PointList gutter;
    gutter.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        CVector2<double> corner;
        // Neighbouring moved sides meet at the new corner, so gutter[i] belongs to P[i + 1]. One
        // pair that does not meet drops the whole tint.
        if (!edges[i].Intersect(edges[(i + 1) % n], corner))
            return;
        gutter.push_back(corner);
    }
    // The tint is red whatever fill style the frame has.
    option.filler = nullptr;
    target.FillPolygon(gutter, kRed, kGutterOpacity, option);
}

} // namespace

bool IsAxisRect(const PointList& p)
{
    if (p.size() != 4)
        return false;
    // The comparison is exact, so the slightest slant makes a frame a general polygon. Two
    // patterns are needed because the first side may be level or upright.
    const bool levelFirst = p[0].y == p[1].y && p[2].y == p[3].y && p[1].x == p[2].x && p[3].x == p[0].x;
    const bool uprightFirst = p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[3].y == p[0].y;
    return levelFirst || uprightFirst;
}

void DrawFrame(CMangaVector& object, CImage32& target, const TVectorRenderParam& param, TPolyFillOption option)
{
    // Tests the object's own points, while the highlight below tests the built contour. option is
    // a copy, so the caller's smoothing is unaffected.
    if (object.prop.kind == TMangaVectorKind::FRect || IsAxisRect(object.points)) {
        option.antialias = 0;
        option.supersample = 0;
    }
    const std::vector<PointList>& ring = object.viewFrameRing.contours;
    if (param.activePoint && ring.size() >= 2) {
        const PointList& P = ring[1];
        if (IsAxisRect(P))
            HighlightAxisRect(P, target, param);
        else
            HighlightPolygon(P, target, param, option);
    }
    // The fill layers still apply here, since HighlightPolygon cleared the filler only in its own
    // copy.
    target.FillPolygons(ring, object.prop.color, object.prop.alpha, option);
}

} // namespace kiln
