// The snapping guides drawn over a frame, from the document's snapping
// state, with the values derived while drawing written back into it.
#include "view/CMangaView.h"

#include <cmath>
#include <numbers>

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "geometry/CBezierPath.h"
#include "image/LineGeometry.h"
#include "platform/KeyState.h"
#include "util/CLine.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr double kCross = 30;
constexpr double kLatticeStep = 100;
constexpr int32_t kParallelStep = 50;
constexpr int kRadialLines = 32;
constexpr int kRingDashes = 48;

using Point = CVector2<double>;

// Pins a coordinate to the pixel limits before it becomes an integer, as points far off the view
// can exceed the type's range.
int32_t Trunc(double v)
{
    return ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord);
}

// Turns (10, 0) by a quarter into (0, 10), which is clockwise on a surface whose y runs down.
Point Rotated(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return { p.x * c - p.y * s, p.x * s + p.y * c };
}

// Two-tone guide segments in red and white into one target.
struct TGuidePen {
    CImage32& target;
    const NRECT& clip;

    // With clipped set, a segment is first cut to the clip rectangle and dropped when it misses
    // it.
    void Segment(Point a, Point b, uint8_t opacity, bool clipped) const
    {
        if (clipped) {
            bool swapped = false;
            if (!ClipSegmentToRect(a.x, a.y, b.x, b.y, clip, swapped))
                return;
        }
        DrawTwoToneLine(target, a.x, a.y, b.x, b.y, kRed, kWhite, opacity);
    }
    void Cross(const Point& c, uint8_t opacity) const
    {
        Segment({ c.x - kCross, c.y }, { c.x + kCross, c.y }, opacity, false);
        Segment({ c.x, c.y - kCross }, { c.x, c.y + kCross }, opacity, false);
    }
};

} // namespace

