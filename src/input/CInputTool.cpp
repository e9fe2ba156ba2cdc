// The steps several tool families share: the shapes clicked in point by
// point and the shapes dragged as a box.
#include "input/CInputTool.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaBrush.h"
#include "brush/TStrokePoint.h"

#include "engine/CMangaLayer.h"
#include "input/CMangaKeyState.h"
#include "input/CToolContext.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"

namespace kiln {

// Supplies the default stroke answers and the steps that tool families share for clicked and
// dragged shapes. A clicked shape grows in the context, not in the tool: presses add to
// clickPoints and clickScreenPoints, releases add to releasePoints, and moves draw the band. A
// dragged shape is previewed by MoveDragShape, and BoxCommitAllowed then tells whether its release
// may commit. The stroke helpers return whether they set a brush kind, which lets callers chain
// them in conditions.
bool CInputTool::ChooseStrokeKind(const CToolContext& ev, CMangaBrush& brush, const TStrokePoint& sample)
{
    if (sample.altitude < 0.0)
        return SetEraseKind(brush, false);
    // The current brush's kind is used only without a tool mode or when IsCommand(0) holds. In
    // other modes only Z or the pen's eraser end sets a kind.
    const bool set = (!ev.toolMode || ev.toolMode->IsCommand(0)) && SetBrushKind(ev, brush);
    return ZErases(ev, brush, false) || set;
}

TToolTraits CInputTool::Traits(const CToolContext& ev) const
{
    // A handler without tool mode draws and corrects the stroke as the
    // plain brush does.
    TToolTraits traits;
    traits.drawsStrokes = !ev.toolMode;
    traits.correctsStroke = !ev.toolMode;
    return traits;
}

bool CInputTool::DrewNoise(const CToolContext& ev, const CMangaLayer* layer, uint8_t brushType) const
{
    return !ev.toolMode && BrushDrewNoise(ev, layer, brushType);
}

bool CInputTool::BrushDrewNoise(const CToolContext& ev, const CMangaLayer* layer, uint8_t brushType)
{
    // On a Bits1 layer the watercolour and air brushes count as noise even with brushDither off.
    return ev.control->brushDither
        || (layer && layer->kind == TLayerKind::Bits1 && (brushType == kBrushWatercolour || brushType == kBrushAir));
}

bool CInputTool::SetEraseKind(CMangaBrush& brush, bool dotPen)
{
    brush.SetKind(dotPen ? kBrushDotErase : kBrushErase);
    return true;
}

bool CInputTool::ZErases(const CToolContext& ev, CMangaBrush& brush, bool dotPen)
{
    // SetEraseKind changes the brush, so it must stay behind the key test.
    return ev.KeyState().IsZOnly() && SetEraseKind(brush, dotPen);
}

bool CInputTool::SetBrushKind(const CToolContext& ev, CMangaBrush& brush)
{
    const CBrushInfo* b = ev.control->stroke.GetBrushInfo();
    // Without brush info the brush keeps its kind and the caller learns that nothing was set.
    if (!b)
        return false;
    brush.SetKind(b->type);
    return true;
}

bool CInputTool::Dragging(const CToolContext& ev)
{
    return ev.buttonHeld && ev.IsModifierOnly();
}

TChange CInputTool::PressClickShape(CToolContext& ev, const TToolPress& p)
{
    const TMangaToolMode& tool = *ev.toolMode;
    if (!tool.IsClickShape() || !ev.IsModifierOnly())
        return {};
    const bool fill = tool.kind == TMangaToolMode::kFill;
    const bool selectKind = tool.kind == TMangaToolMode::kSelect;
    // A fill needs an editable target and a selection shape needs notTransforming; other kinds
    // pass.
    if (!(fill ? p.canEdit : (!selectKind || p.notTransforming)))
        return {};
    if (p.button == 0) {
        // Adding 0.5 before truncating rounds coordinates from 0 up to the nearest pixel: 12.4
        // gives 12 and 12.6 gives 13.
        const CVector2<double> point { double(TruncCoord(ev.pressSnapDoc.x + 0.5)),
            double(TruncCoord(ev.pressSnapDoc.y + 0.5)) };
        const auto& points = ev.clickPoints;
        // Only the last point is compared, so a double click adds one point, yet the shape may
        // return to an earlier one.
        const bool fresh = points.empty() || points.back().x != point.x || points.back().y != point.y;
        // A moving selection blocks only the first point, not the continuation of a shape. Fills
        // also need an idle keyboard, and a locked layer stops everything but selection shapes.
        if (fresh && (!points.empty() || !ev.SelectionMoving()) && (!fill || ev.IsKeyboardIdle())
            && (!p.layer || !p.layer->prop.locked || selectKind)) {
            ev.clickPoints.push_back(point);
            ev.clickScreenPoints.push_back(ev.pressSnapScreen);
        }
    } else if (p.button == 1 && !ev.clickPoints.empty()) {
        // The right button takes back the latest point from all three lists. The other two may be
        // shorter, and pop_back on an empty vector is undefined, hence the separate checks.
        ev.clickPoints.pop_back();
        if (!ev.clickScreenPoints.empty())
            ev.clickScreenPoints.pop_back();
        if (!ev.releasePoints.empty())
            ev.releasePoints.pop_back();
        // MoveClickShape draws nothing for an empty list, so the last band has to be cleared by a
        // redraw here.
        if (ev.clickPoints.empty())
            ev.view->Redraw(ev.window, true, false, false);
    }
    return ev.MouseMove(p.button, p.x, p.y);
}

void CInputTool::ReleaseClickShape(CToolContext& ev, const TToolRelease& r)
{
    if (!ev.toolMode->IsClickShape() || !r.mayEdit || !ev.IsModifierOnly() || r.button != 0)
        return;
    // Rounded just as the press point is, so both lists hold whole-pixel positions.
    ev.releasePoints.push_back(
        { double(TruncCoord(ev.cursorSnapDoc.x + 0.5)), double(TruncCoord(ev.cursorSnapDoc.y + 0.5)) });
}

bool CInputTool::BoxCommitAllowed(const CToolContext& ev, const TToolRelease& r, bool anyButton)
{
    // A release that ends a guide point drag must not also commit a shape.
    return (anyButton || r.button == 0) && !r.guidePointDrag && ev.IsModifierOnly() && ev.ShapeToolUsable();
}

void CInputTool::MoveDragShape(CToolContext& ev, bool box, bool anyButton, bool snapped)
{
    // Without anyButton only button 0 previews, the same rule BoxCommitAllowed applies to the
    // commit.
    if (!Dragging(ev) || !(anyButton || ev.button == 0))
        return;
    if (box)
        ev.DrawBoxBand(snapped);
    else
        ev.DrawEllipseBand();
    // The texts are left out while a selection is being moved, since the drag is then not sizing a
    // shape.
    if (!ev.SelectionMoving()) {
        ev.ShowRangeText();
        ev.ShowMoveText();
    }
}

void CInputTool::MoveClickShape(CToolContext& ev)
{
    if (!ev.toolMode->IsClickShape() || ev.clickPoints.empty())
        return;
    // Needs no held button, so the band follows the pointer between clicks.
    ev.DrawClickShapeBand();
    if (ev.SelectionMoving())
        ev.ShowMoveText();
}

} // namespace kiln
