/*
 * Decides which of the layer panel's edit items suit the active layer, and carries out its flips,
 * turns, resizing, extending and shrinking. Each command looks up the window with
 * ActiveLayerWindow when it is clicked and does nothing without one. Short click handlers pass a
 * function, a number or a flag to shared runners, which call the editing command on the window's
 * input. The runners then announce the resulting change or lay the window out again, so the page
 * follows the layer. A turn or resize that was stopped still asks for a redraw.
 */
#include "app/panels/layers/TFormLayer.h"

#include "app/document/SelectWidthDialogs.h"
#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/DocRotate.h"
#include "commands/DocScaleLayer.h"
#include "commands/EditChange.h"
#include "commands/EditLayerExtend.h"
#include "commands/EditLayerFlip.h"
#include "dialogs/TFormResample.h"
#include "dialogs/TFormRot.h"
#include "dialogs/TFormSelectWidth.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "image/ImageLimits.h"
#include "platform/Cursor.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "view/TViewPreviewState.h"

#include <QAction>
#include <QMenu>
#include <cmath>
#include <optional>

namespace kiln {

namespace {

// Numbers in the message catalogue: the first titles the resize dialog, the next two are handed to
// AskSelectWidth, and the last opens the question asked before a layer grows.
constexpr int kMsgResizeLayer = 24;
constexpr int kMsgExtendArea = 94;
constexpr int kMsgShrinkArea = 95;
constexpr int kMsgEnlarge = 99;

// A side typed into the resize dialog as layer pixels: rounded (halves
// away from zero), then held to 1..32760; nothing for a value that is no
// finite number.
std::optional<int32_t> LayerSide(double pixels)
{
    // This test comes before the rounding because std::round passes NaN and infinity through
    // unchanged.
    if (!std::isfinite(pixels))
        return std::nullopt;
    // 2.5 becomes 3, and 0.4 rounds to 0 and is then raised to 1, so a layer side is never empty.
    return ClampedTrunc<int32_t>(std::round(pixels), 1, kMaxImageSide);
}

} // namespace

// Switches everything off first and then turns on what fits, so each early return leaves the menu
// disabled. The page, its engine and its active layer are used unchecked after the
// ActiveLayerWindow test.
void TFormLayer::EditItemClick()
{
    // The separate turn and flip items are not in this list: they sit in the rotate submenu, which
    // cannot be opened while its own action is off.
    for (QAction* item : { EditCombineItem, EditRotateItem->menuAction(), EditZoomItem, EditExtendItem, EditShrinkItem,
             EditFore2LayerItem, EditLayer2ForeItem })
        item->setEnabled(false);
    // A page without layers counts as no page: everything stays off.
    const TMDIChild* window = ActiveLayerWindow();
    if (!window || window->view.Preview().transformPreview)
        return;
    const CMangaEngine& document = *window->engine;
    const CMangaLayer& layer = *document.GetActiveLayer();
    if (layer.prop.locked)
        return;
    EditCombineItem->setEnabled(document.CanMergeDown());
    const CMangaSelect* selection = document.GetActiveSelection();
    // A selection object whose mask holds no tile counts as no selection, just like a null one.
    const bool noSelection = !selection || !selection->mask.HasAnyTile();
    const bool freeForm = selection && selection->state == 2;
    const bool raster = !layer.IsVector();
    const bool mono = layer.kind == TLayerKind::Bits1 || layer.kind == TLayerKind::Bits8;
    // Resizing is not tied to raster layers, so a vector layer can be resized too, as long as
    // nothing is selected.
    EditZoomItem->setEnabled(noSelection);
    // A flip can work within a selection unless its state is 2, while a turn needs no selection at
    // all. With a raster layer and a non-empty selection in state 1, the submenu opens with both
    // flips enabled and its four turns greyed.
    const bool flips = raster && (noSelection || !freeForm);
    for (QAction* item : { EditRotateItem->menuAction(), EditRotateMirrorItem, EditRotateUpsideItem })
        item->setEnabled(flips);
    for (QAction* item : { EditRotateRadItem, EditRotateRightItem, EditRotateLeftItem, EditRotate180Item })
        item->setEnabled(noSelection && raster);
    for (QAction* item : { EditExtendItem, EditShrinkItem })
        item->setEnabled(mono && noSelection);
    for (QAction* item : { EditFore2LayerItem, EditLayer2ForeItem })
        item->setEnabled(mono);
}

// Takes the flip command as a function pointer, so both directions share the window check, the
// wait cursor and the announcement of the change the command returns.
void TFormLayer::RunLayerFlip(TChange (*flip)(TEditContext&))
{
    TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return;
    const WaitCursorScope wait;
    Announce(m_main, flip(window->input), window);
}

void TFormLayer::EditRotateMirrorItemClick()
{
    RunLayerFlip(EditLayerMirror);
}

void TFormLayer::EditRotateUpsideItemClick()
{
    RunLayerFlip(EditLayerUpsideDown);
}

// A kind of 0 or more goes to DocRotateLayer90, and a negative one takes the angle from the
// rotation dialog. If that dialog is not found, turned stays false and the page is merely redrawn.
void TFormLayer::RunLayerTurn(int32_t kind)
{
    TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return;
    const int32_t index = window->engine->GetActiveLayerIndex();
    bool turned = false;
    if (kind >= 0) {
        turned = DocRotateLayer90(window->input, kind);
    } else if (auto* dialog = qobject_cast<TFormRot*>(m_main.FindForm("FormRot"))) {
        turned = DocRotateLayerAngle(window->input, *dialog);
    }
    if (turned) {
        // The layer is fetched after the turn and refreshed before the announcement, so whoever
        // answers the announcement finds it up to date.
        CMangaLayer& layer = *window->engine->GetActiveLayer();
        EditRefreshLayer(*window->engine, layer);
        Announce(m_main, LayerPixelsEdited(layer, index), window);
    } else {
        // A stopped turn left the layer as it was; a repaint while it ran
        // may have shown part of it.
        Announce(m_main, ChangeOf(&TChange::redraw), window);
    }
}

void TFormLayer::EditRotateRightItemClick()
{
    RunLayerTurn(0);
}

void TFormLayer::EditRotateLeftItemClick()
{
    RunLayerTurn(1);
}

void TFormLayer::EditRotate180ItemClick()
{
    RunLayerTurn(2);
}

void TFormLayer::EditRotateRadItemClick()
{
    RunLayerTurn(-1);
}

// Asks for a size, confirms an enlargement, then scales. The checks run from cheap to costly, and
// nothing touches the layer before DocScaleLayer.
void TFormLayer::EditZoomItemClick()
{
    TMDIChild* window = ActiveLayerWindow();
    auto* dialog = qobject_cast<TFormResample*>(m_main.FindForm("FormResample"));
    if (!window || !dialog)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer& layer = *document.GetActiveLayer();
    const int32_t w = layer.GetWidth();
    const int32_t h = layer.GetHeight();
    dialog->Fill(document, TFormResample::TargetLayer, w, h);
    dialog->setWindowTitle(QString::fromStdString(GetMessageText(kMsgResizeLayer)));
    dialog->Prepare();
    const bool ok = dialog->exec() == QDialog::Accepted;
    // The dialog is looked up by name and outlives this call, so its page pointer is cleared on OK
    // and Cancel alike; the page may be closed before the next use.
    dialog->document = nullptr;
    if (!ok)
        return;
    const std::optional<int32_t> newWidth = LayerSide(dialog->sizeEdit.width);
    const std::optional<int32_t> newHeight = LayerSide(dialog->sizeEdit.height);
    if (!newWidth || !newHeight)
        return;
    const int32_t W = *newWidth;
    const int32_t H = *newHeight;
    // Areas are compared, not sides: going from 1000 x 1000 to 2000 x 400 drops from 1,000,000 to
    // 800,000 pixels and asks nothing, though the layer gets wider.
    if (int64_t { W } * H > int64_t { w } * h) {
        const std::string question
            = GetMessageText(kMsgEnlarge) + "\n\n" + std::to_string(W) + " px * " + std::to_string(H) + " px";
        if (AppMessageBox(static_cast<QWidget*>(window), question, kIconInformation, kButtonsOkCancel) != kResultOk)
            return;
    }
    if (W == w && H == h)
        return;
    const int32_t index = document.GetActiveLayerIndex();
    if (!DocScaleLayer(window->input, W, H)) {
        // Stopped: the layer is as it was, and the page shows it so again.
        Announce(m_main, ChangeOf(&TChange::redraw), window);
        return;
    }
    // The layer's new size, laid out in the window.
    Announce(m_main, LaidOut(LayerPixelsEdited(layer, index)), window);
}

// Extend and shrink share the dialog and the steps around the command; the flag picks the prompt
// and the command. Cancelling leaves before the progress display starts.
void TFormLayer::RunAreaCommand(bool extend)
{
    TMDIChild* window = ActiveLayerWindow();
    auto* dialog = qobject_cast<TFormSelectExtend*>(m_main.FindForm("FormSelectExtend"));
    if (!window || !dialog)
        return;
    // The dialog keeps its count from one use to the next.
    int32_t pixels = 0;
    if (!AskSelectWidth(
            *dialog, GetMessageText(extend ? kMsgExtendArea : kMsgShrinkArea), window->engine->GetDPI(), pixels))
        return;
    const ProgressBracket progress(false);
    const auto n = static_cast<int16_t>(pixels);
    if (extend)
        EditLayerExtend(window->input, n, GetProgressCallback());
    else
        EditLayerShrink(window->input, n, GetProgressCallback());
    window->FormResize();
}

void TFormLayer::EditExtendItemClick()
{
    RunAreaCommand(true);
}

void TFormLayer::EditShrinkItemClick()
{
    RunAreaCommand(false);
}

} // namespace kiln