// Draws the guides of the current snapping mode into target, which is the direct composite, a
// scratch copy of part of it, or the classic buffer. It isn't read-only: a finished radial
// construction writes its centre into the document's snapping state.
void CMangaView::DrawSnapGuides(CImage32& target, const NRECT& clip, bool viewDrag)
{
    CMangaEngine* document = Engine();
    CMangaAlign* align = document ? document->align : nullptr;
    if (viewDrag || !align)
        return;
    const bool direct = IsDirectDisplay();
    // The direct display maps by the scale and overlay origin that RenderDirect set for the image
    // being drawn; the classic display uses the canvas buffer's origin.
    const auto map = [&](double x, double y) -> Point {
        if (direct)
            return { x * DirectScale() + DirectOverlayX(), y * DirectScale() + DirectOverlayY() };
        const DPoint p = m_info->DocToBuffer(x, y);
        return { p.x, p.y };
    };
    const TGuidePen pen { target, clip };
    const double z = m_info->Zoom();
    // Width plus height is never less than the page's diagonal, so lengths based on it reach
    // across the page at any angle.
    const double extent = static_cast<double>(DocWidth()) + DocHeight();
    const bool editing = align->placing;

    if (snapCenterMark) {
        const Point m = map(align->markPoints[0].x, align->markPoints[0].y);
        pen.Cross(m, 128);
        target.BlendFillRect(Trunc(m.x - 3), Trunc(m.y - 3), 7, 7, kWhite, 128);
        target.BlendFillRect(Trunc(m.x - 2), Trunc(m.y - 2), 5, 5, kRed, 128);
    }

    switch (align->GetSnapMode()) {
    case kSnapXY: {
        // Fixed to the surface, not to the document.
        const int32_t gx = direct ? DirectOverlayImageX() : 0, gy = direct ? DirectOverlayImageY() : 0;
        // Keeps the lattice in place when target is a cut-out of a larger surface. A cut-out
        // starting at x = 230 gives px = -30, so a line falls on its pixel 70, which is 300 on the
        // surface.
        const double px = -(gx % 100), py = -(gy % 100);
        for (int32_t i = -1; i <= target.height / 100 + 1; ++i)
            pen.Segment(
                { px, kLatticeStep * i + py }, { target.width + kLatticeStep + px, kLatticeStep * i + py }, 64, true);
        for (int32_t i = -1; i <= target.width / 100 + 1; ++i)
            pen.Segment(
                { kLatticeStep * i + px, py }, { kLatticeStep * i + px, target.height + kLatticeStep + py }, 64, true);
        return;
    }
    case kSnapParallel: {
        const DPoint centre = GetCenterDocPoint();
        const Point c = map(centre.x, centre.y);
        const double r = Trunc(2 * z * extent);
        const Point d = Rotated({ r, 0 }, align->parallelAngle);
        const uint8_t opacity = editing ? 196 : 64;
        const int32_t nx = m_windowBuffer->width / kParallelStep, ny = m_windowBuffer->height / kParallelStep;
        // Copies are spaced along the axis the line crosses more steeply, which keeps them apart
        // at any angle. The 50 pixels are measured along that axis, so at 45 degrees the lines lie
        // about 35 pixels apart.
        if (std::fabs(d.x) > std::fabs(d.y)) {
            for (int32_t j = -ny; j < ny; ++j)
                pen.Segment({ c.x + d.x, c.y + d.y + kParallelStep * j }, { c.x - d.x, c.y - d.y + kParallelStep * j },
                    opacity, !direct);
        } else {
            for (int32_t i = -nx; i < nx; ++i)
                pen.Segment({ c.x + d.x + kParallelStep * i, c.y + d.y }, { c.x - d.x + kParallelStep * i, c.y - d.y },
                    opacity, !direct);
        }
        if (editing) {
            const Point m = map(align->parallelMarkX, align->parallelMarkY);
            target.BlendFillRect(Trunc(m.x - 3), Trunc(m.y - 3), 6, 6, kRed, 196);
        }
        return;
    }
    case kSnapRadial: {
        const bool construction = (editing && IsKeyDown(VK_CONTROL)) || align->constructMode == 1;
        if (!construction) {
            const Point c = map(align->centerX, align->centerY);
            const double r = Trunc(z * 4 * extent);
            const uint8_t opacity = editing ? 196 : 96;
            for (int i = 0; i < kRadialLines; ++i) {
                // Each line runs through the centre to both sides, so half a turn is enough: 32
                // lines, 5.625 degrees apart.
                const Point v = Rotated({ r, 0 }, i * std::numbers::pi / kRadialLines);
                pen.Segment({ c.x + v.x, c.y + v.y }, { c.x - v.x, c.y - v.y }, opacity, !direct);
            }
            return;
        }
        const std::array<Point, 4>& p = align->constructPoints;
        const int32_t count = align->constructCount;
        // Four points make two lines, whose crossing becomes the centre. Until then the pieces so
        // far are shown: a cross at the cursor where a line is about to start (0 or 2 points), and
        // a line from the last point to the cursor where one is open (1 or 3).
        if (count < 4) {
            const Point c = map(align->cursorPoint.x, align->cursorPoint.y);
            if (editing && (count == 0 || count == 2))
                pen.Cross(c, 196);
            if (count == 1 || count == 3)
                pen.Segment(map(p[count - 1].x, p[count - 1].y), c, 196, false);
            if (count == 2 || count == 3)
                pen.Segment(map(p[0].x, p[0].y), map(p[1].x, p[1].y), 196, false);
            return;
        }
        Point at;
        if (!CLine(p[0].x, p[0].y, p[1].x, p[1].y).Intersect(CLine(p[2].x, p[2].y, p[3].x, p[3].y), at)) {
            // Parallel lines meet nowhere: the construction starts again.
            align->constructCount = 0;
            align->constructMode = 0;
            return;
        }
        // Nearly parallel lines put the centre far away; pinned, not cast.
        align->centerX = Trunc(at.x);
        align->centerY = Trunc(at.y);
        // The points relative to the crossing. The middles m1 and m2 of the two lines then give
        // their directions seen from it, and a points between them.
        Point e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = { p[k].x - at.x, p[k].y - at.y };
        const Point m1 { (e[0].x + e[1].x) / 2, (e[0].y + e[1].y) / 2 };
        const Point m2 { (e[2].x + e[3].x) / 2, (e[2].y + e[3].y) / 2 };
        const Point a { (m1.x + m2.x) / 2, (m1.y + m2.y) / 2 };
        const double delta = SafeAtan2(m1.y, m1.x) - SafeAtan2(a.y, a.x);
        const Point from = map(at.x, at.y);
        for (int k = 0; k <= 8; ++k) {
            // The nine rays turn a by -2 to 2 times delta in half steps. k = 4 is a itself, k = 6
            // has the direction of the first line's middle, and k = 2 lies as far to the other
            // side; these two are drawn stronger.
            const Point ray = Rotated(a, (k - 4) * delta * 0.5);
            pen.Segment(from, map(at.x + 10 * ray.x, at.y + 10 * ray.y), k == 2 || k == 6 ? 128 : 64, false);
        }
        return;
    }
    case kSnapCircles: {
        const Point c = map(align->centerX, align->centerY);
        const int32_t spacing = extent < 1000 ? 30 : 150;
        // The spacing is in document pixels and is scaled by the zoom below. An extent of 900
        // gives 60 rings 30 apart, an extent of 3000 gives 40 rings 150 apart.
        const auto rings = static_cast<int64_t>(2 * extent) / spacing;
        const uint8_t opacity = editing ? 196 : 128;
        for (int64_t l = 0; l < rings; ++l) {
            for (int m = 0; m < kRingDashes; ++m) {
                // The innermost ring is a small cross at the centre.
                if (l == 0 && m != 0 && m != 12)
                    continue;
                const double t = static_cast<double>(m) / kRingDashes * 2 * std::numbers::pi;
                const Point q0 = Rotated({ static_cast<double>(l) * spacing * z, 0 }, t);
                // The dash starts at right angles to the radius and turns with it, so it lies
                // along the ring, 14 pixels long at every zoom.
                const Point e = Rotated({ 0, 7 }, t);
                const Point q { c.x + q0.x, c.y + q0.y };
                pen.Segment({ q.x + e.x, q.y + e.y }, { q.x - e.x, q.y - e.y }, opacity, true);
            }
        }
        return;
    }
    default:
        return;
    }
}

