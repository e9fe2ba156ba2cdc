// The bs_ functions that fill shapes: rectangles, ellipses, and the polygon
// and Bezier path the script has built.
#include "script/ScriptArgs.h"

#include "script/ScriptSandbox.h"

#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "image/CImageTile.h"

#include <algorithm>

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

// A long path with long segments could flatten into billions of points:
// such a path is not filled.
bool PathFits(CBezierPath& path)
{
    if (path.GetSegmentCount() < 1)
        return false;
    path.SetPrecision(1);
    return FlattenedPointCount(path) <= kScriptFlattenCap;
}

void FillPath(CMangaBrush& b, uint32_t colour, uint8_t alpha)
{
    CBezierPath& path = b.path;
    if (!PathFits(path))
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

int32_t TargetHeight(const CMangaBrush& b)
{
    return b.target32.layer ? b.target32.layer->Height()
        : b.target8.layer   ? b.target8.layer->Height()
        : b.target1.layer   ? b.target1.layer->Height()
                            : 0;
}

// Edges times the rows of the target between top and bottom: what a fill
// visits.
int64_t EdgeRows(size_t edges, double top, double bottom, int32_t height)
{
    if (!(top <= bottom))
        return 0;
    const double rows = std::clamp(bottom, 0.0, double(height)) - std::clamp(top, 0.0, double(height)) + 1.0;
    return static_cast<int64_t>(edges) * static_cast<int64_t>(rows);
}

// What bs_fill is about to cost, in the budget's units: the fill visits
// every edge on every row it spans, in C between two instructions, so one
// call with a long polygon over a tall layer could run for many seconds.
// A unit is about as long as an instruction takes.
int64_t FillCost(CMangaBrush& b)
{
    const int32_t height = TargetHeight(b);
    if (height <= 0)
        return 0;
    int64_t cost = 0;
    if (!b.polygon.empty()) {
        const auto [low, high] = std::minmax_element(
            b.polygon.begin(), b.polygon.end(), [](const auto& p, const auto& q) { return p.y < q.y; });
        cost += EdgeRows(b.polygon.size(), low->y, high->y, height);
    }
    if (PathFits(b.path)) {
        double top = 0.0, bottom = -1.0;
        for (int i = 0; i < b.path.GetSegmentCount(); ++i) {
            const CBezier& y = *b.path.GetSegmentY(i);
            const auto [low, high] = std::minmax({ y.p0, y.c1, y.c2, y.p3 });
            top = i == 0 ? low : std::min(top, low);
            bottom = i == 0 ? high : std::max(bottom, high);
        }
        cost += EdgeRows(FlattenedPointCount(b.path), top, bottom, height);
    }
    return cost;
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
    // A fill the call cannot pay for is dropped as a finished one would be,
    // so that the next call starts from empty shapes, and stops the call.
    const int64_t cost = FillCost(*b);
    if (!ScriptBudgetCovers(L, cost)) {
        b->polygon.clear();
        b->path.Clear();
    }
    ChargeScriptBudget(L, cost);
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
