#include "app/mainwindow/MenuCommands.h"

#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFloatingPanel.h"

#include <iterator>

namespace kiln {

// clang-format off
const TPendingMenuItem kPendingMenuItems[] = {
    {"FilePrintSetItem", "printing"},
};
// clang-format on
const int kPendingMenuItemCount = static_cast<int>(std::size(kPendingMenuItems));

bool IsPendingMenuItem(std::string_view item)
{
    for (const TPendingMenuItem& entry : kPendingMenuItems)
        if (item == entry.item)
            return true;
    return false;
}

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
