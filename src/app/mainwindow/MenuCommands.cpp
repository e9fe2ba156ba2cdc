#include "app/mainwindow/MenuCommands.h"

#include "app/mainwindow/PanelLayout.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFloatingPanel.h"

#include <QScreen>
#include <vector>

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

// Each panel placed by its own reset, then, when shown, moved clear of the
// frames of the panels shown before it and onto the screen: a panel's own
// place follows the main window and the panels it is set beside, so a small
// main window or a window manager's frames would otherwise pile them up.
// Frames taken already (panels not placed again) come first.
void ResetAndFit(TMainForm& main, std::vector<QRect> taken, bool onlyDefault)
{
    const QScreen* screen = main.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    ForEachPanelInResetOrder(main, [&](TFloatingPanel& panel) {
        if (onlyDefault && !panel.placedByDefault)
            return;
        panel.ResetPosition();
        if (!panel.isVisible() || area.isEmpty())
            return;
        const QRect frame = panel.PlacedFrame();
        const QRect clear = FreeFrameNear(frame, taken, area);
        if (clear.topLeft() != frame.topLeft())
            panel.MoveFrame(clear.topLeft());
        taken.push_back(clear);
    });
}

} // namespace

void MenuCommands::ResetPanelPositions(TMainForm& main)
{
    ResetAndFit(main, {}, false);
}

void RelayoutDefaultPanels(TMainForm& main)
{
    std::vector<QRect> taken;
    ForEachPanelInResetOrder(main, [&taken](TFloatingPanel& panel) {
        if (!panel.placedByDefault && panel.isVisible())
            taken.push_back(panel.PlacedFrame());
    });
    ResetAndFit(main, std::move(taken), true);
}

} // namespace kiln
