/*
 * Runs the commands that change or copy a whole page on the active document window. Most functions
 * here find that window, hand its input handler or page to a command of the same or a similar
 * name, and then bring the view and panels up to date. The commands that may run out of memory
 * open a refusal scope first, so that a failed edit can be told from a cancelled one. Rasterizing
 * instead delivers its picture to a new document or to the clipboard.
 */
#include "app/document/DocCanvasCommands.h"

#include "app/document/DocumentWindows.h"
#include "app/document/TMDIChild.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "commands/DocCanvasSize.h"
#include "commands/DocDraftLayers.h"
#include "commands/DocRasterize.h"
#include "commands/DocRotate.h"
#include "dialogs/TFormDither.h"
#include "engine/CMangaEngine.h"
#include "fileio/ClipboardImage.h"
#include "fileio/NewDocumentFromImage.h"
#include "image/CImageTile.h"
#include "platform/Cursor.h"
#include "util/FirstRefusal.h"

namespace kiln {

namespace {

// The window laid out over its new canvas, then the canvas said changed.
void AnnounceCanvas(TMDIChild& window)
{
    Announce(window.context.services, LaidOut(ChangeOf(&TChange::canvas)), &window);
}

// The window's part once a size command is through: the new size laid out
// and centred, or only the window fitted to a new dpi; the panels hear of
// the new canvas after OK in every case.
// A whole-page edit memory could not hold left the page as it was, its
// layers the copies put back: the user hears why and the window and panels
// take the page anew.
void AnnounceRefusedPageEdit(TMainForm& main, TMDIChild& window)
{
    WarnOutOfMemory(&main);
    window.view.UpdateLayout(true, false, -1);
    TChange change = ChangeOf(&TChange::canvas);
    // The whole range of layers is reported, since the panels must read each one again: a page
    // with three layers gives the span 0 to 2.
    if (window.engine)
        change.layers = TLayerRange::Span(0, window.engine->GetLayerCount() - 1);
    Announce(window.context.services, LaidOut(change), &window);
}

// Cancelled and OutOfMemory leave without an announcement; the callers deal with refused memory
// themselves. Resized lays out and centres the view before announcing, and a remaining result,
// such as a change of dpi alone, is only announced.
void RefreshAfterSizeCommand(TMDIChild& window, TCanvasSizeResult result)
{
    if (result == TCanvasSizeResult::Cancelled || result == TCanvasSizeResult::OutOfMemory)
        return;
    if (result == TCanvasSizeResult::Resized) {
        window.view.UpdateLayout(true, false, -1);
        window.view.CenterOnCanvas();
    }
    AnnounceCanvas(window);
}

} // namespace

void DocRefreshAfterCanvasChange(TMDIChild& window, bool recentre)
{
    // The layout comes first so that centring works with the new canvas size. The page is marked
    // modified before the announcement, so listeners already find it in that state.
    window.view.UpdateLayout(true, false, -1);
    if (recentre)
        window.view.CenterOnCanvas();
    if (window.engine)
        window.engine->SetModified();
    AnnounceCanvas(window);
}

void DocCombineLayers(TMainForm& main, IRasterizeOptionDialog& dialog)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    // The scope has to be open before the command starts and still be alive when
    // BufferRefusedInScope is asked. The inner call takes the input handler and so picks the
    // command's overload, not this function again.
    const CFirstRefusalScope refusal;
    if (DocCombineLayers(window->input, dialog))
        DocRefreshAfterCanvasChange(*window, false);
    else if (BufferRefusedInScope())
        AnnounceRefusedPageEdit(main, *window);
}

