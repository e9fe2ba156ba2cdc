#include "app/document/EditClipboardMenu.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "commands/EditClipboard.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "fileio/ClipboardImage.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"

namespace kiln {

namespace {

constexpr int kMsgLayerLocked = 137;

// The active window with a page, and its active layer (null when none).
TMDIChild* PageWindow(TMainForm& main, CMangaLayer*& layer)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return nullptr;
    layer = window->engine->GetActiveLayer();
    return window;
}

TFormObject* ObjectPanel(TMainForm& main)
{
    return qobject_cast<TFormObject*>(main.FindForm("FormObject"));
}

// After a raster copy: the clipboard emptied when the copy put nothing on
// it (a copy that did replaced it whole), and the cut marks cleared. A copy
// memory refused changes neither: the clipboard keeps what it held, and
// the road's scope says memory once.
void EndCopy(TMainForm& main, TMDIChild& window, TCopyOutcome outcome)
{
    if (outcome == TCopyOutcome::Refused)
        return;
    if (outcome == TCopyOutcome::Nothing)
        ClearClipboard();
    if (TFormObject* objects = ObjectPanel(main)) {
        objects->UpdateCutMarks();
        return;
    }
    window.engine->ClearCutMarks();
    Announce(main, TChange::Objects(window.engine->GetActiveLayerIndex()), &window);
}

} // namespace

void MenuEditCut(TMainForm& main)
{
    CMangaLayer* layer = nullptr;
    TMDIChild* window = PageWindow(main, layer);
    if (!window || !layer)
        return;
    if (layer->prop.locked) {
        AppMessageBox(static_cast<QWidget*>(&main), GetMessageText(kMsgLayerLocked), kIconWarning, kButtonsOk);
        return;
    }
    // A cut changes the page and the held keys' meaning: the refresh
    // follows on either kind of layer.
    if (layer->IsVector()) {
        if (TFormObject* objects = ObjectPanel(main))
            objects->CutVectors();
    } else {
        Announce(main, EditCut(window->input, static_cast<QWidget*>(window)), window);
    }
    RefreshAfterCommand(main);
}

void MenuEditCopy(TMainForm& main)
{
    CMangaLayer* layer = nullptr;
    TMDIChild* window = PageWindow(main, layer);
    if (!window || !layer)
        return;
    if (layer->IsVector()) {
        if (TFormObject* objects = ObjectPanel(main))
            objects->CopyVectors();
    } else {
        EndCopy(main, *window, EditCopy(window->input, static_cast<QWidget*>(window)));
    }
    RefreshAfterCommand(main);
}

void MenuEditCopyCombined(TMainForm& main)
{
    CMangaLayer* layer = nullptr;
    if (TMDIChild* window = PageWindow(main, layer))
        EndCopy(main, *window, EditCopyCombined(window->input, static_cast<QWidget*>(window)));
    RefreshAfterCommand(main);
}

void MenuEditPaste(TMainForm& main)
{
    CMangaLayer* layer = nullptr;
    TMDIChild* window = PageWindow(main, layer);
    if (!window || !layer)
        return;
    if (!IsClipboardImageAvailable() && layer->IsVector()) {
        if (TFormObject* objects = ObjectPanel(main))
            objects->PasteVectors();
    } else {
        TChange change = EditPaste(window->input, static_cast<QWidget*>(window));
        // The window lays itself out over a layer that may reach past the
        // canvas.
        change.relayout = true;
        Announce(main, change, window);
    }
    // The new layer or objects take memory the layer panel's figure shows.
    RefreshAfterCommand(main);
    emit main.requests.memoryUseChanged();
}

} // namespace kiln
