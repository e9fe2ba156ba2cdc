// The bs_ functions that build the polygon and the Bezier path a later
// bs_fill draws. Both are capped (ScriptArgs.h): they live outside the Lua
// allocator and last across dabs.
#include "script/ScriptArgs.h"

#include "geometry/PointList.h"
#include "util/DRECT.h"

namespace kiln {

namespace {

// Pushes x, y, width and height. An empty box gives 0, 0, -1, -1, so the script gets four numbers
// either way and can tell "nothing there" by the negative size.
int PushRegion(lua_State* L, const DRECT& r)
{
    if (r.IsEmpty()) {
        PushNumbers(L, 0.0, 0.0);
        return 2 + PushNumbers(L, -1.0, -1.0);
    }
    PushNumbers(L, r.x, r.y);
    return 2 + PushNumbers(L, r.width, r.height);
}

// Asked before each call that appends to the path (m, c, v, y, l). At the cap the append is
// dropped silently and the segments already there stay usable.
bool PathFull(const CMangaBrush& b)
{
    return b.path.GetSegmentCount() >= kScriptPathSegmentCap;
}

} // namespace

// Adds one vertex. With 65536 points already held the new one is dropped without an error, and a
// failed allocation is swallowed in the same way, so the script cannot tell either from success.
int bs_polygon(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b || b->polygon.size() >= kScriptPolygonCap)
        return 0;
    const TScriptArgs a(L, 2);
    try {
        b->polygon.emplace_back(a.Number(0), a.Number(1));
    } catch (...) {
    }
    return 0;
}

int bs_polygon_move(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 2);
    const double dx = a.Number(0);
    const double dy = a.Number(1);
    for (CVector2<double>& p : b->polygon) {
        p.x += dx;
        p.y += dy;
    }
    return 0;
}

// Shifts the points so that the centre VertexCentroid reports lands on the origin. When it reports
// none, the polygon stays as it is. Rotating or scaling about the shape's own centre needs this
// call first.
int bs_polygon_move_center(lua_State*)
{
    CMangaBrush* b = CurrentScriptBrush;
    double cx = 0.0, cy = 0.0;
    if (!b || !VertexCentroid(b->polygon, cx, cy))
        return 0;
    for (CVector2<double>& p : b->polygon) {
        p.x -= cx;
        p.y -= cy;
    }
    return 0;
}

int bs_polygon_rotate(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 1);
    RotatePoints(b->polygon, a.Number(0));
    return 0;
}

// Scales about the origin, so a shape that lies off it moves as well: factors 2 and 0.5 take (10,
// 4) to (20, 2). A missing factor reads 0 and flattens that axis.
int bs_polygon_mul(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 2);
    const double sx = a.Number(0);
    const double sy = a.Number(1);
    for (CVector2<double>& p : b->polygon) {
        p.x *= sx;
        p.y *= sy;
    }
    return 0;
}

// Grows a fresh box by each vertex; with no vertices the box is still in its starting state when
// PushRegion tests it.
int bs_polygon_region(lua_State* L)
{
    const CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    DRECT r;
    for (const CVector2<double>& p : b->polygon)
        r.AddPoint(p.x, p.y);
    return PushRegion(L, r);
}

int bs_polygon_clear(lua_State*)
{
    if (CurrentScriptBrush)
        CurrentScriptBrush->polygon.clear();
    return 0;
}

// Clears before setting the point, so segments from an unfinished path do not carry over into the
// new one.
int bs_bezier_begin(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 2);
    b->path.Clear();
    b->path.SetCurrentPoint(a.Number(0), a.Number(1));
    return 0;
}

int bs_bezier_m(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b || PathFull(*b))
        return 0;
    const TScriptArgs a(L, 2);
    try {
        b->path.MoveTo(a.Number(0), a.Number(1));
    } catch (...) {
    }
    return 0;
}

// Arguments are three x, y pairs in the order CurveTo takes them. As in the other appending calls,
// an exception ends here and the script carries on with the path it has.
int bs_bezier_c(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b || PathFull(*b))
        return 0;
    const TScriptArgs a(L, 6);
    try {
        b->path.CurveTo(a.Number(0), a.Number(1), a.Number(2), a.Number(3), a.Number(4), a.Number(5));
    } catch (...) {
    }
    return 0;
}

int bs_bezier_v(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b || PathFull(*b))
        return 0;
    const TScriptArgs a(L, 4);
    try {
        b->path.CurveToV(a.Number(0), a.Number(1), a.Number(2), a.Number(3));
    } catch (...) {
    }
    return 0;
}

int bs_bezier_y(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b || PathFull(*b))
        return 0;
    const TScriptArgs a(L, 4);
    try {
        b->path.CurveToY(a.Number(0), a.Number(1), a.Number(2), a.Number(3));
    } catch (...) {
    }
    return 0;
}

int bs_bezier_l(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b || PathFull(*b))
        return 0;
    const TScriptArgs a(L, 2);
    try {
        b->path.LineTo(a.Number(0), a.Number(1));
    } catch (...) {
    }
    return 0;
}

int bs_bezier_move(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 2);
    b->path.Offset(a.Number(0), a.Number(1));
    return 0;
}

// The path's counterpart of bs_polygon_move_center, with the centre worked out by the path itself.
int bs_bezier_move_center(lua_State*)
{
    if (CurrentScriptBrush)
        CurrentScriptBrush->path.MoveCenterToOrigin();
    return 0;
}

int bs_bezier_rotate(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 1);
    b->path.Rotate(a.Number(0));
    return 0;
}

int bs_bezier_mul(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 2);
    b->path.Scale(a.Number(0), a.Number(1));
    return 0;
}

// Boxes the end points and control points rather than the curve. A Bezier curve stays inside the
// hull of those four points, so the box holds it but can be larger: with y values 0, 4, 4, 0 the
// curve peaks at 3 while the box reaches 4.
int bs_bezier_region(lua_State* L)
{
    const CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    DRECT r;
    const CBezierPath& path = b->path;
    for (int i = 0; i < path.GetSegmentCount(); ++i) {
        // The x and y parts of a segment are separate curves that share the index i.
        const CBezier& x = *path.GetSegmentX(i);
        const CBezier& y = *path.GetSegmentY(i);
        r.AddPoint(x.p0, y.p0);
        r.AddPoint(x.c1, y.c1);
        r.AddPoint(x.c2, y.c2);
        r.AddPoint(x.p3, y.p3);
    }
    return PushRegion(L, r);
}

int bs_bezier_clear(lua_State*)
{
    if (CurrentScriptBrush)
        CurrentScriptBrush->path.Clear();
    return 0;
}

} // namespace kiln
