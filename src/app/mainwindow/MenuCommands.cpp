#include "app/mainwindow/MenuCommands.h"

#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFloatingPanel.h"

namespace kiln {

void MenuCommands::ResetPanelPositions(TMainForm& main)
{
    // The palette window places itself beside the colour panel, so it comes
    // after it.
    for (const char* name : { "FormNavi", "FormAlign", "FormControl", "FormLayer", "FormObject", "FormObjectFiller",
             "FormBrush", "FormBrushControl", "FormColor", "FormPalette", "FormToolbar" })
        if (auto* panel = qobject_cast<TFloatingPanel*>(main.FindForm(name)))
            panel->ResetPosition();
}

} // namespace kiln
