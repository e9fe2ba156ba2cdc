// The press on the canvas: it records the press, does what a click means
// for the current tool, key mode and hit state, and sets the flags the move
// and release continue from.
#include "input/CMangaEvent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "brush/BrushFieldTable.h"
#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "input/CMangaKeyState.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewHooks.h"

namespace kiln {

namespace {

using Point = CVector2<double>;

} // namespace

// Quick mask counts as stroke drawing whatever the current tool says. MouseDown and MouseMove both
// ask this before they add samples to the stroke.
bool CMangaEvent::StrokeToolActive() const
{
    return InQuickMask() || CurrentTool().Traits(*this).drawsStrokes;
}

// Curve guide hit tests compare distances in this space. Outside direct display it leaves out the
// view rotation, and CurveGuideDocPoints makes the same choice for the way back, so the two must
// change together.
Point CMangaEvent::RulerScreenPoint(double x, double y) const
{
    return view->IsDirectDisplay() ? view->DocToScreen(x, y) : view->Info().DocToScreenUnrotated(x, y);
}

// Without a selection, or with a mask that holds no tiles, the result is 255, so a caller need not
// handle a missing selection separately.
uint8_t CMangaEvent::SelectionValueAtCursor() const
{
    const CMangaEngine* engine = Engine();
    const CMangaSelect* selection = engine ? engine->GetActiveSelection() : nullptr;
    if (!selection || selection->mask.CountTiles() == 0)
        return 255;
    return selection->mask.GetPixel(TruncCoord(cursorDoc.x), TruncCoord(cursorDoc.y));
}

// Returns the index of the curve point nearest the pointer, or -1. It measures from
// guide.cursorPoint, which MouseMove stores, and needs Ctrl held.
int32_t CMangaEvent::FindCurveGuidePoint() const
{
    const CMangaAlign& guide = Guide();
    if (!view || guide.placing || guide.snapMode != kSnapCurve || guide.pickLock || !IsKeyDown(VK_CONTROL))
        return -1;
    const Point pointer = RulerScreenPoint(guide.cursorPoint.x, guide.cursorPoint.y);
    // The limit is in screen pixels, so the grab distance does not depend on zoom. It shrinks to
    // the best hit so far: points at 6 and then 5 pixels give the second, one at exactly 8 is
    // missed, and a tie keeps the lower index.
    double best = 8.0;
    int32_t found = -1;
    for (size_t i = 0; i < guide.curvePoints.size(); ++i) {
        const Point p = RulerScreenPoint(guide.curvePoints[i].x, guide.curvePoints[i].y);
        const double d = std::hypot(p.x - pointer.x, p.y - pointer.y);
        if (d < best) {
            best = d;
            found = static_cast<int32_t>(i);
        }
    }
    return found;
}

// Finds the nearest drawn curve point less than 100 screen pixels away. When it returns -1,
// distance still holds 100.
int32_t CMangaEvent::FindNearCurveGuide(double& distance) const
{
    const CMangaAlign& guide = Guide();
    distance = 100.0;
    if (!view || guide.placing || guide.snapMode != kSnapCurve)
        return -1;
    // drawnCurve is already in ruler screen coordinates, so only the pointer needs mapping.
    const Point pointer = RulerScreenPoint(cursorDoc.x, cursorDoc.y);
    int32_t found = -1;
    for (size_t i = 0; i < guide.drawnCurve.size(); ++i) {
        const double d = std::hypot(guide.drawnCurve[i].x - pointer.x, guide.drawnCurve[i].y - pointer.y);
        if (d < distance) {
            distance = d;
            found = static_cast<int32_t>(i);
        }
    }
    return found;
}

// Replaces the curve with an ellipse that fills the box from the press to the pointer. The old
// points go before the size check, so a false result leaves the curve empty.
bool CMangaEvent::MakeEllipseGuide(bool checkSize)
{
    CMangaAlign& guide = Guide();
    guide.curvePoints.clear();
    const Point centre { (pressDoc.x + cursorDoc.x) / 2.0, (pressDoc.y + cursorDoc.y) / 2.0 };
    const double dx = cursorDoc.x - centre.x;
    const double dy = cursorDoc.y - centre.y;
    // The product of the half sizes decides: a 6 by 6 drag gives 3 * 3 = 9 and is refused, an 8 by
    // 6 drag gives 12 and passes. A long but flat drag is refused too.
    if (checkSize && std::fabs(dx) * std::fabs(dy) <= 9.0)
        return false;
    guide.curvePoints.reserve(33);
    // 32 equal steps need 33 points, as the last repeats the first to close the curve. Step 0 lies
    // at centre.y + dy and step 8, a quarter turn on, at centre.x + dx.
    for (int i = 0; i <= 32; ++i) {
        const double a = i * 0.03125 * 2.0 * std::numbers::pi;
        guide.curvePoints.push_back({ centre.x + std::sin(a) * dx, centre.y + std::cos(a) * dy });
    }
    return true;
}

// Guide editing and clicks on the ruler panel return before buttonHeld is set, so they do not
// start a stroke or a view drag. The guide steps read cursorDoc, which the last move set, while
// the rest of the press works from pressDoc.
TChange CMangaEvent::MouseDown(uint8_t pressButton, int32_t x, int32_t y)
{
    CMangaAlign& guide = Guide();
    TChange flags;
    // Set ahead of the bounds test, so a press outside the view is recorded as seen although
    // nothing else changes.
    pressSeen = true;
    if (!view || x < 0 || y < 0 || x >= view->GetWidth() || y >= view->GetHeight())
        return {};
    CMangaEngine* engine = Engine();

    pressDoc = view->ScreenToDoc(x, y);
    pressSnapDoc = pressDoc;
    vectorTools.SnapPoint(*this, pressSnapDoc.x, pressSnapDoc.y);
    pressScreen = { double(x), double(y) };
    // The next move's delta counts from the press.
    lastScreen = pressScreen;
    pressSnapScreen = view->DocToScreen(pressSnapDoc.x, pressSnapDoc.y);

    // A program brush that draws from a base point takes it from a Ctrl
    // click.
    const CBrushInfo* current = control ? control->stroke.GetBrushInfo() : nullptr;
    if (current && current->type == kBrushProgram && current->useBase && IsCtrlOnly()) {
        guide.baseX = cursorDoc.x;
        guide.baseY = cursorDoc.y;
        view->Redraw(window, true, false, false);
    }

    const bool transforming = TransformPreviewOn();
    if (!transforming) {
        UpdateStatusText();
        ShowLayerPickText();
    }

    // The skip is used up by this press whatever follows. Only a point-clicking tool with nothing
    // but modifiers held drops the press; otherwise it goes on as usual.
    if (skipNextClickPress) {
        skipNextClickPress = false;
        pressSeen = false;
        buttonHeld = false;
        if (CurrentTool().Traits(*this).clicksPoints && IsModifierOnly())
            return {};
    }

    const bool keysIdle = IsKeyboardIdle() || IsCtrlOnly();

    // Guide editing takes the click as a guide point.
    if (guide.placing && keysIdle) {
        // With Ctrl the press starts an ellipse that PlaceGuide reshapes on each move. Without it,
        // button 0 appends a point and button 1 takes the last one back.
        if (guide.snapMode == kSnapCurve) {
            if (IsKeyDown(VK_CONTROL))
                guide.ellipseDrag = true;
            else if (pressButton == 0)
                guide.curvePoints.push_back(cursorDoc);
            else if (pressButton == 1 && !guide.curvePoints.empty())
                guide.curvePoints.pop_back();
        } else if (guide.snapMode == kSnapRadial && IsCtrlOnly()) {
            // Keeps the index below within 0 to 3. A finished construction leaves the count at 4,
            // so the next one starts again from 0 here.
            if (guide.constructCount < 0 || guide.constructCount > 3)
                guide.constructCount = 0;
            if (pressButton == 0) {
                guide.constructPoints[size_t(guide.constructCount)] = cursorDoc;
                // The fourth point completes the construction and ends placing.
                if (++guide.constructCount == 4) {
                    guide.placing = false;
                    guide.constructMode = 1;
                }
            } else if (pressButton == 1 && guide.constructCount > 0) {
                --guide.constructCount;
            }
        } else {
            // In the remaining cases the moves have already shaped the guide, so a click with any
            // button just ends placing.
            guide.placing = false;
        }
        view->Redraw(window, true, false, false);
        return ToolOptionsChange();
    }

    // The curve ruler's panel and points.
    if (!guide.placing && guide.snapMode == kSnapCurve && !IsKeyDown(VK_SPACE)) {
        const Point w = RulerScreenPoint(cursorDoc.x, cursorDoc.y);
        const int32_t wx = TruncCoord(w.x), wy = TruncCoord(w.y);
        // Grabbing a point does not end the press; only a hit on the panel below returns early.
        if (const int32_t index = FindCurveGuidePoint(); index != -1) {
            guide.pointDrag = true;
            guide.pointDragIndex = index;
        }
        double distance = 0.0;
        guide.pressNearCurve = FindNearCurveGuide(distance) != -1;
        // A press inside the strip is consumed even where it hits no icon, so it cannot draw under
        // the panel.
        if (guide.stripRect.Contains(wx, wy)) {
            const auto& b = guide.iconRects;
            if (b[0].Contains(wx, wy)) {
                guide.snapMode = kSnapNone;
                return ToolOptionsChange();
            }
            if (b[1].Contains(wx, wy)) {
                guide.FlipGuideVertical();
                return RedrawChange();
            }
            if (b[2].Contains(wx, wy)) {
                guide.FlipGuideHorizontal();
                return RedrawChange();
            }
            if (b[3].Contains(wx, wy)) {
                guide.rotateDrag = true;
                // DragCurveGuide rebuilds the curve from this copy and the total turn, so rounding
                // does not build up from move to move.
                guide.basePoints = guide.curvePoints;
                curveTurn = 0.0;
            } else if (wx >= b[2].x + b[2].width) {
                // The strip to the right of the third icon, apart from the fourth icon, is the
                // handle that drags the panel.
                guide.panelDrag = true;
            }
            return {};
        }
    }

    // What the press may change: a hidden or locked layer, free transform
    // and a middle button still held keep the layer as it is.
    CMangaLayer* layer = ActiveLayer();
    // Quick mask does not depend on the layer's state; otherwise a missing layer counts as not
    // editable.
    bool canEdit = InQuickMask() || (layer && layer->prop.visible && !layer->prop.locked);
    bool notTransforming = !transforming;
    if (transforming)
        canEdit = false;
    // The release clears button; a 2 left means the middle button is down.
    if (button == 2)
        canEdit = notTransforming = false;

    // IsPanningView and IsRotatingView read buttonHeld, so it must be set before the view drag
    // test below.
    buttonHeld = true;
    // Overwritten only after the middle button test above, which needs the value the earlier press
    // left.
    button = pressButton;
    pressTime = GetTickMs();
    // The press's distance from the guide centre in whole pixels, taken in every snap mode: a
    // press 30 across and 40 down from the centre gives 50.
    guide.radius
        = ClampedTrunc<int32_t>(std::hypot(pressDoc.x - guide.centerX, pressDoc.y - guide.centerY), 0, kMaxPixelCoord);
    // A view drag shows the quick frame until its release owes the full one.
    if ((IsPanningView() || IsRotatingView()) && !transforming && !viewDragStarted) {
        const WaitCursorScope wait;
        view->Redraw(window, true, true, true);
        viewDragStarted = true;
    }
    // The move smoothing averages with the positions of this stroke only.
    prevSample1 = prevSample2 = pressScreen;

    const bool strokeTool = StrokeToolActive();
    if (strokeTool)
        AddStrokeSample(pressButton, x, y, false);

    if (keyMode == kKeyBrushSize && strokeTool && CurrentTool().Traits(*this).sizesBrush) {
        // MouseMove sets brushSizeDragMoved at the first sideways step, so a press that stays in
        // place leaves it false.
        brushSizeDrag = true;
        brushSizeDragMoved = false;
        brushSizeDragStartX = x;
        UpdateStatusText();
    }

    if (keyMode == kKeyLayerPick && engine) {
        std::vector<int32_t> hits;
        // Of the layers under the press, the first in the list becomes active.
        if (engine->HitTestLayers(TruncCoord(pressDoc.x), TruncCoord(pressDoc.y), hits) && !hits.empty()) {
            const WaitCursorScope wait;
            engine->SetActiveLayer(hits.front());
        }
        // Reported even when no layer was hit; the index is then the one already active.
        flags.activeLayer = engine->GetActiveLayerIndex();
    }

    CInputTool& tool = CurrentTool();
    TToolPress press;
    press.button = pressButton;
    press.x = x;
    press.y = y;
    press.layer = layer;
    press.canEdit = canEdit;
    press.notTransforming = notTransforming;
    // PressStroke runs before inCanvas and insideSelection are filled in, so it must not rely on
    // them.
    flags |= tool.PressStroke(*this, press);

    // Space is left for panning, so it keeps the press from grabbing the transform box.
    if (transforming && !IsKeyDown(VK_SPACE))
        PressTransformBox(x, y);

    // The zoom drag in MouseMove measures from this anchor, and ZoomStepAt moves it to the pointer
    // after each step.
    pressX = x;
    pressY = y;
    press.inCanvas = CursorInCanvas();
    // Alt picks a colour with every tool but one that keeps Alt for itself.
    const TToolTraits traits = tool.Traits(*this);
    const bool keyPick = keyMode == kKeyColorPick && !traits.ownsAlt;
    const bool toolPick = traits.picksColour && IsKeyboardIdle();
    // Both ways of picking need button 0 inside the canvas and are off during a free transform.
    if ((toolPick || keyPick) && press.inCanvas && pressButton == 0 && !transforming && engine && control) {
        control->SetForeColor(engine->PickCompositeColor(
            TruncCoord(pressDoc.x), TruncCoord(pressDoc.y), control->spoitIgnoreColor, control->spoitIgnoreDraft));
        flags.colour = true;
    }

    press.insideSelection = CursorInSelection();
    // Comes last, so the tool sees the layer and colour this press may have picked and a complete
    // press record.
    flags |= tool.Press(*this, press);
    return flags;
}

} // namespace kiln
