// The aids drawn over a frame: grid, rulers, handle lines and markers, the
// transform box and the brush circle.
#include "view/CMangaView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TSnapMode.h"
#include "geometry/CShape.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CViewHooks.h"
#include "view/RulerFigures.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

// Paints the grid, rulers and editing handles into images that other code presents, and prepares
// the brush circle that is later blitted at the pointer. Handle drawing takes document
// coordinates, sends them through DocToOverlay and paints marks whose pixel size does not change
// with zoom. The grid and rulers compute their own origin and scale, then walk their lines
// outwards from the document origin. On the classic display the window buffer is rotated after the
// handles are drawn, so the handles stay unrotated here; on the direct display they are placed in
// final screen position.
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kRed = 0xffff0000u;
constexpr int32_t kMaxBrushCursor = 512;

// Cuts toward zero and limits the result to the pixel range, so an extreme zoom or offset cannot
// overflow the int32_t conversion.
int32_t Trunc(double v)
{
    return ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord);
}

// Flooring first keeps spacing even across zero: -0.5 becomes -1, where Trunc alone would give 0
// and put two neighbouring lines on one pixel.
int32_t FloorPx(double v)
{
    return Trunc(std::floor(v));
}

// The lines of one axis of the grid: line i at floor(i x step + origin),
// kept inside [clipFrom, clipTo) and [0, limit]; opacity(i) for each.
template <class Opacity, class Paint>
void GridLines(int64_t count, double step, double origin, int32_t clipFrom, int32_t clipTo, int32_t limit,
    Opacity opacity, Paint paint)
{
    // Counting starts at 1, so no line is drawn on the origin edge itself. Each position is
    // computed afresh from i rather than by adding step, so rounding errors do not build up along
    // the page.
    for (int64_t i = 1; i <= count; ++i) {
        const int32_t at = FloorPx(static_cast<double>(i) * step + origin);
        if (at < clipFrom || at >= clipTo || at < 0 || at > limit)
            continue;
        paint(at, opacity(i));
    }
}

} // namespace

void DrawTwoToneLine(
    CImage32& image, double x0, double y0, double x1, double y1, uint32_t a, uint32_t b, uint8_t opacity)
{
    image.DrawLine(x0, y0, x1, y1, a, opacity);
    // The second line is moved across the main direction so the two lie side by side: (0,0)-(10,4)
    // gets its twin at (0,1)-(10,5). Steep lines and exact diagonals move in x instead.
    if (std::fabs(x0 - x1) > std::fabs(y0 - y1))
        image.DrawLine(x0, y0 + 1, x1, y1 + 1, b, opacity);
    else
        image.DrawLine(x0 + 1, y0, x1 + 1, y1, b, opacity);
}

