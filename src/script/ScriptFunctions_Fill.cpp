// The bs_ functions that fill shapes: rectangles, ellipses, and the polygon
// and Bezier path the script has built.
#include "script/ScriptArgs.h"

#include "geometry/CShape.h"
#include "geometry/CShape2.h"

namespace kiln {

namespace {

// The points the path flattens into at its current precision.
size_t FlattenedPointCount(const CBezierPath& path)
{
    size_t n = 0;
    for (int i = 0; i < path.GetSegmentCount(); ++i)
        n += static_cast<size_t>(path.GetFlattenSteps(i)) + 1;
    return n;
}

void FillPath(CMangaBrush& b, uint32_t colour, uint8_t alpha)
{
    CBezierPath& path = b.path;
    if (path.GetSegmentCount() < 1)
        return;
    path.SetPrecision(1);
    // A long path with long segments could flatten into billions of points.
    if (FlattenedPointCount(path) > kScriptFlattenCap)
        return;
    if (path.HasSubpaths()) {
        CShape2 shape;
        path.FlattenContours(shape);
        b.FillContours(shape.contours, colour, alpha);
    } else {
        PointList points;
        path.Flatten(points);
        b.FillPolygon(points, colour, alpha);
    }
}

} // namespace

int bs_rect(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 8);
    try {
        b->FillRect(a.Integer(0), a.Integer(1), a.Integer(2), a.Integer(3), a.Colour(4), a.Byte(7));
    } catch (...) {
    }
    return 0;
}

int bs_ellipse(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 9);
    const double w = a.Number(2);
    const double h = a.Number(3);
    const uint32_t colour = a.Colour(5);
    const uint8_t alpha = a.Byte(8);
    try {
        // Small circles are round dabs, with the dab's finer edge.
        if (w == h && w < 200.0) {
            b->StampRoundDab(a.Number(0), a.Number(1), w / 2.0, colour, alpha, true, 1.0);
        } else {
            CShape shape;
            shape.SetEllipse(a.Number(0), a.Number(1), w, h, a.Number(4));
            b->FillPolygon(shape.points, colour, alpha);
        }
    } catch (...) {
    }
    return 0;
}

int bs_fill(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 4);
    const uint32_t colour = a.Colour(0);
    const uint8_t alpha = a.Byte(3);
    try {
        if (!b->polygon.empty())
            b->FillPolygon(b->polygon, colour, alpha);
    } catch (...) {
    }
    b->polygon.clear();
    try {
        FillPath(*b, colour, alpha);
    } catch (...) {
    }
    b->path.Clear();
    return 0;
}

} // namespace kiln
