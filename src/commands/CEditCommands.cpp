#include "commands/CEditCommands.h"

#include "commands/EditBrushStraight.h"
#include "commands/EditGradation.h"
#include "commands/EditMove.h"
#include "commands/EditSelect.h"
#include "commands/EditSelectAuto.h"
#include "commands/EditSelectMove.h"
#include "commands/EditSelectRange.h"
#include "commands/EditSelectShape.h"
#include "commands/EditSelectVectorsInRect.h"
#include "commands/EditShape.h"
#include "commands/EditShapeBucket.h"
#include "geometry/CShape.h"
#include "input/CMangaControl.h"
#include "input/CMangaEvent.h"
#include "platform/Cursor.h"
#include "util/Progress.h"

namespace kiln {

namespace {

TSelectMode CombineMode(int mode)
{
    return mode == 1 ? TSelectMode::Add : mode == 2 ? TSelectMode::Subtract : TSelectMode::New;
}

} // namespace

void CEditCommands::BrushStraight(CMangaEvent& event, double x0, double y0, double x1, double y1)
{
    EditBrushStraight(event, x0, y0, x1, y1);
}

void CEditCommands::ShapeBucket(CMangaEvent& event, int32_t x, int32_t y, uint32_t colour)
{
    if (event.control)
        EditShapeBucket(event, x, y, colour, event.control->bucketExtend, GetProgressCallback());
}

void CEditCommands::SelectAuto(CMangaEvent& event, int32_t x, int32_t y, int mode)
{
    const int32_t widening = event.control ? event.control->wandExtend : 0;
    EditSelectAuto(event, x, y, CombineMode(mode), widening, GetProgressCallback());
}

void CEditCommands::MarkColorRange(CMangaEvent& event, int32_t x, int32_t y)
{
    BeginProgress(true);
    EditMarkColorRange(event, x, y, GetProgressCallback());
    EndProgress();
}

void CEditCommands::ShapeBox(
    CMangaEvent& event, TBoxShape shape, const TShapeBox& box, uint32_t colour, uint8_t opacity)
{
    auto* const command = shape == TBoxShape::Rect ? &EditShapeRect
        : shape == TBoxShape::RectFrame            ? &EditShapeRectFrame
                                                   : &EditShapeEllipse;
    command(event, box.x, box.y, box.w, box.h, box.sw, box.sh, colour, opacity);
}

void CEditCommands::ShapePoints(
    CMangaEvent& event, TPointShape shape, std::vector<CVector2<double>>& points, uint32_t colour, uint8_t opacity)
{
    auto* const command = shape == TPointShape::Polygon ? &EditShapePolygon
        : shape == TPointShape::Line                    ? &EditShapeLine
                                                        : &EditShapeFrame;
    command(event, points, colour, opacity);
}

void CEditCommands::SelectBox(CMangaEvent& event, bool ellipse, const TShapeBox& box, int mode)
{
    (ellipse ? &EditSelectEllipse : &EditSelectRect)(
        event, box.x, box.y, box.w, box.h, box.sw, box.sh, CombineMode(mode));
}

void CEditCommands::SelectPolygon(CMangaEvent& event, std::vector<CVector2<double>>& points, int mode)
{
    CShape shape;
    shape.points.swap(points);
    EditSelectPolygon(event, shape, CombineMode(mode));
    // A busy refusal leaves the points for the caller.
    points.swap(shape.points);
}

void CEditCommands::SelectClear(CMangaEvent& event)
{
    EditSelectClear(event);
}

void CEditCommands::SelectMove(CMangaEvent& event, int32_t dx, int32_t dy)
{
    EditSelectMove(event, dx, dy);
}

void CEditCommands::AddBrushStroke(
    CMangaEvent& event, std::vector<CStrokePoint>& points, uint32_t colour, uint8_t opacity)
{
    EditAddBrushStroke(event, points, colour, opacity);
}

void CEditCommands::SelectVectorsInRect(CMangaEvent& event, int32_t x, int32_t y, int32_t w, int32_t h, int mode)
{
    EditSelectVectorsInRect(event, x, y, w, h, mode);
}

void CEditCommands::Gradation(CMangaEvent& event, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    EditGradation(event, x0, y0, x1, y1, GetProgressCallback());
}

RefreshFlags CEditCommands::MoveAndResetOffsets(CMangaEvent& event, bool snap)
{
    const WaitCursorScope wait;
    return EditMoveAndResetOffsets(event, snap);
}

RefreshFlags CEditCommands::MoveSelected(CMangaEvent& event)
{
    const WaitCursorScope wait;
    return EditMoveSelected(event);
}

RefreshFlags CEditCommands::RotateLayer(CMangaEvent& event, double cx, double cy)
{
    const WaitCursorScope wait;
    return EditRotateLayer(event, cx, cy);
}

} // namespace kiln
