/*
 * Forwards each command of the input handler to its free Edit function and adds what that function
 * needs from the application: the tool state's widening, the progress callback, the wait cursor or
 * a decoded selection mode. The object has no state of its own, so everything an edit works on
 * comes through the context and the arguments. Only MarkColorRange opens a progress bracket here;
 * the other commands that report progress just pass the callback on.
 */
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
#include "commands/TEditContext.h"
#include "geometry/CShape.h"
#include "platform/Cursor.h"
#include "toolstate/CMangaControl.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// 1 adds and 2 subtracts; 0 and every other value start a new selection, so an unknown mode is not
// refused.
TSelectMode CombineMode(int mode)
{
    return mode == 1 ? TSelectMode::Add : mode == 2 ? TSelectMode::Subtract : TSelectMode::New;
}

} // namespace

void CEditCommands::BrushStraight(TEditContext& context, double x0, double y0, double x1, double y1)
{
    EditBrushStraight(context, x0, y0, x1, y1);
}

void CEditCommands::ShapeBucket(TEditContext& context, int32_t x, int32_t y, uint32_t colour)
{
    // The widening has no fallback here: without a tool state the command does nothing, where
    // SelectAuto goes on with 0.
    if (context.control)
        EditShapeBucket(context, x, y, colour, context.control->bucketExtend, GetProgressCallback());
}

void CEditCommands::SelectAuto(TEditContext& context, int32_t x, int32_t y, int mode)
{
    const int32_t widening = context.control ? context.control->wandExtend : 0;
    EditSelectAuto(context, x, y, CombineMode(mode), widening, GetProgressCallback());
}

void CEditCommands::MarkColorRange(TEditContext& context, int32_t x, int32_t y)
{
    // The bracket is open before the callback is fetched and closes only once the scan has
    // returned, so keep any early return out from between the two calls.
    BeginProgress(true);
    EditMarkColorRange(context, x, y, GetProgressCallback());
    EndProgress();
}

void CEditCommands::ShapeBox(
    TEditContext& context, TBoxShape shape, const TShapeBox& box, uint32_t colour, uint8_t opacity)
{
    // The three functions share one signature, so the choice is made once and the arguments are
    // written once. The last branch takes whatever is neither Rect nor RectFrame: a new TBoxShape
    // value would draw an ellipse until it gets a branch.
    auto* const command = shape == TBoxShape::Rect ? &EditShapeRect
        : shape == TBoxShape::RectFrame            ? &EditShapeRectFrame
                                                   : &EditShapeEllipse;
    command(context, box.x, box.y, box.w, box.h, box.sw, box.sh, colour, opacity);
}

void CEditCommands::ShapePoints(
    TEditContext& context, TPointShape shape, std::vector<CVector2<double>>& points, uint32_t colour, uint8_t opacity)
{
    // As in ShapeBox, the last branch is the catch-all: any shape but Polygon and Line goes to
    // EditShapeFrame.
    auto* const command = shape == TPointShape::Polygon ? &EditShapePolygon
        : shape == TPointShape::Line                    ? &EditShapeLine
                                                        : &EditShapeFrame;
    command(context, points, colour, opacity);
}

void CEditCommands::SelectBox(TEditContext& context, bool ellipse, const TShapeBox& box, int mode)
{
    (ellipse ? &EditSelectEllipse : &EditSelectRect)(
        context, box.x, box.y, box.w, box.h, box.sw, box.sh, CombineMode(mode));
}

void CEditCommands::SelectPolygon(TEditContext& context, std::vector<CVector2<double>>& points, int mode)
{
    CShape shape;
    // Swapping avoids copying the points, but the caller's vector is empty while the edit runs.
    // Afterwards it receives whatever shape.points then holds.
    shape.points.swap(points);
    EditSelectPolygon(context, shape, CombineMode(mode));
    // A busy refusal leaves the points for the caller.
    points.swap(shape.points);
}

void CEditCommands::SelectClear(TEditContext& context)
{
    EditSelectClear(context);
}

void CEditCommands::SelectMove(TEditContext& context, int32_t dx, int32_t dy)
{
    EditSelectMove(context, dx, dy);
}

void CEditCommands::AddBrushStroke(
    TEditContext& context, std::vector<CStrokePoint>& points, uint32_t colour, uint8_t opacity)
{
    EditAddBrushStroke(context, points, colour, opacity);
}

void CEditCommands::SelectVectorsInRect(TEditContext& context, int32_t x, int32_t y, int32_t w, int32_t h, int mode)
{
    // The mode goes through as the plain number, without CombineMode.
    EditSelectVectorsInRect(context, x, y, w, h, mode);
}

void CEditCommands::Gradation(TEditContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    EditGradation(context, x0, y0, x1, y1, GetProgressCallback());
}

TChange CEditCommands::MoveAndResetOffsets(TEditContext& context, bool snap)
{
    // Declared before the return, so the cursor scope ends only after the edit has produced its
    // result.
    const WaitCursorScope wait;
    return EditMoveAndResetOffsets(context, snap);
}

TChange CEditCommands::MoveSelected(TEditContext& context)
{
    const WaitCursorScope wait;
    return EditMoveSelected(context);
}

TChange CEditCommands::RotateLayer(TEditContext& context, double cx, double cy)
{
    const WaitCursorScope wait;
    return EditRotateLayer(context, cx, cy);
}

} // namespace kiln
