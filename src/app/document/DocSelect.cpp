/*
 * Carries the selection commands and the cloud filter from the menu to the edit commands of the
 * active document window. The width commands ask for a number first and then share one progress
 * bracket; the commands that need no answer go straight into it. The border and cloud commands
 * also change layer pixels, so they collect a TChange from the edit command and announce it to the
 * rest of the interface. The cloud command opens its own bracket, because it has a scope, a seed
 * and the busy flag to set up around the drawing.
 */
#include "app/document/DocSelect.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "commands/EditFillSelected.h"
#include "commands/EditFilterBracket.h"
#include "commands/EditSelect.h"
#include "commands/EditSelectPixels.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "filters/CloudNoise.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "platform/Clock.h"
#include "toolstate/CMangaControl.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/Progress.h"
#include "util/TaskPool.h"

#include <QWidget>
#include <string>

namespace kiln {

namespace {

// The command on the active window between BeginProgress and EndProgress,
// then the window's layout.
template <class Command> void RunInProgress(TMainForm& main, Command command)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    BeginProgress(false);
    command(window->input, GetProgressCallback());
    // The layout runs while the bracket is still open, so EndProgress comes after both the command
    // and the window's update.
    window->FormResize();
    EndProgress();
}

constexpr int kMsgSelectExtend = 90;
constexpr int kMsgSelectShrink = 91;
constexpr int kMsgSelectGauss = 92;
constexpr int kMsgSelectBorder = 93;

// The width dialog under the caption, then the command with its width.
template <class Command> void RunWithWidth(TMainForm& main, ISelectWidthDialogs& dialogs, int caption, Command command)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    // Starts at 1 and is passed by reference; the command below sees the value the dialog left in
    // it, and a refused dialog returns before it is used.
    int32_t pixels = 1;
    if (!dialogs.AskWidth(GetMessageText(caption), window->engine->GetDPI(), pixels))
        return;
    // RunInProgress looks up the active window again after the modal dialog, so the pointer taken
    // above serves only for the resolution. Capturing by reference is sound because the command
    // runs before this call returns.
    RunInProgress(main, [&](CMangaEvent& event, ProgressCallback progress) { command(event, pixels, progress); });
}

// From this many pixels the cloud command asks before drawing.
constexpr int64_t kLargeCloudArea = 2048 * 2048;

// The size the large-area question weighs: the selected pixels' bounds, or
// the layer's image.
NRECT CloudQuestionArea(const CMangaLayer& layer, const CMangaSelect* selection)
{
    // This is the extent of the marked pixels. The drawing itself later covers the selection's
    // tile bounds, a separate measure.
    if (selection)
        return selection->mask.GetUsedRect();
    return NRECT(0, 0, layer.GetWidth(), layer.GetHeight());
}

} // namespace

void DocSelectExtend(TMainForm& main, ISelectWidthDialogs& dialogs)
{
    RunWithWidth(main, dialogs, kMsgSelectExtend, EditSelectExtend);
}

void DocSelectShrink(TMainForm& main, ISelectWidthDialogs& dialogs)
{
    RunWithWidth(main, dialogs, kMsgSelectShrink, EditSelectShrink);
}

void DocSelectGauss(TMainForm& main, ISelectWidthDialogs& dialogs)
{
    RunWithWidth(main, dialogs, kMsgSelectGauss, EditSelectGauss);
}

void DocSelectBorder(TMainForm& main, ISelectWidthDialogs& dialogs)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    int32_t pixels = 1;
    int side = 0;
    if (!dialogs.AskBorder(GetMessageText(kMsgSelectBorder), window->engine->GetDPI(), pixels, side))
        return;
    // Read after the dialog closes, so it is the foreground colour at the moment of painting.
    const uint32_t colour = main.services.control->GetForeColor();
    // The border is painted into the layer: the panels that show the layer
    // are told, as after any fill.
    TChange change;
    // The lambda writes the result into change, which outlives it. If no window is active by then,
    // change keeps its default value and is announced like that.
    RunInProgress(main, [&](CMangaEvent& event, ProgressCallback progress) {
        change = EditFillBorder(event, colour, side, pixels, progress);
    });
    Announce(main, change);
}

