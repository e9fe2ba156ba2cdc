// The live brush stroke: samples become points of the tool state's stroke,
// each newly final segment is drawn into the active layer (or the quick
// mask) and that area of the view refreshed at once.
#include "input/CMangaEvent.h"

#include <algorithm>
#include <cmath>

#include "brush/CBrushInfo.h"
#include "commands/StrokeArea.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CStrokeTransaction.h"
#include "input/CMangaKeyState.h"
#include "platform/CTablet.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeyName.h"
#include "toolstate/CMangaControl.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

// Feeds pointer samples into the stroke held by the tool state and paints it as it grows.
// AddStrokeSample builds a sample from mouse or tablet data; ContinueStroke filters it, prepares
// the stroke on its first point, applies the guide, adds the point and draws the new tail through
// a CStrokeTransaction, after which RedrawDocRect updates the window. RedrawStroke instead rewinds
// the drawn area and replays all points once a guide direction is chosen. The steps share the
// brush, the stroke's points and the strokeStarted and strokeRedrawn flags, which carry over from
// one sample to the next.
constexpr double kGuideDecisionPixels = 20.0;
constexpr uint32_t kCurveEditPauseMs = 300;
constexpr int kKeysHeldMessage = 10;
// What a sample that places no dab may spend making the view's cache
// ready for the next one.
constexpr double kStrokeWarmMs = 1.0;

// Keys that stop the stroke while held, in the order their names show.
constexpr uint16_t kBlockingKeys[] = { VK_SPACE, VK_MENU, VK_SHIFT, VK_NONCONVERT, 'A' };

} // namespace

bool CMangaEvent::TabletActive() const
{
    return tablet && tablet->open && tablet->inProximity;
}

bool CMangaEvent::UsesMouseSamples() const
{
    // Without a tool state or a brush to judge by, mouse samples are the default.
    if (!control || control->mouseCoordinates)
        return true;
    const CBrushInfo* b = control->stroke.GetBrushInfo();
    if (!b)
        return true;
    // largeDab is set by ContinueStroke while drawing, so a program brush can change over to mouse
    // samples in the middle of a stroke. StrokeRelease clears it again.
    return b->PressureRadius(1.0) > 100.0 || b->type == kBrushBlur || (largeDab && b->type == kBrushProgram);
}

bool CMangaEvent::StrokeLayerEditable() const
{
    // Quick-mask strokes do not draw into the layer, so its visibility and lock do not count.
    if (InQuickMask())
        return true;
    const CMangaEngine* engine = Engine();
    const CMangaLayer* layer = engine ? engine->GetActiveLayer() : nullptr;
    return layer && layer->prop.visible && !layer->prop.locked;
}

TBrushDrawOption CMangaEvent::StrokeDrawOption(bool liveSample) const
{
    TBrushDrawOption option;
    const CBrushInfo* b = control->stroke.GetBrushInfo();
    // ContinueStroke also reads this value back as the size of the area it warms in the view's
    // cache.
    option.scale = b ? b->PressureRadius(1.0) : 1.0;
    option.foreColor = control->GetForeColor();
    option.backColor = control->GetBackColor();
    option.antiAlias = control->brushAA ? 1 : 0;
    option.stipple = control->brushDither ? 1 : 0;
    option.margin = 0;
    const CMangaEngine* engine = Engine();
    if (InQuickMask()) {
        // White erases from the mask and black adds to it. Holding Z alone erases whatever the
        // mask mode is.
        const bool erase = engine->system->quickMaskMode == 1 || keyState->IsZOnly();
        option.foreColor = erase ? 0xFFFFFFFFu : 0xFF000000u;
    }
    // Replays and the closing segments leave here with a zero margin and without the tool's live
    // adjustments.
    if (!liveSample)
        return option;
    option.margin = engine && engine->system && engine->system->BrushsizeShow ? 1 : 0;
    if (InQuickMask())
        option.antiAlias = control->selectPenAA ? 1 : 0;
    CurrentTool().LiveDrawOption(*this, option);
    return option;
}

