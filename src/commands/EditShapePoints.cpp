#include "commands/EditShape.h"

#include "commands/CShapeCommand.h"
#include "engine/CMangaVector.h"
#include "engine/EngineBusy.h"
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

// The caller's points, which the caller's list no longer holds; empty when
// they are fewer than `least` or one is not a finite number.
PointList TakePoints(PointList& points, size_t least)
{
    PointList taken;
    taken.swap(points);
    if (taken.size() < least)
        return {};
    for (const CVector2<double>& p : taken) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {};
    }
    return taken;
}

// A last click on the first point closes the outline; the outline closes
// itself.
void DropClosingPoint(PointList& points)
{
    if (points.front().x == points.back().x && points.front().y == points.back().y)
        points.pop_back();
}

} // namespace

void EditShapePolygon(CMangaEvent& event, PointList& points, uint32_t colour, uint8_t opacity)
{
    if (IsEngineBusy())
        return;
    PointList outline = TakePoints(points, 3);
    if (outline.empty())
        return;
    DropClosingPoint(outline);
    CShapeCommand command(event);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        CMangaVector* object = command.AddObject("Add (Polygon)", kPolygonName);
        if (!object)
            return;
        object->SetPolygon(outline, command.round, command.roundRate);
        command.SetCommonProperties(*object, colour, opacity);
        object->prop.oddEven = command.oddEven;
        command.RefreshObject(*object);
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

void EditShapeLine(CMangaEvent& event, PointList& points, uint32_t colour, uint8_t opacity)
{
    if (IsEngineBusy())
        return;
    const PointList line = TakePoints(points, 2);
    if (line.empty())
        return;
    CShapeCommand command(event);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        CMangaVector* object = command.AddObject("Add (Line)", kLineName);
        if (!object)
            return;
        object->SetPolyline(line, command.round, command.roundRate, command.lineWidth);
        command.SetCommonProperties(*object, colour, opacity);
        command.RefreshObject(*object);
        return;
    }
    // The outline overlaps itself at the joins; the non-zero rule fills
    // each overlap once, so a join is no darker than its segments. The
    // raster line keeps straight segments even with round corners on.
    CShape outline;
    outline.SetPolylineOutline(line, command.lineWidth);
    command.FillNonZero(outline.points, opacity);
    command.Paint(colour, "Fill (Line)");
}

void EditShapeFrame(CMangaEvent& event, PointList& points, uint32_t colour, uint8_t opacity)
{
    if (IsEngineBusy())
        return;
    PointList outline = TakePoints(points, 3);
    if (outline.empty())
        return;
    DropClosingPoint(outline);
    CShapeCommand command(event);
    if (!command)
        return;
    if (command.OnVectorLayer()) {
        CMangaVector* object = command.AddObject("Add (Frame)", kFrameName);
        if (!object)
            return;
        object->SetFrame(outline, command.lineWidth);
        command.SetCommonProperties(*object, colour, opacity);
        command.RefreshObject(*object);
        return;
    }
    CShape2 ring;
    ring.SetFrameOutline(outline, command.lineWidth, true);
    command.FillEvenOdd(ring.contours, opacity);
    command.Paint(colour, "Fill (Frame)");
}

} // namespace kiln
