/*
 * Runs the selection commands on the active document window. Both go through one template, which
 * hands the command the window's input event and the progress callback.
 */
#include "app/DocSelect.h"

#include "app/RefreshDispatch.h"
#include "app/TMDIChild.h"
#include "commands/EditSelect.h"
#include "commands/EditSelectPixels.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// The command on the active window between BeginProgress and EndProgress,
// then the window's layout.
template <class Command> void RunInProgress(TMainForm& main, Command command)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    // Begun only once a window is known, so the early return leaves no progress bracket open. The
    // layout follows the command because it must show the changed selection.
    BeginProgress(false);
    command(window->input, GetProgressCallback());
    window->FormResize();
    EndProgress();
}

} // namespace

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

} // namespace kiln