// Takes a rectangle in stroke coordinates and returns it in document coordinates. Without grow, or
// with a step of 1, it is merely shifted by the offset; a step of 0 or less selects the 128 grid,
// and a larger step rounds outward to multiples of itself.
NRECT StrokeRefreshRect(NRECT rect, bool grow, int32_t offsetX, int32_t offsetY, int32_t step)
{
    if (grow && step <= 0) {
        // The classic display's scaled levels line up on the 128 grid.
        rect.Inflate(64, 64);
        rect.ExpandToGridSquare(128);
    }
    // The shift sits between the two roundings on purpose: the 128 grid above is counted in stroke
    // coordinates, the step grid below in document coordinates.
    rect.x += offsetX;
    rect.y += offsetY;
    if (grow && step > 1) {
        // Whole pixels of the level shown, on the document's grid.
        const int32_t x1 = rect.x + rect.width, y1 = rect.y + rect.height;
        // Rounds toward minus infinity, where plain integer division would go toward zero. With
        // step 4, 5 becomes 4 and -5 becomes -8.
        auto down = [step](int32_t v) { return v >= 0 ? v / step * step : -((-v + step - 1) / step * step); };
        rect.x = down(rect.x);
        rect.y = down(rect.y);
        // Adding step - 1 turns the rounding down into rounding up for the far edge. With step 4,
        // x 5 and width 6 the span 5 to 11 grows to 4 to 12, so x is 4 and width 8.
        rect.width = down(x1 + step - 1) - rect.x;
        rect.height = down(y1 + step - 1) - rect.y;
    }
    return rect;
}

void CMangaEvent::RedrawDocRect(NRECT rect, GridAlign align)
{
    if (!view || rect.IsNull() || rect.width <= 0 || rect.height <= 0)
        return;
    const bool grow = align == GridAlign::Always || (align == GridAlign::Classic && !view->IsDirectDisplay());
    const CVector2<double> offset = StrokeOffset();
    // Always passes 0 to force the 128 grid, even on a direct display.
    const int32_t step = align == GridAlign::Always ? 0 : view->RefreshStep();
    const NRECT r = StrokeRefreshRect(rect, grow, int32_t(offset.x), int32_t(offset.y), step);
    view->RedrawStrokeRect(window, r.x, r.y, r.width, r.height);
}

void CMangaEvent::AddStrokeSample(uint8_t sampleButton, double x, double y, bool force)
{
    if (sampleButton > 1 || !view)
        return;
    // While the tablet is in proximity and the brush takes its samples, ordinary ones are dropped
    // here; force lets a sample through regardless.
    if (!UsesMouseSamples() && TabletActive() && !force)
        return;
    TStrokePoint sample;
    sample.pressure = 1.0;
    if (TabletActive()) {
        sample.pressure = tablet->pressure;
        sample.altitude = tablet->altitude;
        // Switching brush pressure off resets the pressure alone; the tablet's altitude stays in
        // the sample.
        if (control && !control->brushPressure)
            sample.pressure = 1.0;
    }
    if (tablet) {
        sample.azimuth = tablet->azimuth;
        sample.twist = tablet->twist;
    }
    // Marks a sample of button 1, as StrokeRelease does for its last point. It comes after the
    // tablet block so that the mark replaces the pen's own altitude.
    if (sampleButton == 1)
        sample.altitude = -1.0;
    const DPoint doc = view->ScreenToDoc(x, y);
    sample.x = doc.x;
    sample.y = doc.y;
    sample.time = GetTickMs();
    ContinueStroke(sample, false);
}

void CMangaEvent::SetStrokeOptions()
{
    CBrushStroke& stroke = control->stroke;
    const bool dotPen = CurrentTool().Traits(*this).drawsEverySample;
    stroke.minDistance = 1.0;
    stroke.minInterval = dotPen ? 0 : 25;
    stroke.keepRepeats = !dotPen;
    // Relies on the guide modes from kSnapParallel to kSnapCurve being consecutive values. Those
    // guides turn off the buffer window and the tail smoothing.
    const bool guided = Guide().snapMode >= kSnapParallel && Guide().snapMode <= kSnapCurve;
    stroke.window = guided ? 0 : control->brushBuffer;
    stroke.smoothTail = !guided;
    stroke.curve = control->brushBezier == 1;
}

bool CMangaEvent::ChooseStrokeKind(const TStrokePoint& sample)
{
    // Cleared first so that a brush kind which sets no pattern images does not keep those of the
    // stroke before.
    brush.SetPatternImages(nullptr, nullptr, nullptr);
    // The quick mask draws with the current brush whatever the tool; else
    // the tool chooses.
    const bool set
        = InQuickMask() ? CInputTool::SetBrushKind(*this, brush) : CurrentTool().ChooseStrokeKind(*this, brush, sample);
    return set;
}

