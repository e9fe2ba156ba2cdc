// The Filter menu's commands that run without a dialog.
#include "app/TMainForm.h"

#include "app/RefreshDispatch.h"
#include "app/TMDIChild.h"
#include "commands/ApplyColorFilter.h"

namespace kiln {

void TMainForm::FilterColorMono(int kind)
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window)
        return;
    ApplyFilter(window->input, MonoFilterRun(kind));
    RefreshAfterCommand(*this);
}

} // namespace kiln
