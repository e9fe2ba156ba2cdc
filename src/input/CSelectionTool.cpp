// The selection tools: rectangle, ellipse, polygon and lasso, the magic
// wand and the colour range, the selection pen and eraser. A plain left
// press on the selection drags it instead.
#include "input/CSelectionTool.h"

#include "input/CMangaEvent.h"
#include "input/CMangaKeyState.h"
#include "input/IToolCommands.h"
#include "input/TMangaToolMode.h"
#include "platform/Cursor.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

// The selection cursors come in threes: plain, with Shift (add), with Ctrl
// (subtract).
TCursorId Combined(TCursorId plain, const CMangaKeyState& keys)
{
    if (keys.IsShiftOnly())
        return TCursorId(plain + 1);
    if (keys.IsCtrlOnly())
        return TCursorId(plain + 2);
    return plain;
}

} // namespace

RefreshFlags CSelectionTool::Press(CMangaEvent& ev, const TToolPress& p)
{
    RefreshFlags flags = 0;
    const TMangaToolMode& tool = *ev.toolMode;
    if (p.notTransforming && ev.IsKeyboardIdle() && p.button == 0 && !ev.InQuickMask() && p.insideSelection
        && ev.clickPoints.empty()) {
        moveDrag = true;
        ev.ShowMoveText();
    }
    PressClickShape(ev, p);
    const bool modifierOnly = ev.IsModifierOnly();
    const int32_t px = TruncCoord(ev.pressDoc.x), py = TruncCoord(ev.pressDoc.y);
    if (p.notTransforming && tool.IsSelectWand() && modifierOnly && !moveDrag && p.button == 0) {
        if (ev.editCommands)
            ev.editCommands->SelectAuto(ev, px, py, ev.SelectionCombineMode());
        flags |= 0x220;
    }
    if (p.notTransforming && tool.IsSelectRange() && modifierOnly && !moveDrag && p.button == 0 && p.inCanvas) {
        if (ev.editCommands) {
            const WaitCursorScope wait;
            ev.editCommands->MarkColorRange(ev, px, py);
        }
        flags |= 0x40220;
    }
    return flags;
}

void CSelectionTool::Move(CMangaEvent& ev)
{
    const TMangaToolMode& tool = *ev.toolMode;
    if (tool.IsSelectRect() || tool.IsSelectEllipse())
        MoveDragShape(ev, tool.IsSelectRect(), false);
    MoveClickShape(ev);
    if (moveDrag && (tool.IsSelectWand() || tool.IsSelectRange() || tool.IsSelectPolygon())) {
        ev.view->BlitToWindow(ev.window);
        ev.ShowMoveText();
    }
    if (tool.IsSelectLasso() && Dragging(ev)) {
        if (ev.button == 0)
            ev.clickPoints.push_back(ev.cursorSnapDoc);
        ev.DrawClickShapeBand();
        if (moveDrag)
            ev.ShowMoveText();
    }
}

TCursorId CSelectionTool::Cursor(const CMangaEvent& ev, TCursorId id) const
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
    if (!ev.InQuickMask() && keys.IsNoModifierCombo() && ev.CursorInSelection())
        id = kCursorSelectMove;
    return id;
}

TToolHint CSelectionTool::Hint(const CMangaEvent& ev, const CMangaLayer*) const
{
    TToolHint hint;
    if (!ev.toolMode->IsSelectPen() && !ev.toolMode->IsSelectEraser())
        hint.base = 131;
    return hint;
}

void CSelectionTool::Reset()
{
    moveDrag = false;
}

} // namespace kiln
