#include "commands/DocCanvasSize.h"

#include "commands/CAntsPause.h"
#include "commands/EditSelect.h"
#include "commands/EditSelectMove.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/PageExchange.h"
#include "engine/TUndoData.h"
#include "platform/Cursor.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

#include <charconv>
#include <climits>

namespace kiln {

namespace {

constexpr int kMsgEnlarge = 99;

// Whether the new size may replace the old: always when it holds no more
// pixels, otherwise only after OK to the enlargement question.
bool ConfirmSize(const CMangaEngine& document, int32_t width, int32_t height, void* owner)
{
    if (int64_t { width } * height <= int64_t { document.width } * document.height)
        return true;
    const std::string text
        = GetMessageText(kMsgEnlarge) + "\n\n" + std::to_string(width) + " px * " + std::to_string(height) + " px";
    return AppMessageBox(owner, text, kIconInformation, kButtonsOkCancel) == kResultOk;
}

// The page's size and dpi as the dialog opens with them.
void FillRequest(const CMangaEngine& document, TSizeRequest& request)
{
    request.width = document.width;
    request.height = document.height;
    request.dpi = document.GetDPI();
}

} // namespace

bool RunWholePageEdit(
    TEditContext& context, const std::function<void(CMangaUndo&)>& record, const std::function<bool()>& edit)
{
    // From here no buffer is asked for after the first one refused, and no
    // progress is shown.
    const CFirstRefusalScope refusal;
    std::unique_ptr<TUndoData> held;
    {
        const WaitCursorScope wait;
        // A page whose record cannot be had is not changed at all; the
        // record waits aside until the edit is whole.
        if (!RunRefusable([&] { held = context.undo->HoldRecord(record); }))
            return false;
    }
    // The edit builds the new page beside the old one and changes nothing
    // when memory runs out; a refusal met once it is whole (a snapshot of the
    // new active layer) leaves it done.
    bool whole = false;
    RunRefusable([&] { whole = edit(); });
    if (!whole)
        return false;
    context.undo->CommitHeld(std::move(held));
    return true;
}

int32_t CanvasSideFromDialog(double value)
{
    int32_t side = ClampedTrunc<int32_t>(RoundHalfAway(value), 0, INT32_MAX);
    int32_t other = 1;
    ClampCanvasSize(side, other);
    return side;
}

int32_t DpiFromDialog(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return kDefaultDpi;
    int32_t dpi = 0;
    const char* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(text.data() + first, end, dpi);
    // Units and printing divide by the resolution: 0 or less is no value.
    if (error != std::errc() || stop != end || dpi < 1)
        return kDefaultDpi;
    return dpi;
}

TCanvasSizeResult DocResample(TEditContext& context, IImageSizeDialog& dialog, void* owner)
{
    CMangaEngine* document = context.Engine();
    if (!document || !context.undo)
        return TCanvasSizeResult::Cancelled;
    TImageSizeRequest request;
    FillRequest(*document, request);
    request.dpiText = std::to_string(request.dpi);
    if (!dialog.Execute(*document, request))
        return TCanvasSizeResult::Cancelled;

    const int32_t dpi = DpiFromDialog(request.dpiText);
    const int32_t width = CanvasSideFromDialog(request.newWidth);
    const int32_t height = CanvasSideFromDialog(request.newHeight);
    const bool sized = width != document->width || height != document->height;
    TCanvasSizeResult result = TCanvasSizeResult::Unchanged;
    if (sized && ConfirmSize(*document, width, height, owner)) {
        const int32_t oldDpi = document->GetDPI();
        const bool scaled = RunWholePageEdit(
            context, [&](CMangaUndo& undo) { undo.PushDocument(*document, "Resolution"); },
            [&] {
                document->SetDPI(dpi);
                const ProgressBracket bracket(false);
                return document->ScaleCanvas(width, height, GetProgressCallback());
            });
        if (!scaled) {
            document->SetDPI(oldDpi);
            return TCanvasSizeResult::OutOfMemory;
        }
        result = TCanvasSizeResult::Resized;
    } else if (document->GetDPI() != dpi) {
        const WaitCursorScope wait;
        context.undo->PushResolution(document->GetDPI(), dpi, "dpi");
        document->SetDPI(dpi);
        document->RefreshHalftones();
        result = TCanvasSizeResult::Resolution;
    }
    document->SetModified();
    return result;
}

TCanvasSizeResult DocResize(TEditContext& context, ICanvasSizeDialog& dialog, void* owner)
{
    CMangaEngine* document = context.Engine();
    if (!document || !context.undo)
        return TCanvasSizeResult::Cancelled;
    TCanvasSizeRequest request;
    FillRequest(*document, request);
    if (!dialog.Execute(*document, request))
        return TCanvasSizeResult::Cancelled;

    const int32_t width = CanvasSideFromDialog(request.newWidth);
    const int32_t height = CanvasSideFromDialog(request.newHeight);
    if ((width == document->width && height == document->height) || !ConfirmSize(*document, width, height, owner))
        return TCanvasSizeResult::Unchanged;
    if (!RunWholePageEdit(
            context, [&](CMangaUndo& undo) { undo.PushDocument(*document, "Resize"); },
            [&] {
                const ProgressBracket bracket(false);
                return document->ResizeCanvas(width, height, request.anchor, GetProgressCallback());
            }))
        return TCanvasSizeResult::OutOfMemory;
    document->SetModified();
    return TCanvasSizeResult::Resized;
}

TChange DocTrimToSelection(TEditContext& context)
{
    CMangaEngine* document = context.Engine();
    if (!document || !context.undo || IsEngineBusy(document->system))
        return {};
    // The crop refuses the same cases; asked first so that a refused crop
    // leaves no empty step in the history.
    const CMangaSelect* selection = document->GetActiveSelection();
    if (!selection || ExactUsedRect(selection->mask).IsNull())
        return {};
    TChange change;
    const bool cropped = RunWholePageEdit(
        context, [&](CMangaUndo& undo) { undo.PushDocument(*document, "Trimming"); },
        [&] {
            const ProgressBracket bracket(false);
            const CAntsPause ants(document->system);
            change = EditCropToSelection(context, GetProgressCallback());
            return change.canvas;
        });
    return cropped ? change : TChange {};
}

} // namespace kiln