void CMangaEvent::ContinueStroke(TStrokePoint sample, bool force)
{
    CMangaAlign& guide = Guide();
    CMangaEngine* engine = Engine();
    if (!engine || !control || !view)
        return;
    // force admits samples when no button is held, as the fading tail added by EndStroke needs.
    // Button 2 is refused even then.
    if ((!force && !buttonHeld) || button == 2)
        return;
    const bool quickMask = InQuickMask();
    if (!quickMask && !CurrentTool().Traits(*this).drawsStrokes)
        return;
    if (engine->busy)
        return;
    if (guide.snapMode == kSnapCurve) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. A sample within 300 ms of a curve edit is dropped.
        if (IsKeyDown(VK_CONTROL) || uint32_t(GetTickMs() - guide.curveEditTime) < kCurveEditPauseMs
            || !guide.pressNearCurve)
            return;
    }
    std::string held;
    for (uint16_t key : kBlockingKeys) {
        if (IsKeyDown(key))
            held += "[" + VirtualKeyName(key) + "]";
    }
    // Held keys drop the sample but leave the stroke open, so drawing resumes with the next sample
    // after they are released.
    if (!held.empty()) {
        keyText = held + " " + GetMessageText(kKeysHeldMessage);
        return;
    }
    if (!StrokeLayerEditable())
        return;
    CBrushStroke& stroke = control->stroke;
    CBrushInfo* b = stroke.GetBrushInfo();
    if (!b || !BrushFitsLayer() || StrokeScriptStopped())
        return;
    if (b->type == kBrushProgram && b->useBase && IsKeyDown(VK_CONTROL))
        return;

    // Must be read before AddPoint fills the list; the setup below and the later choice of brush
    // kind both depend on it.
    const bool first = stroke.points.empty();
    if (first) {
        // Whatever changed since the last stroke shows in this one.
        view->DropStrokeCache();
        // From here the status texts are frozen and the stroke has to finish through EndStroke or
        // AbandonStroke, which clear the flag.
        strokeStarted = true;
        strokeRedrawn = false;
        // edgeContinue still describes the previous stroke here. Its masks survive if Ctrl is held
        // and are cleared otherwise; then the flag is worked out afresh for this stroke's brush.
        if (edgeContinue && !IsKeyDown(VK_CONTROL))
            CStrokeTransaction(*engine, quickMask, CStrokeTransaction::TSettle::ByArea).ClearMasks();
        edgeContinue = false;
        if (b->type == kBrushEdge && b->IsFullyOpaque())
            edgeContinue = IsKeyDown(VK_CONTROL);
        brush.SetStartTime();
        brush.StartScriptStroke();
        // Nothing is drawn before the first dab, so the stroke starts with
        // an empty drawn area and no path.
        strokePath.clear();
    }
    // Stored before the offset is subtracted, so this point is in document coordinates while the
    // stroke's points are not.
    lastStrokeEnd = { sample.x, sample.y };
    const CVector2<double> offset = StrokeOffset();
    sample.x -= offset.x;
    sample.y -= offset.y;

    // A guide that needs a direction gets it once per stroke, after more than two points and 20
    // pixels of travel. The distance is measured on screen, so at zoom 2 it is 10 document pixels.
    // What was drawn until then is replayed along the chosen direction.
    if (stroke.points.size() > 2 && !strokeRedrawn && guide.NeedsDirection()) {
        const TStrokePoint& p0 = stroke.points.front();
        const DPoint a = view->DocToScreen(p0.x + offset.x, p0.y + offset.y);
        const DPoint c = view->DocToScreen(sample.x + offset.x, sample.y + offset.y);
        if (std::hypot(c.x - a.x, c.y - a.y) >= kGuideDecisionPixels) {
            RedrawStroke();
            strokeRedrawn = true;
        }
    }
    const double zoom = view->Info().Zoom();
    SetStrokeOptions();
    // The guide moves the sample before the brush kind is chosen and before the point is added, so
    // both see the guided position.
    if (guide.snapMode != kSnapNone)
        GuideSample(sample);
    const TBrushDrawOption option = StrokeDrawOption(true);
    if (first)
        ChooseStrokeKind(sample);
    bool seed = false;
    if (CurrentTool().Traits(*this).drawsEverySample) {
        // The button check has already used force; from here it affects AddPoint alone.
        force = true;
        seed = true;
    }
    brush.baseX = guide.baseX;
    brush.baseY = guide.baseY;
    brush.SetCanvasInfo(engine->width, engine->height, engine->GetDPI());
    // A refused sample stops here, so neither the vector path nor the layer receives anything for
    // it.
    if (!stroke.AddPoint(sample, zoom, force, seed))
        return;
    // A vector layer has no pixels to draw into: the stroke becomes an
    // object at its end, through these points in document coordinates.
    if (const CMangaLayer* layer = engine->GetActiveLayer(); !quickMask && layer && layer->IsVector())
        strokePath.push_back({ sample.x + offset.x, sample.y + offset.y, sample.pressure });
    // The dabs copy what they reach of a snapshot still owed, not the whole
    // layer before the first of them.
    CStrokeTransaction transaction(*engine, quickMask, StrokeSettle(brush.GetKind(), engine->GetActiveLayer()));
    if (!AimBrush(brush, stroke, transaction.Plane()))
        return;
    // Reduced levels are brought up to date when the view is zoomed out, since that is when the
    // window shows them.
    const TStrokeRefresh refresh { .levels = zoom < 1.0, .halftoneGrid = view->IsDirectDisplay() };
    const TStrokeDrawn drawn = transaction.Draw(
        [&](const TStrokePlane&, NRECT& dirty) { return brush.DrawStrokeTail(stroke, dirty, option, true); }, refresh);
    if (brush.scriptRanOut && b->type == kBrushProgram) {
        // The stroke ends here: its brush takes no more samples, and the
        // release keeps what it drew and says why.
        control->StopBrushScript(*b);
        scriptStopNotice = true;
    }
    if (!drawn.drawn) {
        // No dab this time: the view gets ready for the next one, which
        // lands within a brush size (the diameter at full pressure) of
        // this point.
        const double size = option.scale;
        const double x = sample.x + offset.x, y = sample.y + offset.y;
        // Checked before the casts, because converting a non-finite or out-of-range double to an
        // integer is undefined. A NaN coordinate fails the comparisons too. A size of 12.3 gives a
        // half of 13 and a 26 by 26 area.
        if (std::isfinite(size) && std::fabs(x) < kMaxPixelCoord && std::fabs(y) < kMaxPixelCoord) {
            const int32_t half = static_cast<int32_t>(std::clamp(std::ceil(size), 1.0, 4096.0));
            view->WarmStrokeCache(static_cast<int32_t>(std::floor(x)) - half,
                static_cast<int32_t>(std::floor(y)) - half, 2 * half, 2 * half, kStrokeWarmMs);
        }
        return;
    }
    // Feeds UsesMouseSamples, which consults it for program brushes.
    if (drawn.dabs.width >= 256 || drawn.dabs.height >= 256)
        largeDab = true;
    const NRECT& dirty = drawn.refreshed;
    if (dirty.width > 0 && dirty.height > 0)
        RedrawDocRect(dirty, refresh.levels ? GridAlign::Classic : GridAlign::None);
}