void CMangaView::DrawGrid(CImage32& target, const NRECT& c, bool viewDrag)
{
    const CMangaSystem& settings = Settings();
    const TMangaGrid& g = settings.grid;
    if (settings.SkipGrid && hooks && hooks->SnapMode(*this) != kSnapNone)
        return;
    const double z = m_info->Zoom();
    // The pixel grid depends on zoom and its own switch, so it appears even when GridShow is off,
    // and it takes precedence over the configured spacing below.
    const bool pixelGrid = z >= kPixelGridZoom && g.GridZoomEnabled;
    double s = z, ox = 0, oy = 0;
    if (IsDirectDisplay()) {
        s = DirectScale();
        ox = DirectOverlayX();
        oy = DirectOverlayY();
    } else {
        // With a positive offset the canvas buffer starts at the document origin, so the origin is
        // 0; with a negative one the page begins that far before the buffer. Subtracting
        // m_canvasImageX allows for a target other than the canvas: ClassicStrokeBands sets it to
        // -40 for a canvas placed at 40 in the window buffer, which makes ox 40.
        int32_t tx = Trunc(m_info->OffsetX()), ty = Trunc(m_info->OffsetY());
        // Redraw shifts its canvas by kMarginSide when it fills the margin buffer during a drag,
        // and the grid has to follow the same shift to stay on the page.
        if (viewDrag && settings.marginBuffer) {
            tx += kMarginSide;
            ty += kMarginSide;
        }
        ox = (tx < 0 ? tx : 0) - m_canvasImageX;
        oy = (ty < 0 ? ty : 0) - m_canvasImageY;
    }
    if (!g.GridShow && !pixelGrid)
        return;
    const int32_t w = DocWidth(), h = DocHeight();
    // A classic refresh shows only area c of its canvas, so the lines run
    // across c alone rather than the whole page on every stroke sample.
    // The direct display's whole frame marks the page's part of a larger
    // composite, and its lines keep their full length.
    const bool cut = !IsDirectDisplay();
    const int32_t cutTop = cut ? c.y : INT32_MIN, cutBottom = cut ? c.y + c.height - 1 : INT32_MAX;
    const int32_t cutLeft = cut ? c.x : INT32_MIN, cutRight = cut ? c.x + c.width - 1 : INT32_MAX;
    // Builds the painter for one set of lines: the span is clipped once here, and the returned
    // function is then called by GridLines for each position. Both ends are inclusive, hence the
    // -1 in the cut values, and a span that misses the area gives y0 > y1 and paints nothing. The
    // twin is a white line one pixel further on, which keeps the black pixel grid visible over
    // dark artwork.
    const auto vertical = [&](double top, double bottom, uint32_t colour, bool twin) {
        const int32_t y0 = std::max(Trunc(top), cutTop), y1 = std::min(Trunc(bottom), cutBottom);
        return [&target, y0, y1, colour, twin](int32_t x, int opacity) {
            if (y0 > y1)
                return;
            const auto a = static_cast<uint8_t>(opacity);
            target.PaintVLine(x, y0, y1, colour, a);
            if (twin)
                target.PaintVLine(x + 1, y0, y1, kWhite, a);
        };
    };
    const auto horizontal = [&](double left, double right, uint32_t colour, bool twin) {
        const int32_t x0 = std::max(Trunc(left), cutLeft), x1 = std::min(Trunc(right), cutRight);
        return [&target, x0, x1, colour, twin](int32_t y, int opacity) {
            if (x0 > x1)
                return;
            const auto a = static_cast<uint8_t>(opacity);
            target.PaintHLine(x0, x1, y, colour, a);
            if (twin)
                target.PaintHLine(x0, x1, y + 1, kWhite, a);
        };
    };
    if (g.GridUnit == 0 || pixelGrid) {
        const uint32_t colour = pixelGrid ? kBlack : kBlue;
        // Spacing is raised to at least 1 because it divides the page size below.
        const int32_t gx = pixelGrid ? 1 : std::max(g.GridPixelX, 1), gy = pixelGrid ? 1 : std::max(g.GridPixelY, 1);
        // A zero emphasis period, which the settings file can hold, counts as 1.
        const int64_t period = std::max(g.GridZoom, 1);
        const auto opacity = [pixelGrid, period](int64_t i) {
            if (!pixelGrid)
                return i % 10 == 0 ? 64 : 32;
            int a = 32;
            if (i % period == 0)
                a += 32;
            if (i % (period * period) == 0)
                a += 48;
            return a;
        };
        const double wide = Trunc(w * s), high = Trunc(h * s);
        // The integer division counts whole cells only: a page 1000 wide with a spacing of 300
        // gets lines at 300, 600 and 900, scaled by s.
        GridLines(
            w / gx, gx * s, ox, c.x, c.x + c.width, target.width, opacity, vertical(oy, high + oy, colour, pixelGrid));
        GridLines(h / gy, gy * s, oy, c.y, c.y + c.height, target.height, opacity,
            horizontal(ox, wide + ox, colour, pixelGrid));
        return;
    }
    const CMangaEngine* document = Engine();
    // Centimetre spacing needs the document's resolution, and a spacing of zero or less would
    // break the divisions that follow.
    if (g.GridUnit != 1 || !document || g.GridCmX <= 0 || g.GridCmY <= 0)
        return;
    const int32_t dpi = document->GetDPI();
    // The upper clamp bounds the loop when the configured spacing is tiny.
    const int64_t nx = ClampedTrunc<int64_t>(PixelToCm(w, dpi) / g.GridCmX, 0, 1 << 20);
    const int64_t ny = ClampedTrunc<int64_t>(PixelToCm(h, dpi) / g.GridCmY, 0, 1 << 20);
    const double sx = CmToPixel(g.GridCmX, dpi), sy = CmToPixel(g.GridCmY, dpi);
    const auto down = vertical(oy, h * s + oy, kBlue, false);
    const auto across = horizontal(ox, w * s + ox, kBlue, false);
    // Millimetre lines appear only for an exact 1 cm grid, once a centimetre covers more than 100
    // pixels at the view's zoom, that is, over 10 pixels per millimetre.
    if (g.GridCmX == 1.0 && g.GridCmY == 1.0 && sx * z > 100) {
        // Half centimetres are stronger at 48. Multiples of 10 stay at 32 because the centimetre
        // pass paints over them afterwards.
        const auto mm = [](int64_t i) { return i % 5 == 0 && i % 10 != 0 ? 48 : 32; };
        // The ten extra lines reach into the partial centimetre after the last whole one: a width
        // of 21.4 cm gives nx = 21 and 220 millimetre lines.
        GridLines(nx * 10 + 10, s * sx * 0.1, ox, c.x, c.x + c.width, target.width, mm, down);
        GridLines(ny * 10 + 10, s * sy * 0.1, oy, c.y, c.y + c.height, target.height, mm, across);
    }
    const auto cm = [](int64_t) { return 64; };
    GridLines(nx, s * sx, ox, c.x, c.x + c.width, target.width, cm, down);
    GridLines(ny, s * sy, oy, c.y, c.y + c.height, target.height, cm, across);
}

