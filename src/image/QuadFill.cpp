/*
 * Turns a quad, whose corners pair a destination point with a source point, into row spans that
 * step through the source in 16.16 fixed point. QuadRows gives the rows to visit, BuildQuadEdges
 * joins the corners into a ring, and QuadRowSpan crosses that ring with one row through
 * IntersectQuadEdge. BuildTransformQuad makes such a quad from a source block, and the
 * DrawTransformed functions pass it to the destination's fill for the source's depth. The PutQuad
 * writers lay a single sample on the destination. All working data sits in the caller's lists, so
 * edges must be built again after the vertices change in number.
 */
#include "image/QuadFill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

// Moves every scan line a little down so one through a shared vertex
// meets each of its two edges at most once between them.
constexpr double kScanNudge = 0.00123456789;

// 16.16 of a source coordinate or step: a nearly flat quad gives steps far
// beyond the 32-bit range, which a plain cast would make undefined.
int64_t ToFixed(double v)
{
    // A step of 0.5 becomes 32768, while 40000.0 would need 2621440000 and is held at 2147483647.
    return ClampedTrunc<int32_t>(v * 65536.0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

} // namespace

void ClearQuadVertices(TQuadVertexList& list)
{
    // Resets the count alone; old corners stay in the array until AddQuadVertex overwrites them.
    list.count = 0;
}

bool AddQuadVertex(TQuadVertexList& list, double x, double y, double u, double v)
{
    if (list.count >= TQuadVertexList::kCapacity)
        return false;
    list.vertex[list.count++] = TQuadVertex { x, y, u, v };
    return true;
}

// i must lie in 0..count - 1, as it indexes the array directly.
void GetQuadVertexXY(const TQuadVertexList& list, int32_t i, double& x, double& y)
{
    x = list.vertex[i].x;
    y = list.vertex[i].y;
}

void ClearQuadEdges(TQuadEdgeList& list)
{
    list.count = 0;
}

bool AddQuadEdge(TQuadEdgeList& list, int32_t first, int32_t second)
{
    if (list.count >= TQuadEdgeList::kCapacity)
        return false;
    list.first[list.count] = first;
    list.second[list.count] = second;
    ++list.count;
    return true;
}

void GetQuadEdge(const TQuadEdgeList& list, int32_t i, int32_t& first, int32_t& second)
{
    first = list.first[i];
    second = list.second[i];
}

bool IntersectQuadEdge(
    const TQuadEdgeList& edges, const TQuadVertexList& vertices, int32_t i, double y, double& x, double& u, double& v)
{
    const TQuadVertex& a = vertices.vertex[edges.first[i]];
    const TQuadVertex& b = vertices.vertex[edges.second[i]];
    // A horizontal edge has no single crossing, and leaving here also keeps the divisor q.y - p.y
    // below from being zero.
    if (a.y == b.y)
        return false;
    const double c = y + kScanNudge;
    if (c < std::min(a.y, b.y) || c > std::max(a.y, b.y))
        return false;
    // On an exact hit the vertex's own values are taken, free of interpolation rounding.
    if (c == a.y || c == b.y) {
        const TQuadVertex& at = c == a.y ? a : b;
        x = at.x;
        u = at.u;
        v = at.v;
        return true;
    }
    // Interpolates from the upper end down, so the result does not depend on the direction in
    // which the edge is stored. With p.y = 10, q.y = 20 and c = 12.5, t is 0.25.
    const TQuadVertex& p = a.y < b.y ? a : b;
    const TQuadVertex& q = a.y < b.y ? b : a;
    const double t = (c - p.y) / (q.y - p.y);
    x = p.x + (q.x - p.x) * t;
    u = p.u + (q.u - p.u) * t;
    v = p.v + (q.v - p.v) * t;
    return true;
}

void BuildTransformQuad(TQuadVertexList& list, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, double sx, double sy, double sw, double sh)
{
    const double hw = sw * 0.5, hh = sh * 0.5;
    // The corners go round the block: top left, top right, bottom right, bottom left.
    // BuildQuadEdges joins neighbours in this order, so swapping two would make the outline cross
    // itself, and texU and texV must keep the same order.
    const double cornerX[4] = { -hw, hw, hw, -hw };
    const double cornerY[4] = { -hh, -hh, hh, hh };
    const double texU[4] = { sx, sx + sw, sx + sw, sx };
    const double texV[4] = { sy, sy, sy + sh, sy + sh };
    const double c = std::cos(angle), s = std::sin(angle);
    ClearQuadVertices(list);
    for (int k = 0; k < 4; ++k) {
        // Scaling comes before the turn, so it acts along the source's own axes. As y grows
        // downwards, a quarter turn takes the corner offset (10, 0) to (0, 10), below the centre.
        const double x = cornerX[k] * scaleX, y = cornerY[k] * scaleY;
        AddQuadVertex(list, x * c - y * s + centreX, x * s + y * c + centreY, texU[k], texV[k]);
    }
}

bool QuadRows(const TQuadVertexList& list, int32_t height, int32_t& first, int32_t& last)
{
    if (list.count < 3)
        return false;
    double top = list.vertex[0].y, bottom = top;
    for (int32_t i = 1; i < list.count; ++i) {
        top = std::min(top, list.vertex[i].y);
        bottom = std::max(bottom, list.vertex[i].y);
    }
    // A height of 0 still gives the limit 0, which keeps the lower bound of the clamps from
    // exceeding the upper. A quad wholly above or below the image yields the nearest border row,
    // which QuadRowSpan then finds empty.
    const int32_t limit = std::max(height - 1, 0);
    first = std::clamp(ClampedTrunc<int32_t>(top, 0, limit), 0, limit);
    last = std::clamp(ClampedTrunc<int32_t>(bottom, 0, limit), 0, limit);
    return true;
}

void BuildQuadEdges(const TQuadVertexList& list, TQuadEdgeList& edges)
{
    ClearQuadEdges(edges);
    // The modulo closes the ring: with four vertices the last edge runs from 3 to 0.
    for (int32_t i = 0; i < list.count; ++i)
        AddQuadEdge(edges, i, (i + 1) % list.count);
}

bool QuadRowSpan(
    const TQuadVertexList& list, const TQuadEdgeList& edges, int32_t y, int32_t width, bool smooth, TQuadSpan& span)
{
    double x[2], u[2], v[2];
    int found = 0;
    // The search ends at the second crossing, so the row is taken as one span, which fits a convex
    // quad. A missed edge leaves found as it is, and the next edge uses the same slot.
    for (int32_t i = 0; i < edges.count && found < 2; ++i) {
        if (IntersectQuadEdge(edges, list, i, y + 0.5, x[found], u[found], v[found]))
            ++found;
    }
    // Equal x would make the step divisions below divide by zero.
    if (found < 2 || x[0] == x[1])
        return false;
    const int l = x[0] < x[1] ? 0 : 1, r = 1 - l;
    double xl = x[l], ul = u[l], vl = v[l];
    double xr = x[r];
    // Source steps per destination column: u going from 0 to 40 between x = 10 and x = 30 gives du
    // = 2.
    const double du = (u[r] - ul) / (xr - xl), dv = (v[r] - vl) / (xr - xl);
    // Cutting the span at column 0 must move the source along with it: from xl = -3 with du = 2, u
    // gains 6.
    if (xl < 0) {
        ul += -xl * du;
        vl += -xl * dv;
        xl = 0;
    }
    xr = std::min(xr, static_cast<double>(width));
    // Moves the source position from the crossing to the centre of the first pixel. For xl =
    // 10.25, f is 0.25 and a quarter step is added, reaching 10.5.
    const double f = xl - std::trunc(xl);
    ul += (0.5 - f) * du;
    vl += (0.5 - f) * dv;
    span.u = ToFixed(ul);
    span.v = ToFixed(vl);
    span.du = ToFixed(du);
    span.dv = ToFixed(dv);
    // 0x8000 is half a pixel in 16.16. Bilinear weights count from pixel centres, so 3.5, the
    // centre of source pixel 3, becomes 3.0 with no share of its neighbour.
    if (smooth) {
        span.u -= 0x8000;
        span.v -= 0x8000;
    }
    // Both ends are truncated and x1 is exclusive: 10.25 to 13.75 covers columns 10 to 12. A span
    // wholly left or right of the image ends with x1 <= x0 and is reported as empty.
    span.x0 = ClampedTrunc<int32_t>(xl, 0, width);
    span.x1 = ClampedTrunc<int32_t>(xr, -1, width);
    return span.x1 > span.x0;
}

void PutQuadPixel32(CImage32& image, int32_t x, int32_t y, uint32_t sample, const TQuadDrawInfo& info)
{
    image.PaintPixel(x, y, sample, info.opacity);
}

void PutQuadPixel8(CImage32& image, int32_t x, int32_t y, uint8_t sample, const TQuadDrawInfo& info)
{
    // The sample replaces the colour's top byte as alpha: sample 0x80 with colour 0xff112233
    // paints 0x80112233.
    image.PaintPixel(x, y, static_cast<uint32_t>(sample) << 24 | (info.colour & 0x00ffffffu), info.opacity);
}

void PutQuadPixel1(CImage32& image, int32_t x, int32_t y, uint8_t sample, const TQuadDrawInfo& info)
{
    image.PaintPixel(x, y, (sample ? 0xff000000u : 0u) | (info.colour & 0x00ffffffu), info.opacity);
}

void PutQuadTilePixel32(CImageTile32& image, int32_t x, int32_t y, uint32_t sample, const TQuadDrawInfo& info)
{
    image.BlendPixel(x, y, sample, info.opacity);
}

void PutQuadTilePixel8(CImageTile8& image, int32_t x, int32_t y, uint8_t sample, const TQuadDrawInfo&)
{
    // The draw info is not read, so neither its colour nor its opacity affects an 8-bit
    // destination.
    image.MixPixel(x, y, sample, 255);
}

void PutQuadTilePixel1(CImageTile1& image, int32_t x, int32_t y, uint8_t sample, const TQuadDrawInfo&)
{
    // A zero sample leaves the bit as it was, so drawing can add set pixels but not clear them.
    if (sample)
        image.SetPixel(x, y, 1);
}

bool DrawTransformedImage32(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile32& source, const TQuadDrawInfo& info)
{
    return DrawTransformedRect32(
        destination, centreX, centreY, angle, scaleX, scaleY, source, 0, 0, source.Width(), source.Height(), info);
}

bool DrawTransformedImage8(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile8& source, const TQuadDrawInfo& info)
{
    return DrawTransformedRect8(
        destination, centreX, centreY, angle, scaleX, scaleY, source, 0, 0, source.Width(), source.Height(), info);
}

bool DrawTransformedImage1(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile1& source, const TQuadDrawInfo& info)
{
    return DrawTransformedRect1(
        destination, centreX, centreY, angle, scaleX, scaleY, source, 0, 0, source.Width(), source.Height(), info);
}

bool DrawTransformedRect32(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile32& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TQuadDrawInfo& info)
{
    TQuadVertexList quad;
    BuildTransformQuad(quad, centreX, centreY, angle, scaleX, scaleY, sx, sy, sw, sh);
    return destination.FillQuadFromTile32(source, quad, info);
}

bool DrawTransformedRect8(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile8& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const TQuadDrawInfo& info)
{
    TQuadVertexList quad;
    BuildTransformQuad(quad, centreX, centreY, angle, scaleX, scaleY, sx, sy, sw, sh);
    return destination.FillQuadFromTile8(source, quad, info);
}

bool DrawTransformedRect1(CImage32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile1& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const TQuadDrawInfo& info)
{
    TQuadVertexList quad;
    BuildTransformQuad(quad, centreX, centreY, angle, scaleX, scaleY, sx, sy, sw, sh);
    return destination.FillQuadFromTile1(source, quad, info);
}

} // namespace kiln
