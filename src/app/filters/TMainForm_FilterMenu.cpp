// The Filter menu's commands that run without a dialog.
#include "app/mainwindow/TMainForm.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "commands/ApplyColorFilter.h"

namespace kiln {

void TMainForm::FilterColorMono(int kind)
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window)
        return;
    TChange change = ApplyFilter(window->input, MonoFilterRun(kind));
    // RefreshAfterCommand draws the window.
    change.redraw = false;
    Announce(*this, change, window);
    RefreshAfterCommand(*this);
}

} // namespace kiln
