// The selection tools: rectangle, ellipse, polygon and lasso, the magic
// wand and the colour range, the selection pen and eraser. A plain left
// press on the selection drags it instead.
#include "input/CSelectionTool.h"

#include <cmath>

#include "commands/EditSelect.h"
#include "commands/EditSelectAuto.h"
#include "commands/EditSelectMove.h"
#include "commands/EditSelectRange.h"
#include "commands/EditSelectShape.h"
#include "geometry/CShape.h"
#include "input/CMangaKeyState.h"
#include "input/CToolContext.h"
#include "input/ToolChange.h"
#include "platform/Cursor.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

// The keys' combine mode (0 new, 1 add, 2 subtract) as the selection
// commands take it.
TSelectMode CombineMode(const CToolContext& ev)
{
    // Any value other than 1 or 2 falls back to a new selection.
    const int mode = ev.SelectionCombineMode();
    return mode == 1 ? TSelectMode::Add : mode == 2 ? TSelectMode::Subtract : TSelectMode::New;
}

// The selection cursors come in threes: plain, with Shift (add), with Ctrl
// (subtract).
TCursorId Combined(TCursorId plain, const CMangaKeyState& keys)
{
    // The result is found by adding to the plain id, so the three ids of each trio must stay
    // consecutive in this order.
    if (keys.IsShiftOnly())
        return TCursorId(plain + 1);
    if (keys.IsCtrlOnly())
        return TCursorId(plain + 2);
    return plain;
}

} // namespace

// Without a control the default shape is returned. Rounding applies to the rectangle alone: with
// selectRound on, the ellipse still gets only the aspect and centre settings.
TDragBoxShape CSelectionTool::BoxShape(const CToolContext& ev) const
{
    TDragBoxShape shape;
    if (const CMangaControl* control = ev.control) {
        shape.square = control->selectAspect;
        shape.centre = control->selectCenter;
        if (ev.toolMode->IsSelectRect() && control->selectRound) {
            shape.round = true;
            shape.roundRate = control->selectRoundRate;
        }
    }
    return shape;
}

// Decides first whether the press drags the selection, because the wand and colour range below run
// only when moveDrag is still false. Otherwise a plain press inside the selection would both start
// a move and make a new selection.
TChange CSelectionTool::Press(CToolContext& ev, const TToolPress& p)
{
    TChange flags;
    const TMangaToolMode& tool = *ev.toolMode;
    // The test for no click points keeps a press inside the selection from starting a move while a
    // clicked shape is still being built.
    if (p.notTransforming && ev.IsKeyboardIdle() && p.button == 0 && !ev.InQuickMask() && p.insideSelection
        && ev.clickPoints.empty()) {
        moveDrag = true;
        ev.ShowMoveText();
    }
    flags |= PressClickShape(ev, p);
    const bool modifierOnly = ev.IsModifierOnly();
    const int32_t px = TruncCoord(ev.pressDoc.x), py = TruncCoord(ev.pressDoc.y);
    if (p.notTransforming && tool.IsSelectWand() && modifierOnly && !moveDrag && p.button == 0) {
        const int32_t widening = ev.control ? ev.control->wandExtend : 0;
        ev.Run(&EditSelectAuto, px, py, CombineMode(ev), widening, GetProgressCallback());
        flags.selection = true;
        flags.relayout = true;
    }
    // Unlike the wand above, the colour range also needs the press to be in the canvas.
    if (p.notTransforming && tool.IsSelectRange() && modifierOnly && !moveDrag && p.button == 0 && p.inCanvas) {
        {
            // The inner block ends the wait cursor once the scan is over, before the change flags
            // are filled in.
            const WaitCursorScope wait;
            // Inside a progress bracket the scan can be stopped from.
            BeginProgress(true);
            ev.Run(&EditMarkColorRange, px, py, GetProgressCallback());
            EndProgress();
        }
        flags.selection = true;
        flags.relayout = true;
        flags.colourRange = true;
    }
    return flags;
}

void CSelectionTool::Move(CToolContext& ev)
{
    const TMangaToolMode& tool = *ev.toolMode;
    if (tool.IsSelectRect() || tool.IsSelectEllipse())
        MoveDragShape(ev, tool.IsSelectRect(), false);
    MoveClickShape(ev);
    // These tools draw no drag band in this method, so the window is repainted here before the
    // text is drawn again; the earlier text would otherwise stay on screen.
    if (moveDrag && (tool.IsSelectWand() || tool.IsSelectRange() || tool.IsSelectPolygon())) {
        ev.view->BlitToWindow(ev.window);
        ev.ShowMoveText();
    }
    if (tool.IsSelectLasso() && Dragging(ev)) {
        // Only button 0 adds to the trail; a drag with another button still redraws the band from
        // the points already there.
        if (ev.button == 0)
            ev.clickPoints.push_back(ev.cursorSnapDoc);
        ev.DrawClickShapeBand();
        if (moveDrag)
            ev.ShowMoveText();
    }
}

