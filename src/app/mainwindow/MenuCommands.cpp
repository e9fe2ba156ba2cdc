#include "app/mainwindow/MenuCommands.h"

#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFloatingPanel.h"

#include <array>

namespace kiln {

namespace {

// Every item's command is in the program now.
constexpr std::array<TPendingMenuItem, 0> kPending {};

} // namespace

const TPendingMenuItem* const kPendingMenuItems = kPending.data();
const int kPendingMenuItemCount = static_cast<int>(kPending.size());

bool IsPendingMenuItem(std::string_view item)
{
    for (const TPendingMenuItem& entry : kPending)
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