// Draws the curve ruler in the curve mode only, and stores the flattened curve, the strip and the
// icon rectangles in the snapping state, all in target pixels. They therefore describe the last
// frame drawn and go stale when the view moves.
void CMangaView::DrawCurveRuler(CImage32& target, const NRECT& clip, bool viewDrag)
{
    CMangaEngine* document = Engine();
    CMangaAlign* align = document ? document->align : nullptr;
    if (viewDrag || !align || align->GetSnapMode() != kSnapCurve)
        return;
    const auto map = [this](const Point& p) {
        double x = p.x, y = p.y;
        DocToOverlay(x, y);
        return Point { x, y };
    };
    const TGuidePen pen { target, clip };
    const bool editing = align->placing;
    const Point cursor = map(align->cursorPoint);
    if (editing && align->curvePoints.size() <= 1)
        pen.Cross(cursor, 196);

    NRECT bounds;
    PointList shown;
    Point previous { -1, -1 };
    for (const Point& point : align->curvePoints) {
        const Point q = map(point);
        bounds.AddPoint(Trunc(q.x), Trunc(q.y));
        // Neighbouring points that map to the same place are taken once, so the smoothing gets no
        // segment of zero length.
        if (q.x == previous.x && q.y == previous.y)
            continue;
        shown.push_back(q);
        previous = q;
    }
    // While placing, the cursor stands in as the next point, so the curve previews what a click
    // would give; holding Ctrl leaves it out.
    if (editing && !IsKeyDown(VK_CONTROL))
        shown.push_back(cursor);
    for (const Point& q : shown) {
        target.BlendFillRect(Trunc(q.x - 3), Trunc(q.y - 3), 6, 6, kWhite, 196);
        target.BlendFillRect(Trunc(q.x - 2), Trunc(q.y - 2), 4, 4, kRed, 196);
    }
    // Cleared before the early return, so that a curve cut back to fewer than two points leaves no
    // old one behind.
    align->drawnCurve.clear();
    if (align->curvePoints.size() < 2)
        return;
    CBezierPath path;
    path.SetPrecision(1);
    path.SetSmoothOpen(shown, 1.0);
    PointList flat;
    path.Flatten(flat);
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list. The curve can
    // bulge beyond its points, so its own points widen the box too.
    for (size_t i = 0; i + 1 < flat.size(); ++i) {
        bounds.AddPoint(Trunc(flat[i].x), Trunc(flat[i].y));
        pen.Segment(flat[i], flat[i + 1], editing ? 196 : 128, true);
    }
    align->drawnCurve = flat;
    if (!editing) {
        // The button strip above the curve's box, at least 150 pixels wide.
        NRECT r = bounds;
        r.Inflate(15, 15);
        if (r.width < 150) {
            // Grows evenly to both sides: a box 100 wide gets 25 on each and reaches 150, leaving
            // room for the four icons.
            const int32_t grow = (150 - r.width) / 2;
            r.x -= grow;
            r.width += 2 * grow;
        }
        target.DrawRectOutline(r.x, r.y, r.width, r.height, kRed, 196);
        target.DrawRectOutline(r.x + 1, r.y + 1, r.width - 2, r.height - 2, kWhite, 196);
        const NRECT strip(r.x, r.y - 24, r.width, 24);
        target.BlendFillRect(strip.x, strip.y, strip.width, strip.height, kRed, 196);
        align->stripRect = strip;
        const int32_t side = CMangaAlign::kIconSide;
        // The first icon sits at the strip's right end, the other three from the left at a pitch
        // of 22 pixels.
        align->iconRects[0] = NRECT(strip.x + strip.width - 22, strip.y + 2, side, side);
        align->iconRects[1] = NRECT(strip.x + 2, strip.y + 2, side, side);
        align->iconRects[2] = NRECT(strip.x + 24, strip.y + 2, side, side);
        align->iconRects[3] = NRECT(strip.x + 46, strip.y + 2, side, side);
        for (size_t k = 0; k < 4; ++k)
            target.CopyAt(align->iconRects[k].x, align->iconRects[k].y, align->icons[k]);
    }
    // Marks the point a rotation turns about: the fixed centre if one is set, otherwise the
    // centroid of the base points. A curve drag shows it only with a fixed centre.
    if (align->rotateDrag || (align->curveDrag && align->fixedCenter)) {
        Point centre = align->fixedRotationCenter;
        if (!align->fixedCenter)
            VertexCentroid(align->basePoints, centre.x, centre.y);
        pen.Cross(map(centre), 196);
    }
}

} // namespace kiln