void CMangaView::DrawRulers()
{
    CImage32& across = *m_rulerX;
    CImage32& down = *m_rulerY;
    const bool mirrored = m_info->IsMirrored();
    const uint32_t back = mirrored ? kBlack : kWhite, ink = mirrored ? kWhite : kBlack, mark = mirrored ? kWhite : kRed;
    // Both rulers are filled before the resolution test, so without a document they come out blank
    // instead of keeping old ticks.
    across.Fill(back);
    down.Fill(kWhite);
    const CMangaEngine* document = Engine();
    const int32_t dpi = document ? document->GetDPI() : 0;
    if (dpi <= 0)
        return;
    const double z = m_info->Zoom();
    const DPoint origin = DocToScreen(0, 0);
    const double perCm = CmToPixel(1, dpi) * z;
    IRulerFigures* const figures = rulerFigures;
    const bool transformed = m_info->IsTransformed();

    // One ruler: length pixels long, millimetres n, the document origin at
    // o; tick(at, length, wide) and label(at, value, bold) draw.
    const auto ruler = [&](int32_t lengthMm, bool flip, double o, int32_t extent, auto tick, auto label) {
        // Despite its name, lengthMm receives DocWidth() or DocHeight() in pixels; the factor 10
        // turns the centimetre result into millimetres. At 300 dpi, 3000 pixels give n = 254.
        int64_t n = ClampedTrunc<int64_t>(PixelToCm(static_cast<double>(lengthMm) * 10, dpi), 0, 1 << 24);
        if (transformed)
            n = static_cast<int64_t>(static_cast<double>(n) * 1.5);
        // Labels come every centimetre, every 10 cm from a length of 100 cm, and every 100 cm from
        // 1000 cm.
        int64_t step = 10;
        if (n / 10 >= 100)
            step = 100;
        if (n / 10 >= 1000)
            step = 1000;
        // The first pass walks from the origin in the positive direction and the second in the
        // negative, each with its own spacing memory.
        for (int pass = 0; pass < 2; ++pass) {
            int64_t lastTick = -9999999, lastLabel = -9999999;
            for (int64_t d = 0; d <= n; ++d) {
                const int length = d % 10 == 0 ? 15 : d % 5 == 0 ? 10 : 5;
                double v = pass == 0 ? static_cast<double>(d) : -static_cast<double>(d);
                if (flip)
                    v = -v;
                const int32_t at = FloorPx(v * perCm * 0.1 + o);
                const bool wantLabel = d % step == 0 && (d == 0 || std::llabs(at - lastLabel) > 20);
                // Ticks closer than 5 pixels to the last one are dropped, except at label steps.
                // Below 50 pixels per centimetre only the long centimetre ticks survive the next
                // test.
                bool wantTick = std::llabs(at - lastTick) > 4 || d % step == 0;
                if (perCm < 50)
                    wantTick = wantTick && length == 15;
                if (d == 0)
                    wantTick = true;
                if (wantTick)
                    lastTick = at;
                if (wantLabel)
                    lastLabel = at;
                if (wantTick)
                    tick(at, length, d % (10 * step) == 0);
                // The 20 pixel allowance lets a figure that starts just outside the ruler show its
                // visible part. The figures test also protects the label functions, which use the
                // pointer unchecked.
                if (wantLabel && at >= -20 && at <= extent + 20 && figures)
                    label(at, static_cast<int32_t>(d / 10), d == 0);
            }
        }
    };

    across.PaintHLine(0, across.width - 1, kRulerSide - 1, ink, 255);
    across.PaintHLine(0, across.width - 1, kRulerSide - 2, ink, 255);
    // Only this ruler is flipped, since mirroring swaps left and right: positive values then run
    // leftwards from the origin.
    ruler(
        DocWidth(), mirrored, origin.x, across.width,
        [&](int32_t x, int length, bool wide) {
            across.PaintVLine(x, kRulerSide - 1 - length, kRulerSide - 1, ink, 255);
            if (wide)
                across.PaintVLine(x + 1, kRulerSide - 1 - length, kRulerSide - 1, ink, 255);
        },
        [&](int32_t x, int32_t value, bool bold) { figures->Draw(across, x + 4, 1, value, bold, ink); });
    across.PaintVLine(m_pointerX, 0, kRulerSide, mark, 128);

    down.PaintVLine(kRulerSide - 1, 0, down.height - 1, kBlack, 255);
    down.PaintVLine(kRulerSide - 2, 0, down.height - 1, kBlack, 255);
    ruler(
        DocHeight(), false, origin.y, down.height,
        [&](int32_t y, int length, bool wide) {
            down.PaintHLine(kRulerSide - 1 - length, kRulerSide - 1, y, kBlack, 255);
            if (wide)
                down.PaintHLine(kRulerSide - 1 - length, kRulerSide - 1, y + 1, kBlack, 255);
        },
        [&](int32_t y, int32_t value, bool bold) { figures->Draw(down, 1, y + 4, value, bold, kBlack); });
    down.PaintHLine(0, kRulerSide, m_pointerY, kRed, 128);
}