void DocNewFromRasterized(TMainForm& main, IRasterizeOptionDialog& dialog)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    IDocumentWindows* windows = main.services.documentWindows;
    if (!window || !window->engine || !windows)
        return;
    CImageTile32 image32;
    CImageTile8 image8;
    int32_t dpi = 0;
    // The depth tells which picture was filled: 32 means image32, another non-negative value means
    // image8, and a negative one means there is no picture to use.
    const int32_t depth = DocRasterizeVisible(*window->engine, dialog, image32, image8, dpi);
    if (depth < 0)
        return;
    std::unique_ptr<CMangaEngine> doc = depth == 32
        ? NewDocumentFromImage(main.align, main.system, &image32, nullptr, nullptr, dpi)
        : NewDocumentFromImage(main.align, main.system, nullptr, &image8, nullptr, dpi);
    // A null document is treated as a lack of memory. Otherwise the window list takes ownership of
    // it, and the panels are laid out again only if it accepts the page.
    if (!doc)
        WarnOutOfMemory(&main);
    else if (windows->Open(std::move(doc)))
        RelayoutDocumentPanels(main);
}

bool DocCopyRasterized(TMainForm& main, IRasterizeOptionDialog& dialog)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return false;
    CImageTile32 image32;
    CImageTile8 image8;
    int32_t dpi = 0;
    const int32_t depth = DocRasterizeVisible(*window->engine, dialog, image32, image8, dpi);
    if (depth < 0)
        return false;
    // The wait cursor starts only after the option dialog has been answered, and it covers just
    // the copying.
    const WaitCursorScope wait;
    return depth == 32 ? CopyImage32ToClipboard(image32) : CopyImage8ToClipboard(image8);
}

void DocResample(TMainForm& main, IImageSizeDialog& dialog)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    const CFirstRefusalScope refusal;
    const TCanvasSizeResult result = DocResample(window->input, dialog, static_cast<QWidget*>(window));
    // Leaves before the halftone step, because a refused edit has kept the old page and its
    // resolution.
    if (result == TCanvasSizeResult::OutOfMemory) {
        AnnounceRefusedPageEdit(main, *window);
        return;
    }
    RefreshAfterSizeCommand(*window, result);
    // A new resolution needs a halftone screen of its own.
    auto* dither = qobject_cast<TFormDither*>(main.FindForm("FormDither"));
    // FindForm may give no dither form, and then the screen is left alone.
    if (result != TCanvasSizeResult::Cancelled && dither && window->engine)
        dither->ApplyStyle(*window->engine, false);
}

void DocResize(TMainForm& main, ICanvasSizeDialog& dialog)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    const CFirstRefusalScope refusal;
    const TCanvasSizeResult result = DocResize(window->input, dialog, static_cast<QWidget*>(window));
    if (result == TCanvasSizeResult::OutOfMemory)
        AnnounceRefusedPageEdit(main, *window);
    else
        RefreshAfterSizeCommand(*window, result);
}

void DocTrimToSelection(TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    const CFirstRefusalScope refusal;
    // An empty result can mean that nothing was trimmed or that memory was refused; only the
    // second brings a warning.
    if (!DocTrimToSelection(window->input).Empty())
        DocRefreshAfterCanvasChange(*window, true);
    else if (BufferRefusedInScope())
        AnnounceRefusedPageEdit(main, *window);
}

void DocDeleteDraftLayers(TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (window && DocDeleteDraftLayers(window->input))
        DocRefreshAfterCanvasChange(*window, false);
}

// Answers false without an active window or a page, so a caller can use it directly to enable the
// command.
bool DocHasDraftLayers(const TMainForm& main)
{
    const TMDIChild* window = ActiveDocumentWindow(main);
    return window && window->engine && HasDraftLayers(*window->engine);
}

void RotateCanvas(TMainForm& main, int32_t kind)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    const CFirstRefusalScope refusal;
    // A failed rotation without a refused buffer ends silently, with the view untouched.
    if (!RotateCanvas(window->input, kind)) {
        if (BufferRefusedInScope())
            AnnounceRefusedPageEdit(main, *window);
        return;
    }
    // The view takes the new canvas size before FormResize arranges the window around it, and the
    // panels hear of the change last.
    window->view.UpdateLayout(true, false, -1);
    window->FormResize();
    Announce(main, ChangeOf(&TChange::canvas), window);
}

} // namespace kiln
