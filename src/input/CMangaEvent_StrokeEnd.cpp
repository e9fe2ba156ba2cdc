// The end of a live stroke: the fading tablet tail, the guide of a short
// guided stroke, the correction redraw, the undo record and the snapshot
// brought up to date, the stroke history and the script debug file. A
// stroke that cannot be committed is taken back instead, so no pixels stay
// on a layer without an undo record.
#include "input/CMangaEvent.h"

#include <algorithm>

#include "brush/CBrushInfo.h"
#include "brush/CStrokeAnalyzer.h"
#include "brush/StrokeSmoothing.h"
#include "commands/EditBrushStraight.h"
#include "commands/StrokeArea.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "image/NoiseImage.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeFile.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

namespace {

constexpr int kTailMinPoints = 5;
constexpr int kTailExtraSamples = 3;
constexpr uint32_t kSlowStrokeMs = 1000;
constexpr int32_t kSlowStrokeSpan = 1024;

void WriteScriptDebugFile(const std::string& folder, const CStringMerge& text)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "bs_debug.txt";
    const SavedCursor cursor = SetWaitCursor();
    // A failed write leaves the previous file; nobody is told, as a debug
    // aid must not interrupt drawing.
    WriteFileAtomic(path, text.GetData(), text.GetLength());
    RestoreCursor(cursor);
}

} // namespace

void CMangaEvent::AbandonStroke()
{
    if (!control)
        return;
    CBrushStroke& stroke = control->stroke;
    CMangaEngine* engine = Engine();
    if (strokeStarted && engine) {
        NRECT area = stroke.drawnArea;
        if (!area.IsNull())
            area.Inflate(8, 8);
        CStrokeTransaction(*engine, InQuickMask(), CStrokeTransaction::TSettle::ByArea).Abandon(area);
        if (!area.IsNull())
            RedrawDocRect(area, GridAlign::Classic);
        edgeContinue = false;
    }
    stroke.Clear();
    std::vector<CStrokePoint>().swap(strokePath);
    strokeStarted = false;
    TellScriptStopped();
}

// The end of a stroke on a vector layer: the path follows the guide, is
// smoothed and thinned, and becomes a stroke object of the foreground
// colour at the brush's opacity.
void CMangaEvent::CommitStrokePath()
{
    const int8_t mode = Guide().snapMode;
    if (mode == kSnapXY || mode == kSnap3D) {
        for (CStrokePoint& p : strokePath) {
            const CVector2<double> on = mode == kSnapXY ? GuideXY(p.x, p.y) : Guide3D(p.x, p.y);
            p.x = on.x;
            p.y = on.y;
        }
    }
    // The path is smoothed, then thinned where it runs nearly straight.
    SmoothStrokePoints(strokePath, 1);
    SmoothStrokePoints(strokePath, 0);
    for (const double degrees : { 1.0, 2.5, 4.0 })
        ReduceStrokePoints(strokePath, degrees);
    const CBrushInfo* current = control->GetBrushInfo();
    if (strokePath.size() >= 2 && current) {
        const double alpha = std::clamp(current->alpha, 0.0, 1.0) * 255.0;
        Run(&EditAddBrushStroke, strokePath, control->GetForeColor(), static_cast<uint8_t>(alpha));
        return;
    }
    std::vector<CStrokePoint>().swap(strokePath);
    view->Redraw(window, true, false, false);
}

