// The fill tools: shapes dragged as a box (rectangle, ellipse, rectangle
// frame) or clicked in point by point (polygon, line, frame), and the
// bucket.
#include "input/CFillTool.h"

#include "commands/EditShape.h"
#include "commands/EditShapeBucket.h"
#include "input/CToolContext.h"
#include "input/ToolChange.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"

namespace kiln {

// Turns pointer input into fill commands by three routes, chosen from toolMode on each call. The
// bucket fills at the press. Rectangle, ellipse and rectangle frame are previewed by Move and run
// at the release from the dragged box. Polygon, line and frame gather points through the inherited
// click-shape steps, and CommitClickPoints runs their command on the whole list. Press and Release
// return the resulting changes to the caller as flags.
TDragBoxShape CFillTool::BoxShape(const CToolContext& ev) const
{
    TDragBoxShape shape;
    if (const CMangaControl* control = ev.control) {
        shape.square = control->fillAspect;
        shape.centre = control->fillCenter;
        // Rounded corners apply to the filled rectangle alone; a rectangle frame or ellipse
        // ignores the setting.
        if (ev.toolMode->IsFillRect() && control->fillRound) {
            shape.round = true;
            shape.roundRate = control->fillRoundRate;
        }
    }
    return shape;
}

TChange CFillTool::Press(CToolContext& ev, const TToolPress& p)
{
    // This filters by tool itself and does nothing for the bucket, so it can run before the
    // bucket's own checks.
    TChange flags = PressClickShape(ev, p);
    if (!p.canEdit || !ev.toolMode->IsBucket() || !ev.IsModifierOnly() || p.button != 0)
        return flags;
    // The fill starts from a whole pixel: a press at (12.9, 7.2) starts at (12, 7).
    if (ev.control)
        ev.Run(&EditShapeBucket, TruncCoord(ev.pressDoc.x), TruncCoord(ev.pressDoc.y), ev.control->GetForeColor(),
            ev.control->bucketExtend, GetProgressCallback());
    ev.view->UpdateLayout(true, false, -1);
    ev.view->Redraw(ev.window, true, false, false);
    flags |= ActiveLayerEdited(ev.Engine(), true);
    return flags;
}

TChange CFillTool::Release(CToolContext& ev, const TToolRelease& r)
{
    const TMangaToolMode& tool = *ev.toolMode;
    TChange flags;
    const bool box = tool.IsFillRect() || tool.IsFillRectFrame();
    // Either button drags a filled box; the right one fills with the
    // background colour.
    if ((box || tool.IsFillEllipse()) && BoxCommitAllowed(ev, r, true)) {
        const WaitCursorScope wait;
        const TShapeBox b = ev.ReleaseBox();
        // One of the two sizes must have an area. A drag with w 0 and h 40 has product 0 and runs
        // nothing unless sw and sh are both nonzero.
        if (r.mayEdit && r.drawable && (b.w * b.h != 0 || b.sw * b.sh != 0)) {
            // The three commands share one signature, which lets a single Run call serve them all;
            // a command with other parameters would need its own call.
            auto* const command = tool.IsFillRect() ? &EditShapeRect
                : tool.IsFillRectFrame()            ? &EditShapeRectFrame
                                                    : &EditShapeEllipse;
            if (ev.control)
                ev.Run(command, b.x, b.y, b.w, b.h, b.sw, b.sh, r.colour, ev.control->FillOpacity());
            ev.view->Redraw(ev.window, true, false, false);
            flags |= ActiveLayerDrawn(ev.Engine(), true);
        }
    }
    // Called on every release, outside the box condition, because the click shapes depend on it;
    // for other tools it returns at once.
    ReleaseClickShape(ev, r);
    return flags;
}

TToolTraits CFillTool::Traits(const CToolContext& ev) const
{
    const TMangaToolMode& tool = *ev.toolMode;
    return { .editsLayer = true,
        .needsUprightBox = tool.IsFillRect() || tool.IsFillEllipse() || tool.IsFillRectFrame(),
        .clicksPoints = tool.IsClickShape() };
}

// Reads the collected points without clearing them, so ending the shape is up to the caller.
// Without a control it still runs, with colour 0xFF000000 and opacity 255, whereas the box fills
// and bucket run no command then.
void CFillTool::CommitClickPoints(CToolContext& ev)
{
    const TMangaToolMode& tool = *ev.toolMode;
    const uint32_t colour = ev.control ? ev.control->GetForeColor() : 0xFF000000u;
    const uint8_t opacity = ev.control ? ev.control->FillOpacity() : 255;
    if (tool.IsFillPolygon())
        ev.Run(&EditShapePolygon, ev.clickPoints, colour, opacity);
    else if (tool.IsFillLine())
        ev.Run(&EditShapeLine, ev.clickPoints, colour, opacity);
    else if (tool.IsFillFrame())
        ev.Run(&EditShapeFrame, ev.clickPoints, colour, opacity);
}

void CFillTool::Move(CToolContext& ev)
{
    const TMangaToolMode& tool = *ev.toolMode;
    const bool box = tool.IsFillRect() || tool.IsFillRectFrame();
    // The second argument picks the box band or the ellipse band. The third lets either button
    // preview, matching what Release accepts.
    if (box || tool.IsFillEllipse())
        MoveDragShape(ev, box, true);
    MoveClickShape(ev);
}

TCursorId CFillTool::Cursor(const CToolContext& ev, TCursorId) const
{
    TCursorId id = kCursorCross;
    // Ctrl is tested first, so while it is held the black probe is not made and the bucket cursor
    // shows.
    if (ev.toolMode->IsBucket())
        // The bucket refuses a fill that would start on black.
        id = !IsKeyDown(VK_CONTROL) && ev.BucketProbeOnBlack() ? kCursorForbidden : kCursorBucket;
    // ShapeToolUsable has the last word and overrides whichever cursor was chosen above.
    return ev.ShapeToolUsable() ? id : kCursorForbidden;
}

TToolHint CFillTool::Hint(const CToolContext& ev, const CMangaLayer*) const
{
    TToolHint hint;
    if (ev.toolMode->IsBucket() && ev.BucketProbeOnBlack())
        hint.overGuides = 146;
    return hint;
}

} // namespace kiln
