// The brush, dot pen and eraser. Their strokes run in the handler's live
// stroke (CMangaEvent_Stroke.cpp); here is what their press, move, cursor
// and hint add to it.
#include "input/CBrushTool.h"

#include "brush/BrushFieldTable.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "brush/TStrokePoint.h"
#include "commands/EditBrushStraight.h"
#include "engine/CMangaLayer.h"
#include "input/CMangaKeyState.h"
#include "input/CToolContext.h"
#include "platform/CTablet.h"
#include "platform/Cursor.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"

namespace kiln {

// Answers, for the brush, dot pen and eraser, which brush kind a stroke gets and which options,
// cursor, hint and traits go with it. The class keeps no state: each answer is worked out from the
// context's toolMode and, where settings matter, its control. A press in the straight-line key
// mode runs a whole line at once from the last stroke's end, and Move previews that line on layers
// that are not vector layers. A pen turned to its eraser end, seen as a negative altitude,
// overrides the brush and dot pen.
TChange CBrushTool::PressStroke(CToolContext& ev, const TToolPress& p)
{
    // A Shift click draws a straight stroke from where the last one ended.
    if (p.canEdit && ev.keyMode == CToolContext::kKeyStraightLine && !ev.Guide().placing) {
        {
            // The inner block ends the wait cursor's scope before the redraw.
            const WaitCursorScope wait;
            ev.Run(&EditBrushStraight, ev.lastStrokeEnd.x, ev.lastStrokeEnd.y, ev.pressDoc.x, ev.pressDoc.y);
        }
        ev.view->Redraw(ev.window, true, false, false);
        // The end of this line is the start of the next, so further Shift clicks chain into a
        // connected path.
        ev.lastStrokeEnd = ev.pressDoc;
    }
    return {};
}

void CBrushTool::Move(CToolContext& ev)
{
    const CMangaLayer* layer = ev.ActiveLayer();
    if (ev.keyMode == CToolContext::kKeyStraightLine && layer && !layer->IsVector())
        ev.DrawStraightLineBand();
}

// Returns whether a kind was set. It is false for the plain brush when there is no current brush
// info and Z does not erase; the brush then keeps the kind it came with.
bool CBrushTool::ChooseStrokeKind(const CToolContext& ev, CMangaBrush& brush, const TStrokePoint& sample)
{
    const uint8_t sub = ev.toolMode->brushMode;
    const bool dotPen = sub == kDotPenSub;
    // Erasing is decided first, so the current brush is not consulted. The dot pen's eraser end
    // gets the dot erase kind rather than the plain one.
    if (sub == kEraserSub || sample.altitude < 0.0)
        return SetEraseKind(brush, dotPen);
    bool set = false;
    if (sub == kBrushSub) {
        set = SetBrushKind(ev, brush);
    } else if (dotPen) {
        brush.SetKind(kBrushDotPen);
        // The dot size travels in the stroke's brush info; without one the kind is still set.
        if (CBrushInfo* b = ev.control->stroke.GetBrushInfo())
            b->dotSize = ev.control->dotSize;
        set = true;
    }
    // ZErases must stand on the left: after a true `set` the short circuit would skip it, and
    // holding Z would no longer replace the kind chosen above.
    return ZErases(ev, brush, dotPen) || set;
}

void CBrushTool::LiveDrawOption(const CToolContext& ev, TBrushDrawOption& option) const
{
    // The other sub-modes leave the caller's stipple value as it is.
    if (ev.toolMode->brushMode == kEraserSub)
        option.stipple = ev.control->eraseDither ? 1 : 0;
}

TToolTraits CBrushTool::Traits(const CToolContext& ev) const
{
    const bool dotPen = ev.toolMode->IsDotPen();
    const bool plain = ev.toolMode->brushMode == kBrushSub;
    TToolTraits traits;
    traits.editsLayer = true;
    traits.brushCircleAtRest = !dotPen;
    traits.sizesBrush = !dotPen;
    traits.drawsStrokes = true;
    traits.drawsEverySample = dotPen;
    traits.correctsStroke = plain;
    traits.strokesFitEveryLayer = !plain;
    return traits;
}

bool CBrushTool::DrewNoise(const CToolContext& ev, const CMangaLayer* layer, uint8_t brushType) const
{
    const uint8_t sub = ev.toolMode->brushMode;
    if (sub == kEraserSub)
        return ev.control->eraseDither;
    // The dot pen gets false whatever the layer or brush type.
    return sub == kBrushSub && BrushDrewNoise(ev, layer, brushType);
}

bool CBrushTool::StrokeCursor(const CToolContext& ev, TCursorId& id) const
{
    const uint8_t sub = ev.toolMode->brushMode;
    if (sub == kBrushSub || sub == kDotPenSub) {
        // The pen's eraser end erases.
        const bool eraserEnd = ev.tablet && ev.tablet->open && ev.tablet->altitude < 0.0;
        id = eraserEnd ? kCursorEraser : kCursorBrush;
        return true;
    }
    if (sub == kEraserSub) {
        id = kCursorEraser;
        return true;
    }
    // id is left untouched here, so the caller must look at the result before using it.
    return false;
}

TToolHint CBrushTool::Hint(const CToolContext& ev, const CMangaLayer* layer) const
{
    TToolHint hint;
    if (!ev.toolMode->IsPaint())
        return hint;
    if (layer && !layer->IsVector())
        hint.base = 135;
    const CBrushInfo* current = ev.control ? ev.control->stroke.GetBrushInfo() : nullptr;
    // An edge brush gets 142 only at full alpha without pressTrans; alpha 0.5 gives 143. A brush
    // has one type, so this test and the next never both apply.
    if (current && current->type == kBrushEdge)
        hint.overGuides = current->alpha == 1.0 && !current->pressTrans ? 142 : 143;
    if (current && current->type == kBrushProgram && current->useBase)
        hint.overGuides = 144;
    return hint;
}

} // namespace kiln