TChange CMangaEvent::EndStroke(TStrokePoint release)
{
    TChange flags;
    CMangaEngine* engine = Engine();
    if (!strokeStarted || !engine || !control || !view)
        return {};
    const bool quickMask = InQuickMask();
    CBrushStroke& stroke = control->stroke;
    // Refusals of a started stroke: what it drew so far is taken back.
    if ((!quickMask && !CurrentTool().Traits(*this).drawsStrokes) || !BrushFitsLayer() || !StrokeLayerEditable()
        || !stroke.GetBrushInfo()) {
        AbandonStroke();
        return {};
    }
    const uint32_t now = GetTickMs();
    CMangaLayer* layer = engine->GetActiveLayer();
    CBrushInfo* current = control->GetBrushInfo();
    // A stopped script runs no more: no redraw, no last segments.
    const bool stopped = StrokeScriptStopped();
    bool correct = control->brushCorrection > 0 && CurrentTool().Traits(*this).correctsStroke && !edgeContinue
        && current && current->CanRedrawStroke() && Guide().snapMode == kSnapNone && !stopped;
    bool raster = layer && !layer->IsVector();
    std::string label = "Brush (" + (layer ? layer->prop.name : std::string()) + ")";
    if (quickMask) {
        label = engine->system->quickMaskMode == 1 ? "SelectErase" : "SelectPen";
        raster = true;
        correct = false;
    }
    const TBrushDrawOption option = StrokeDrawOption(false);

    const CVector2<double> offset = StrokeOffset();
    DPoint end = view->ScreenToDoc(release.x, release.y);
    end.x -= offset.x;
    end.y -= offset.y;
    const bool sameAsFirst
        = !stroke.points.empty() && stroke.points.front().x == end.x && stroke.points.front().y == end.y;

    bool tailAdded = false;
    if (kFlushSmoothingTail && !sameAsFirst && TabletActive() && stroke.points.size() >= size_t(kTailMinPoints)) {
        const int samples = kTailExtraSamples + std::max(0, stroke.window);
        for (int i = 0; i < samples; ++i) {
            TStrokePoint p = stroke.GetPointExtrapolated(int(stroke.points.size()));
            p.x += offset.x;
            p.y += offset.y;
            p.pressure = 0.0;
            ContinueStroke(p, true);
        }
        tailAdded = true;
    }
    bool redrawnNow = false;
    if (!strokeRedrawn && Guide().NeedsDirection()) {
        RedrawStroke();
        strokeRedrawn = true;
        redrawnNow = true;
    }
    // The live draw stops short of the newest points (a curved segment
    // waits for the point after it). Without a tail or a redraw of the
    // whole stroke, those last segments are drawn now.
    CStrokeTransaction transaction(*engine, quickMask, StrokeSettle(brush.GetKind(), layer));
    if (raster && !tailAdded && !redrawnNow && !correct && !stopped && AimBrush(brush, stroke, transaction.Plane())) {
        const int32_t n = int32_t(stroke.points.size());
        const int32_t from = std::max(0, n - (stroke.curve ? 3 : 2));
        // As the live draw does: the levels a reduced view shows and the
        // screen's dots follow the segments before the window shows them.
        const TStrokeRefresh refresh { .levels = view->Info().Zoom() < 1.0, .halftoneGrid = view->IsDirectDisplay() };
        const TStrokeDrawn last = transaction.Draw(
            [&](const TStrokePlane&, NRECT& dirty) { return brush.DrawStroke(stroke, dirty, option, from, n - 1); },
            refresh);
        if (last.drawn)
            RedrawDocRect(last.refreshed, GridAlign::Classic);
    }

    NRECT area = stroke.drawnArea;
    area.Inflate(8, 8);
    bool committed = false;
    if (raster && !stroke.drawnArea.IsNull() && StrokeLayerEditable()) {
        const bool slow
            = correct && (uint32_t(now - pressTime) > kSlowStrokeMs || area.width + area.height > kSlowStrokeSpan);
        SavedCursor cursor {};
        if (slow)
            cursor = SetWaitCursor();
        if (correct) {
            const int passes = control->brushCorrection >= 3 ? 2 : 1;
            for (int i = 0; i < passes; ++i) {
                stroke.SmoothAll();
                if (control->brushCorrection >= 2)
                    stroke.SmoothAllNeighbours();
            }
            transaction.Rewind(area);
            AimBrush(brush, stroke, transaction.Plane());
            NRECT drawn;
            // The record covers both the old and the corrected pixels.
            if (brush.DrawStroke(stroke, drawn, option, 0, int32_t(stroke.points.size())))
                area.Union(drawn);
        }
        const bool keepMasks = edgeContinue && IsKeyDown(VK_CONTROL);
        committed = transaction.Commit(undo, area, label, keepMasks);
        if (!keepMasks)
            edgeContinue = false;
        if (committed && correct && !quickMask)
            RedrawDocRect(area, GridAlign::Always);
        if (slow)
            RestoreCursor(cursor);
    }
    if (committed) {
        // The layer's row shows its new thumbnail and size at once, not only
        // when the panel is next repainted for another reason.
        engine->AddDirtyRect(area.x + int32_t(offset.x), area.y + int32_t(offset.y), area.width, area.height);
        // A quick-mask stroke drew into the selection.
        if (quickMask)
            flags.selection = true;
        else {
            flags.AddPixels(engine->GetActiveLayerIndex(),
                NRECT(area.x + int32_t(offset.x), area.y + int32_t(offset.y), area.width, area.height));
            flags.drawn = true;
        }
        const uint8_t type = current ? current->type : uint8_t(kBrushPen);
        if (CurrentTool().DrewNoise(*this, layer, type))
            InitNoiseImage();
        if (strokeAnalyzer) {
            strokeAnalyzer->AddStroke(stroke.points);
            flags.history = true;
        }
    }
    if (!raster && !strokePath.empty() && StrokeLayerEditable()) {
        CommitStrokePath();
        if (strokeAnalyzer) {
            strokeAnalyzer->AddStroke(stroke.points);
            flags.history = true;
        }
        flags |= ActiveLayerDrawn(engine, true);
    }
    if (brush.debugText.GetLength() != 0)
        WriteScriptDebugFile(settingsFolder, brush.debugText);
    TellScriptStopped();
    stroke.Clear();
    std::vector<CStrokePoint>().swap(strokePath);
    strokeStarted = false;
    return flags;
}

} // namespace kiln
