// The stamp: the Alt click that picks the source, the click that sets the
// offset to it, and its cursor and hint; it strokes as the brush does.
#include "input/CStampTool.h"

#include "brush/BrushFieldTable.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "brush/TStrokePoint.h"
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

// Setting up a clone takes two presses: one in the source key mode stores the source, and the next
// plain one fixes the offset. Both happen before the base class starts the stroke, so that stroke
// already sees the new offset. Later strokes keep it until another source is picked.
TChange CStampTool::PressStroke(CToolContext& ev, const TToolPress& p)
{
    TChange flags;
    if (p.canEdit) {
        if (ev.keyMode == CToolContext::kKeyStampSource) {
            sourceX = TruncCoord(ev.pressDoc.x);
            sourceY = TruncCoord(ev.pressDoc.y);
            sourceSet = true;
            awaitTarget = true;
            flags.toolOptions = true;
        } else if (ev.IsKeyboardIdle() && awaitTarget) {
            targetX = TruncCoord(ev.pressDoc.x);
            targetY = TruncCoord(ev.pressDoc.y);
            // Cleared even when there is no brush info to take the offset, so the target is set
            // once per picked source.
            awaitTarget = false;
            if (CBrushInfo* b = ev.control ? ev.control->stroke.GetBrushInfo() : nullptr) {
                // The offset leads from target to source: source (100, 80) and target (130, 90)
                // give (-30, -10).
                b->cloneOffsetX = sourceX - targetX;
                b->cloneOffsetY = sourceY - targetY;
            }
        }
    }
    flags |= CBrushTool::PressStroke(ev, p);
    return flags;
}

bool CStampTool::ChooseStrokeKind(const CToolContext& ev, CMangaBrush& brush, const TStrokePoint& sample)
{
    // A negative altitude forces erasing and returns before the control is read.
    if (sample.altitude < 0.0)
        return SetEraseKind(brush, false);
    const CMangaControl& control = *ev.control;
    bool set = false;
    if (control.stampMode == 0) {
        brush.SetKind(kBrushClone);
        set = true;
    } else if (control.stampMode == 1) {
        brush.SetKind(kBrushPatternStamp);
        brush.SetPatternImages(control.stampPattern32, control.stampPattern8, control.stampPattern1);
        set = true;
    }
    // ZErases stands first so that it is called even when a kind was set, and after the choice
    // above so that it can replace it.
    return ZErases(ev, brush, false) || set;
}

void CStampTool::LiveDrawOption(const CToolContext& ev, TBrushDrawOption& option) const
{
    // DrewNoise tests the same stampType value, so the two must stay in step.
    option.stipple = ev.control->stampType == 2 ? 1 : 0;
}

bool CStampTool::DrewNoise(const CToolContext& ev, const CMangaLayer*, uint8_t) const
{
    return ev.control->stampType == 2;
}

TToolTraits CStampTool::Traits(const CToolContext& ev) const
{
    TToolTraits traits = CBrushTool::Traits(ev);
    traits.ownsAlt = true;
    traits.optionsFollowPointer = true;
    traits.brushCircleAtRest = true;
    return traits;
}

bool CStampTool::ShowsSourceCircle(const CToolContext& ev) const
{
    // A picked source waits for the first stroke to set its offset.
    return !awaitTarget && !(ev.control && ev.control->stampMode == 1);
}

bool CStampTool::StrokeCursor(const CToolContext& ev, TCursorId& id) const
{
    id = ev.KeyState().IsAltOnly() ? kCursorStampSource : kCursorStamp;
    // Comes after the Alt test because a pattern stamp has no source to pick, so Alt does not
    // change its cursor.
    if (ev.control && ev.control->stampMode == 1)
        id = kCursorPatternStamp;
    return true;
}

TToolHint CStampTool::Hint(const CToolContext& ev, const CMangaLayer* layer) const
{
    TToolHint hint;
    // Only the clone mode on a layer that is not a vector layer gets this hint; with no layer or
    // no control the default stays.
    if (layer && !layer->IsVector() && ev.control && ev.control->stampMode == 0)
        hint.base = 136;
    return hint;
}

} // namespace kiln
