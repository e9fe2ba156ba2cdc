#include "app/mainwindow/MenuCommands.h"

#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFloatingPanel.h"

namespace kiln {

namespace {

// The palette window places itself beside the colour panel, so it comes
// after it.
template <class Visit> void ForEachPanelInResetOrder(TMainForm& main, Visit visit)
{
    for (const char* name : { "FormNavi", "FormAlign", "FormControl", "FormLayer", "FormObject", "FormObjectFiller",
             "FormBrush", "FormBrushControl", "FormColor", "FormPalette", "FormToolbar" })
        if (auto* panel = qobject_cast<TFloatingPanel*>(main.FindForm(name)))
            visit(*panel);
}

} // namespace

void MenuCommands::ResetPanelPositions(TMainForm& main)
{
    ForEachPanelInResetOrder(main, [](TFloatingPanel& panel) { panel.ResetPosition(); });
}

void RelayoutDefaultPanels(TMainForm& main)
{
    ForEachPanelInResetOrder(main, [](TFloatingPanel& panel) {
        if (panel.placedByDefault)
            panel.ResetPosition();
    });
}

} // namespace kiln