// Commits in a fixed order: the box, the lasso, then the move of the selection. moveDrag has to
// keep its value until all three are done, since the box and the move both read it.
TChange CSelectionTool::Release(CToolContext& ev, const TToolRelease& r)
{
    const TMangaToolMode& tool = *ev.toolMode;
    TChange flags;
    if ((tool.IsSelectRect() || tool.IsSelectEllipse()) && BoxCommitAllowed(ev, r, false)) {
        const WaitCursorScope wait;
        const TShapeBox b = ev.ReleaseBox();
        // A selection drag that came back to its start is a click.
        const bool back = TruncCoord(r.x - ev.pressScreen.x) == 0 && TruncCoord(r.y - ev.pressScreen.y) == 0;
        // A real move skips the box command and only wipes the band, leaving the work to
        // EditSelectMove below. A release less than one pixel from the press on both axes, say 0.6
        // and 0.3, truncates to 0 and 0 and counts as a click, so the box command runs even with
        // moveDrag set.
        if (r.maySelect && (!moveDrag || back)) {
            ev.Run(tool.IsSelectEllipse() ? &EditSelectEllipse : &EditSelectRect, b.x, b.y, b.w, b.h, b.sw, b.sh,
                CombineMode(ev));
            ev.view->Redraw(ev.window, true, false, false);
        } else {
            // Wipes the band.
            ev.view->BlitToWindow(ev.window);
        }
    }
    if (tool.IsSelectLasso() && r.maySelect)
        flags |= ev.CommitClickShape();
    if (moveDrag && r.maySelect) {
        // Adding 0.5 before the floor rounds to the nearest whole pixel, with halves going up: 2.5
        // gives 3, -2.5 gives -2 and -0.4 gives 0. A move that rounds to zero on both axes runs no
        // command.
        const int32_t dx = TruncCoord(std::floor(ev.SelectionMoveX() + 0.5));
        const int32_t dy = TruncCoord(std::floor(ev.SelectionMoveY() + 0.5));
        if (dx != 0 || dy != 0)
            ev.Run(&EditSelectMove, dx, dy);
    }
    // Cleared even when the release may not select, so a refused drag does not carry over into the
    // next press.
    moveDrag = false;
    ReleaseClickShape(ev, r);
    return flags;
}

TToolTraits CSelectionTool::Traits(const CToolContext& ev) const
{
    return { .clicksPoints = ev.toolMode->IsClickShape() };
}

// Does nothing while the selection is being moved, so points gathered during such a drag do not
// become a selection.
void CSelectionTool::CommitClickPoints(CToolContext& ev)
{
    const TMangaToolMode& tool = *ev.toolMode;
    if ((tool.IsSelectPolygon() || tool.IsSelectLasso()) && !ev.SelectionMoving()) {
        CShape shape;
        // Swapping avoids a copy but leaves ev.clickPoints empty while the command runs. The swap
        // back is unconditional, so the points are there again after a successful run too, and
        // emptying them is left to the caller.
        shape.points.swap(ev.clickPoints);
        ev.Run(&EditSelectPolygon, shape, CombineMode(ev));
        // A busy refusal leaves the points where they were.
        ev.clickPoints.swap(shape.points);
    }
}

// Double-clicking with the lasso deselects. The click points are dropped first, so none are left
// for a later commit to turn into a selection.
TChange CSelectionTool::DoubleClick(CToolContext& ev)
{
    if (!ev.toolMode->IsSelectLasso() || !ev.IsModifierOnly())
        return {};
    ev.ClearClickPoints();
    ev.Run(&EditSelectClear);
    ev.view->Redraw(ev.window, true, false, false);
    return {};
}

// A tool matched by none of the tests, such as the selection pen or eraser, keeps the id passed
// in.
TCursorId CSelectionTool::Cursor(const CToolContext& ev, TCursorId id) const
{
    const TMangaToolMode& tool = *ev.toolMode;
    const CMangaKeyState& keys = ev.KeyState();
    const bool inCanvas = ev.CursorInCanvas();
    if (tool.IsSelectRect())
        id = Combined(kCursorSelect, keys);
    if (tool.IsSelectEllipse())
        id = Combined(kCursorSelectEllipse, keys);
    if (tool.IsSelectPolygon())
        id = Combined(kCursorSelectPolygon, keys);
    if (tool.IsSelectWand())
        id = inCanvas ? Combined(kCursorSelectWand, keys) : kCursorForbidden;
    if (tool.IsSelectLasso())
        id = Combined(kCursorSelectLasso, keys);
    if (tool.IsSelectRange())
        id = inCanvas ? Combined(kCursorSelectRange, keys) : kCursorForbidden;
    // Tested last so that it overrides the tool's own cursor. Its conditions mirror those in Press
    // that start a drag, so the two should change together.
    if (!ev.InQuickMask() && keys.IsNoModifierCombo() && ev.CursorInSelection())
        id = kCursorSelectMove;
    return id;
}

TToolHint CSelectionTool::Hint(const CToolContext& ev, const CMangaLayer*) const
{
    TToolHint hint;
    if (!ev.toolMode->IsSelectPen() && !ev.toolMode->IsSelectEraser())
        hint.base = 131;
    return hint;
}

// Drops the drag without running EditSelectMove, so the offset dragged so far is not applied.
void CSelectionTool::Reset()
{
    moveDrag = false;
}

} // namespace kiln