void DocSelectToRect(TMainForm& main)
{
    RunInProgress(main, [](CMangaEvent& event, ProgressCallback progress) { EditSelectToRect(event, progress); });
}

void DocSelectFromLayer(TMainForm& main, int32_t layerIndex, bool add)
{
    RunInProgress(main, [layerIndex, add](CMangaEvent& event, ProgressCallback progress) {
        EditSelectPixels(event, layerIndex, add, progress);
    });
}

void DocDrawCloud(TMainForm& main, int32_t kind)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    CMangaEngine* document = window ? window->engine.get() : nullptr;
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    // A selection without a single tile counts as no selection, so the whole layer is drawn
    // instead of nothing.
    const CMangaSelect* selection = document->GetActiveSelection();
    if (selection && !selection->mask.HasAnyTile())
        selection = nullptr;
    // In 64 bits: a layer larger than the canvas can pass 2^31 pixels.
    const NRECT asked = CloudQuestionArea(*layer, selection);
    // The limit itself already asks: 2048 x 2048 and 4096 x 1024 both give 4194304, while 2048 x
    // 2047 gives 4192256 and starts at once. Widening the first factor makes the whole product
    // 64-bit.
    if (int64_t { asked.width } * asked.height >= kLargeCloudArea) {
        const std::string text = "确实要进行大范围的处理吗？\n\n" + std::to_string(asked.width) + " * "
            + std::to_string(asked.height) + " pixel";
        if (AppMessageBox(static_cast<QWidget*>(window), text, kIconInformation, kButtonsOkCancel) != kResultOk)
            return;
    }
    BeginProgress(false);
    // The rows are drawn in bands on every processor, as the other filters.
    CTaskPool pool;
    TFilterScope scope;
    scope.progress = GetProgressCallback();
    scope.pool = &pool;
    scope.mask = selection ? &selection->mask : nullptr;
    scope.maskX = layer->prop.ofsx;
    scope.maskY = layer->prop.ofsy;
    // The mask lies in page coordinates and the area in layer coordinates, hence the subtraction:
    // tile bounds starting at x 256 on a layer with ofsx 100 give an area starting at 156. Without
    // a selection the area is the layer's own image, which starts at 0, 0.
    if (selection) {
        scope.area = selection->mask.GetTileBounds();
        scope.area.x -= layer->prop.ofsx;
        scope.area.y -= layer->prop.ofsy;
    } else {
        scope.area = NRECT(0, 0, layer->GetWidth(), layer->GetHeight());
    }
    SetCloudSeed(GetTickMs());
    // The flag is raised only around the drawing. Every early return lies above this point, so a
    // raised flag reaches the line that lowers it; a return added in between would leave it set.
    bool* busy = document->system ? &document->system->busy : nullptr;
    if (busy)
        *busy = true;
    const CMangaControl& control = *main.services.control;
    CMangaEvent& event = window->input;
    TChange change;
    // Generic parameters let one body serve both depths: the caller supplies the image, two values
    // and the pair of renderers that match it. Kind 0 picks the cloud, any other value the sand.
    // The edit bracket wraps the renderer call, and its result lands in change.
    const auto draw = [&](auto& pixels, uint32_t a, uint32_t b, auto cloud, auto sand) {
        change = EditFilterBracket(event, "Filter (Cloud)", [&] {
            if (kind == 0)
                cloud(scope, pixels, a, b);
            else
                sand(scope, pixels, a, b);
        });
    };
    if (layer->kind == TLayerKind::Bits32)
        draw(layer->pixels32, control.GetForeColor(), control.GetBackColor(), RenderCloud32, RenderSand32);
    else if (layer->kind == TLayerKind::Bits8)
        draw(layer->pixels8, control.GetForeDarkness(), control.GetBackDarkness(), RenderCloud8, RenderSand8);
    if (busy)
        *busy = false;
    EndProgress();
    // Set on top of whatever the edit bracket returned, so this window is told to redraw in any
    // case.
    change.redraw = true;
    Announce(main, change, window);
}

} // namespace kiln
