#include "commands/EditShape.h"

#include "commands/CShapeCommand.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "geometry/CBezierPath.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/PointList.h"

#include <cmath>
#include <cstddef>
#include <utility>

// The polygon, line and polygonal frame: shapes given by the points the
// user clicked in.

namespace kiln {

namespace {

constexpr int kPolygonName = 36; // "多边形"
constexpr int kLineName = 37; // "折线"
constexpr int kFrameName = 41; // "画格"

// The points a command works on, taken from the caller's list, which is
// then empty; while the engine is busy the list is kept and none are
// taken. None either when they are fewer than `least` or one is not a
// finite number. On a closed outline a last click on the first point only
// closed it, as the outline closes itself: that point is dropped.
PointList TakePoints(const TEditContext& context, PointList& points, size_t least, bool closed)
{
    if (const CMangaEngine* document = context.Engine(); document && IsEngineBusy(document->system))
        return {};
    PointList taken;
    taken.swap(points);
    if (taken.size() < least)
        return {};
    for (const CVector2<double>& p : taken) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {};
    }
    if (closed && taken.front().x == taken.back().x && taken.front().y == taken.back().y)
        taken.pop_back();
    return taken;
}

} // namespace

void EditShapePolygon(TEditContext& context, PointList& points, uint32_t colour, uint8_t opacity)
{
    PointList outline = TakePoints(context, points, 3, true);
    if (outline.empty())
        return;
    CShapeCommand command(context);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        command.AddObject("Add (Polygon)", kPolygonName, colour, opacity, [&](CMangaVector& object) {
            object.SetPolygon(outline, command.round, command.roundRate);
            object.prop.oddEven = command.oddEven;
        });
        return;
    }
    if (command.round) {
        CBezierPath curve;
        curve.SetSmoothClosed(outline, command.roundRate);
        outline.clear();
        curve.Flatten(outline);
    }
    if (command.oddEven)
        command.FillEvenOdd(std::move(outline), opacity);
    else
        command.FillNonZero(outline, opacity);
    command.Paint(colour, "Fill (Polygon)");
}

void EditShapeLine(TEditContext& context, PointList& points, uint32_t colour, uint8_t opacity)
{
    const PointList line = TakePoints(context, points, 2, false);
    if (line.empty())
        return;
    CShapeCommand command(context);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        command.AddObject("Add (Line)", kLineName, colour, opacity, [&](CMangaVector& object) {
            object.SetPolyline(line, command.round, command.roundRate, command.lineWidth);
        });
        return;
    }
    // The outline overlaps itself where the line crosses itself; the
    // non-zero rule fills each overlap once, so no part of the line is
    // darker or emptier than the rest. The raster line keeps straight
    // segments even with round corners on.
    CShape outline;
    outline.SetPolylineOutline(line, command.lineWidth);
    command.FillNonZero(outline.points, opacity);
    command.Paint(colour, "Fill (Line)");
}

void EditShapeFrame(TEditContext& context, PointList& points, uint32_t colour, uint8_t opacity)
{
    const PointList outline = TakePoints(context, points, 3, true);
    if (outline.empty())
        return;
    CShapeCommand command(context);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        command.AddObject("Add (Frame)", kFrameName, colour, opacity,
            [&](CMangaVector& object) { object.SetFrame(outline, command.lineWidth); });
        return;
    }
    CShape2 ring;
    ring.SetFrameOutline(outline, command.lineWidth, true);
    command.FillEvenOdd(ring.contours, opacity);
    command.Paint(colour, "Fill (Frame)");
}

} // namespace kiln