void CMangaView::DocToOverlay(double& x, double& y) const
{
    // PresentWindowBuffer rotates and mirrors the classic window buffer as a whole, so applying
    // the rotation here too would turn the handles twice.
    const DPoint p = IsDirectDisplay() ? DocToScreen(x, y) : m_info->DocToScreenUnrotated(x, y);
    x = p.x;
    y = p.y;
}

void CMangaView::DrawHandleLineOn(CImage32& target, double x0, double y0, double x1, double y1)
{
    DocToOverlay(x0, y0);
    DocToOverlay(x1, y1);
    DrawTwoToneLine(target, x0, y0, x1, y1, kBlack, kWhite, 128);
}

void CMangaView::DrawHandleMarkerOn(CImage32& target, double x, double y, bool inverted)
{
    DocToOverlay(x, y);
    const uint32_t outer = inverted ? kWhite : kBlack, inner = inverted ? kBlack : kWhite;
    // The size is in overlay pixels: at x = 100 the outer square covers 98 to 103 and the inner
    // one 99 to 102, leaving a one pixel border.
    target.FillRect(Trunc(x - 2), Trunc(y - 2), 6, 6, outer);
    target.FillRect(Trunc(x - 1), Trunc(y - 1), 4, 4, inner);
}

void CMangaView::DrawHandleLine(double x0, double y0, double x1, double y1)
{
    DrawHandleLineOn(*m_windowBuffer, x0, y0, x1, y1);
}

void CMangaView::DrawHandleMarker(double x, double y, bool inverted)
{
    DrawHandleMarkerOn(*m_windowBuffer, x, y, inverted);
}

void CMangaView::DrawTransformBox(CImage32& target)
{
    const TViewPreviewState& p = *m_preview;
    if (!p.transformPreview)
        return;
    const NRECT& r = p.sourceRect;
    const DPoint c = GetTransformCentre();
    CShape box;
    // The box is the source rectangle scaled about the transform centre and turned by the preview
    // angle.
    box.SetHandleRect(c.x, c.y, r.width * p.transformScaleX, r.height * p.transformScaleY, p.transformAngle);
    const size_t n = box.points.size();
    for (size_t i = 0; i < n; ++i) {
        const CVector2<double>& a = box.points[i];
        // The modulo joins the last corner back to the first. The markers follow in a separate
        // loop so that no edge crosses over them.
        const CVector2<double>& b = box.points[(i + 1) % n];
        DrawHandleLineOn(target, a.x, a.y, b.x, b.y);
    }
    for (const CVector2<double>& q : box.points)
        DrawHandleMarkerOn(target, q.x, q.y, false);
}

void CMangaView::DrawSelectedObjectHandles(CImage32& target, const CMangaLayer* layer)
{
    if (!layer)
        return;
    const auto& list = layer->vectors;
    // Without a valid current object nothing is drawn, even if some flags are set.
    if (!list.objects.InRange(list.objects.GetCurrentIndex()))
        return;
    // A selection of two or more objects is told apart by white-edged markers.
    const bool inverted = list.CountSelected() >= 2;
    for (int32_t i = 0; i < list.objects.GetCount(); ++i) {
        const bool* selected = list.flags.Get(i);
        if (selected && *selected)
            DrawObjectHandles(target, *list.objects.Get(i), inverted);
    }
}