void CMangaEvent::RedrawStroke()
{
    CMangaEngine* engine = Engine();
    if (!engine || !control)
        return;
    CBrushStroke& stroke = control->stroke;
    if (stroke.points.empty())
        return;
    // Copied before the replay, because the old extent is needed again for the refresh at the end.
    // The 8 pixels of padding go into the rewind as well.
    NRECT saved = stroke.drawnArea;
    saved.Inflate(8, 8);
    const NRECT area = saved;
    ChooseGuideDirection(stroke);
    if (!stroke.GetBrushInfo() || StrokeScriptStopped())
        return;
    const TBrushDrawOption option = StrokeDrawOption(false);
    CStrokeTransaction transaction(*engine, InQuickMask(), StrokeSettle(brush.GetKind(), engine->GetActiveLayer()));
    // The old dabs have to be taken back before the replay, or the stroke would be painted over
    // itself.
    transaction.Rewind(area);
    if (!AimBrush(brush, stroke, transaction.Plane()))
        return;
    NRECT dirty;
    if (!brush.DrawStroke(stroke, dirty, option, 0, int32_t(stroke.points.size())))
        return;
    // Joins the old and new extents, so that the window also loses the marks the replay no longer
    // covers.
    dirty.Union(saved);
    RefreshStrokeArea(dirty);
}

bool CMangaEvent::StrokeScriptStopped() const
{
    const CBrushInfo* b = control ? control->stroke.GetBrushInfo() : nullptr;
    return b && b->type == kBrushProgram && control->BrushScriptStopped(*b);
}

std::string CMangaEvent::ScriptStoppedText(const std::string& brushName)
{
    return "画笔“" + brushName + "”的脚本超出运行限额，已停止。\n重新选择或修改这支画笔后才能再用它绘画。";
}

void CMangaEvent::TellScriptStopped()
{
    if (!scriptStopNotice)
        return;
    // Cleared before the box opens, so a further call finds nothing left to tell and the notice
    // appears once.
    scriptStopNotice = false;
    const CBrushInfo* b = control ? control->stroke.GetBrushInfo() : nullptr;
    AppMessageBox(nullptr, ScriptStoppedText(b ? b->name : std::string()), kIconWarning, kButtonsOk);
}

void CMangaEvent::RefreshStrokeArea(const NRECT& area)
{
    CMangaEngine* engine = Engine();
    if (!engine)
        return;
    // The data the view draws from is refreshed first; redrawing the window before it would show
    // the old state.
    CStrokeTransaction(*engine, InQuickMask(), CStrokeTransaction::TSettle::ByArea).Refresh(area);
    RedrawDocRect(area, GridAlign::Classic);
}

} // namespace kiln
