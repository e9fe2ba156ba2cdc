/*
 * Turns the whole page or the active layer, each success being one undo step. The page turn runs
 * through RunWholePageEdit and records which turn was made. The two layer turns share
 * TurnLayerBeside: a callback builds the turned pixels apart from the layer, and CStoppableEdit
 * exchanges them in. Only after that succeeds do they take a new snapshot, mark the page dirty and
 * set the modified flag, so a stopped turn must return before those calls.
 */
#include "commands/DocRotate.h"

#include "commands/CStoppableEdit.h"
#include "commands/DocCanvasSize.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoKind.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/TBltInfo32.h"
#include "platform/Cursor.h"
#include "util/Progress.h"
#include "util/SmallMath.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace kiln {

namespace {

constexpr const char* kLayerRotate = "Layer (Rotate)";

// The layer's picture fitted into the dialog's preview area: ink layers
// in black on white, the others as their thumbnail shows them.
void BuildPreview(const CMangaLayer& layer, const IRotateLayerDialog& dialog, CImage32& preview)
{
    int32_t areaW = 0, areaH = 0;
    dialog.GetPreviewArea(areaW, areaH);
    // A vector layer is measured by its cache, any other by its own size; the preview's
    // proportions follow from these.
    const int32_t w = layer.IsVector() ? layer.vectorCache.width : layer.GetWidth();
    const int32_t h = layer.IsVector() ? layer.vectorCache.height : layer.GetHeight();
    NRECT fit;
    FitRectKeepAspect(areaW, areaH, w, h, fit);
    // Each side is held at 1 or more, so a fit that comes out with an empty side still gives the
    // buffers a pixel.
    const int32_t fw = std::max(fit.width, 1), fh = std::max(fit.height, 1);
    CImage32 thumb32(fw, fh);
    CImage8 thumb8(fw, fh);
    thumb32.Fill(0);
    thumb8.Fill(0);
    layer.RenderThumbnail(thumb32, thumb8);
    preview.Resize(fw, fh);
    // These two kinds are taken from thumb8, which has no colour of its own, so it is painted
    // black over white; the other kinds are taken from thumb32.
    if (layer.kind == TLayerKind::Bits8 || layer.kind == TLayerKind::Bits1) {
        preview.Fill(0xffffffffu);
        TBltInfo32 ink;
        ink.op = BltOp::Normal;
        ink.paintColor = 0xff000000u;
        preview.BltImage8(&ink, 0, 0, thumb8);
    } else {
        preview = thumb32;
    }
}

// The layer's turn built beside it and exchanged in when whole, its
// record the undo step: a stopped or refused turn leaves the layer and the
// history as they were.
bool TurnLayerBeside(
    TEditContext& context, CMangaEngine& document, CMangaLayer& layer, const CStoppableEdit::BuildFunction& build)
{
    // The index is recorded with the layer, so the layer passed in must be the document's active
    // one.
    const int32_t index = document.GetActiveLayerIndex();
    CStoppableEdit edit([&] { return context.undo->HoldLayer(layer, index, kLayerRotate); });
    return edit.Run(context.undo, layer, build);
}

} // namespace

double RotateDialogAngle(const std::string& degrees, bool clockwise, double previous)
{
    double value = 0;
    const char* end = degrees.data() + degrees.size();
    const auto [stop, error] = std::from_chars(degrees.data(), end, value);
    // The whole text must be one finite number: "45x" stops before the end, an empty box is an
    // error, and "inf" parses but fails isfinite.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return previous;
    // 90 degrees gives 90 x 2π / 360 = 1.5708, returned as -1.5708 for clockwise.
    const double angle = value * 2 * std::numbers::pi / 360;
    return clockwise ? -angle : angle;
}

bool RotateCanvas(TEditContext& context, int32_t kind)
{
    CMangaEngine* document = context.Engine();
    const int32_t turn = FindCanvasTurnOfMenuKind(kind);
    if (!document || !context.undo || turn < 0)
        return false;
    const WaitCursorScope wait;
    const TCanvasTurnInfo& info = kCanvasTurns[static_cast<size_t>(turn)];
    // The undo record holds the index of the turn and the edit uses redoRotation of the same table
    // entry, so record and turn agree.
    const bool turned = RunWholePageEdit(
        context,
        [&](CMangaUndo& undo) {
            undo.PushCanvasTurn(
                static_cast<uint8_t>(TUndoKind::UndoCanvasTurn), static_cast<uint8_t>(turn), info.caption);
        },
        [&] {
            const ProgressBracket bracket(false);
            return document->RotateCanvas(info.redoRotation, GetProgressCallback());
        });
    if (!turned)
        return false;
    document->SetModified();
    return true;
}

bool DocRotateLayer90(TEditContext& context, int32_t kind)
{
    // The layer panel's half turn is the canvas turn's kind 4.
    constexpr int32_t kTurns[] = { 0, 1, 4 };
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    // The range test guards the lookup in kTurns, where kind 2 becomes 4. Vector layers are turned
    // away here, while DocRotateLayerAngle takes them.
    if (!layer || !context.undo || layer->IsVector() || kind < 0 || kind > 2)
        return false;
    const ProgressBracket bracket(true);
    if (!TurnLayerBeside(context, *document, *layer, [&](TBuiltPixels& built) {
            return layer->BuildTurnInFrame(kTurns[kind], CStoppableEdit::Progress(), built);
        }))
        return false;
    document->SnapshotActiveLayer();
    document->SetAllDirty();
    document->SetModified();
    return true;
}

bool DocRotateLayerAngle(TEditContext& context, IRotateLayerDialog& dialog)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || !context.undo)
        return false;
    CImage32 preview;
    BuildPreview(*layer, dialog, preview);
    TRotateRequest request;
    // Leaves before the layer is held, so neither Cancel nor an angle of exactly 0 reaches the
    // history.
    if (!dialog.Execute(preview, request) || request.angle == 0)
        return false;
    const ProgressBracket bracket(true);
    if (!TurnLayerBeside(context, *document, *layer, [&](TBuiltPixels& built) {
            return layer->BuildRotate(request.angle, request.highQuality, CStoppableEdit::Progress(), built);
        }))
        return false;
    document->SnapshotActiveLayer();
    document->SetAllDirty();
    document->SetModified();
    return true;
}

} // namespace kiln