void CMangaView::DrawObjectHandles(CImage32& target, const CMangaVector& object, bool inverted)
{
    // Points come from the object's cached outline, which is not rebuilt here; an empty cache
    // draws nothing.
    const PointList& points = object.outlineCache.points;
    if (points.empty())
        return;
    const TMangaVectorKind kind = object.prop.kind;
    // Boxes and frames show their points alone, as does a sharp polygon;
    // the other kinds join them in order, the closing edge left out.
    const bool lines = kind != TMangaVectorKind::Rect && kind != TMangaVectorKind::Frame
        && kind != TMangaVectorKind::FRect && !(kind == TMangaVectorKind::Poly && !object.prop.round);
    if (lines)
        for (size_t i = 0; i + 1 < points.size(); ++i)
            DrawHandleLineOn(target, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    for (const CVector2<double>& p : points)
        DrawHandleMarkerOn(target, p.x, p.y, inverted);
}

void CMangaView::DrawGradientHandles(CImage32& target, const CMangaVector* object)
{
    if (!object)
        return;
    const CFillerInfo* fill = object->filler.layers.Get(object->filler.layers.GetCurrentIndex());
    if (!fill || fill->type != CFillerInfo::kTypeGradient)
        return;
    const TFillerGradient& g = fill->gradient;
    // Works on copies, because DocToOverlay overwrites its arguments and the stored gradient must
    // stay in document coordinates.
    double x0 = g.x0, y0 = g.y0, x1 = g.x1, y1 = g.y1;
    DocToOverlay(x0, y0);
    DocToOverlay(x1, y1);
    DrawTwoToneLine(target, x0, y0, x1, y1, kBlack, kWhite, 255);
    const auto filled = [&target](double x, double y, uint32_t colour) {
        target.BlendFillRect(Trunc(x - 4), Trunc(y - 4), 8, 8, kBlack, 255);
        target.BlendFillRect(Trunc(x - 3), Trunc(y - 3), 6, 6, colour, 255);
    };
    filled(x0, y0, g.c0);
    // A gradient that fades the start colour out has no end colour to show.
    if (g.fill == 1) {
        target.DrawRectOutline(Trunc(x1 - 4), Trunc(y1 - 4), 8, 8, kWhite, 255);
        target.DrawRectOutline(Trunc(x1 - 3), Trunc(y1 - 3), 6, 6, kBlack, 255);
    } else {
        filled(x1, y1, g.c1);
    }
}

bool CMangaView::SetBrushCursorSize(int32_t diameter)
{
    // Accepts 2 to 511. Outside that the circle shrinks to one key-coloured pixel, whose width of
    // 1 matches no accepted diameter, so the next valid size is sure to rebuild it.
    if (diameter <= 1 || diameter >= kMaxBrushCursor) {
        brushCursorOn = false;
        brushCircle.Resize(1, 1);
        brushCircle.Fill(kBrushKey);
        return false;
    }
    brushCursorOn = true;
    if (brushCircle.width == diameter)
        return true;
    brushCursorRect.Clear();
    brushCircle.Resize(diameter, diameter);
    // DrawBrushCursor blits with kBrushKey as the transparent colour, so all but the rings lets
    // the picture through.
    brushCircle.Fill(kBrushKey);
    DrawBrushCircle(brushCircle, Trunc(diameter * 0.5), Trunc(diameter * 0.5), diameter * 0.5);
    return true;
}

void CMangaView::DrawBrushCircle(CImage32& image, int32_t cx, int32_t cy, double r)
{
    // About 1.5 points a pixel of circumference, capped for huge radii.
    const int32_t k = ClampedTrunc<int32_t>(r * 3 * std::numbers::pi, 0, 1 << 20);
    if (k == 0)
        return;
    const double step = 2 * std::numbers::pi / k;
    const auto ring = [&](double radius, uint32_t colour) {
        for (int32_t i = 0; i <= k; ++i)
            image.SetPixel(Trunc(std::cos(i * step) * radius + cx), Trunc(std::sin(i * step) * radius + cy), colour);
    };
    // The black ring goes last and wins wherever the two land on the same pixel. Both lie inside
    // r: a diameter of 10 has centre 5 and a black radius of 4, so it spans pixels 1 to 9 of the
    // image.
    ring(r - 2, kWhite);
    ring(r - 1, kBlack);
}

} // namespace kiln
