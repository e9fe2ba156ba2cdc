/*
 * Adds brush strokes to the active layer without freehand input. The straight line borrows the
 * shared live stroke and its rasteriser: it loads two samples, snapshots the area they can reach,
 * draws inside a CStrokeTransaction and commits. StrokeRestore then returns the live stroke
 * emptied, whichever way the function leaves. The other entry point turns finished points into a
 * vector object inside a CEditFrame and redraws the view.
 */
#include "commands/EditBrushStraight.h"

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "commands/CEditFrame.h"
#include "commands/EditRefreshVector.h"
#include "commands/StrokeArea.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/CStrokeTransaction.h"
#include "toolstate/CMangaControl.h"
#include "util/FirstRefusal.h"
#include "view/CMangaView.h"

#include <algorithm>

namespace kiln {

namespace {

// The live stroke emptied and its smoothing window back on every way out.
class StrokeRestore {
public:
    // Reads the window as it stands, so it must be constructed before the caller changes it.
    explicit StrokeRestore(CBrushStroke& stroke)
        : m_stroke(stroke)
        , m_window(stroke.window)
    {
    }
    ~StrokeRestore()
    {
        m_stroke.Clear();
        m_stroke.window = m_window;
    }
    // A copy would clear the stroke and put the window back a second time, at the end of its own
    // life.
    StrokeRestore(const StrokeRestore&) = delete;
    StrokeRestore& operator=(const StrokeRestore&) = delete;

private:
    CBrushStroke& m_stroke;
    int32_t m_window;
};

TStrokePoint FullPressure(double x, double y)
{
    // Clear gives the remaining fields their values, so it has to run before pressure and position
    // are set.
    TStrokePoint sample;
    TStrokePoint::Clear(sample);
    sample.pressure = 1.0;
    sample.x = x;
    sample.y = y;
    return sample;
}

} // namespace

void EditBrushStraight(TEditContext& context, double x0, double y0, double x1, double y1)
{
    CMangaEngine* document = context.Engine();
    if (!document || IsEngineBusy(document->system) || !context.control || !context.undo || !context.liveStroke)
        return;
    ILiveStroke& live = *context.liveStroke;
    CMangaBrush& rasteriser = live.LiveBrush();
    CBrushStroke& stroke = context.control->stroke;
    const StrokeRestore restore(stroke);
    // The two points must not be averaged into one another.
    stroke.window = 0;
    rasteriser.SetCanvasInfo(document->width, document->height, document->GetDPI());
    stroke.Clear();
    CMangaLayer* layer = document->GetActiveLayer();
    if (!layer)
        return;
    // Samples are in layer pixels: with ofsx = 10, page x 25 becomes 15. The offset is added back
    // for the dirty rectangle at the end.
    const int32_t ox = layer->prop.ofsx, oy = layer->prop.ofsy;
    TStrokePoint from = FullPressure(x0 - ox, y0 - oy), to = FullPressure(x1 - ox, y1 - oy);
    stroke.AddPoint(from, 1.0, true, false);
    stroke.AddPoint(to, 1.0, true, false);
    stroke.smoothTail = false;
    const CBrushInfo* brush = stroke.GetBrushInfo();
    if (!brush || !layer->prop.visible || layer->prop.locked)
        return;
    // A brush whose script ran out of a stroke's budget draws no line
    // either, and a line's script has a stroke's budget.
    const bool scripted = brush->type == kBrushProgram;
    if (scripted && context.control->BrushScriptStopped(*brush))
        return;

    // A line memory refuses a tile is taken back whole (Commit).
    const CFirstRefusalScope refusals;
    CStrokeTransaction transaction(*document, false);
    if (!transaction.HasPlane())
        return;
    // The snapshot holds the pixels the line may change before it draws.
    const double radius = brush->PressureRadius(1.0);
    // The margin is cut to whole pixels after adding 4, which also covers the fraction lost from
    // the sample positions: a radius of 5.5 gives 9.
    const auto margin = static_cast<int32_t>(radius + 4.0);
    NRECT reach;
    reach.AddPoint(static_cast<int32_t>(from.x), static_cast<int32_t>(from.y));
    reach.AddPoint(static_cast<int32_t>(to.x), static_cast<int32_t>(to.y));
    reach.Inflate(margin, margin);
    document->UpdateSnapshotRect(reach.x, reach.y, reach.width, reach.height);
    // A snapshot that lost a tile could not take the line back.
    if (BufferRefusedInScope() || !AimBrush(rasteriser, stroke, transaction.Plane()))
        return;
    TBrushDrawOption option = live.StrokeDrawOption(true);
    option.scale = radius;
    option.margin = 0;
    NRECT drawn;
    rasteriser.StartScriptStroke();
    // When no stroke kind is chosen for the first sample, nothing is drawn and drawn stays as
    // constructed, but the transaction is still committed.
    if (live.ChooseStrokeKind(stroke.GetPoint(0)))
        rasteriser.DrawStroke(stroke, drawn, option, 0, 1);
    // Noted after drawing, so the BrushScriptStopped test above can turn away the next line with
    // this brush.
    if (scripted && rasteriser.scriptRanOut)
        context.control->StopBrushScript(*brush);
    transaction.Commit(context.undo, drawn, "Brush (Straight)", false);
    document->AddDirtyRect(drawn.x + ox, drawn.y + oy, drawn.width, drawn.height);
}

void EditAddBrushStroke(TEditContext& context, std::vector<CStrokePoint>& points, uint32_t colour, uint8_t opacity)
{
    constexpr int kStrokeName = 39;
    const CMangaEngine* document = context.Engine();
    if (!document || IsEngineBusy(document->system))
        return;
    {
        // The inner block ends the frame before the points are released and the view is redrawn.
        CEditFrame frame(context, CEditFrame::Scope::Layer);
        const CBrushInfo* brush = context.control ? context.control->GetBrushInfo() : nullptr;
        CMangaVector* object = frame && brush ? frame.AddVectorObject("Add (Brush)", kStrokeName) : nullptr;
        // An object implies a brush, and the brush came from context.control, so control is not
        // null inside this branch.
        if (object) {
            object->SetStroke(points, brush->PressureRadius(1.0), brush->minR, brush->pressWidth);
            object->prop.color = colour;
            object->prop.alpha = opacity;
            object->prop.aa = context.control->brushAA;
            EditRefreshVectorObject(context, *frame.Layer(), object);
        }
    }
    // Swapping with an empty vector gives up the storage too, which clear() would keep. This runs
    // even when no object was made; only the early return above leaves the points to the caller.
    std::vector<CStrokePoint>().swap(points);
    if (context.view)
        context.view->Redraw(context.window, true, false, false);
}

} // namespace kiln
