// The main window's settings and group labels: what the key tables read
// from the stores at start-up and write back at the close, and how the
// window itself takes its placement.
#include "app/mainwindow/TMainForm.h"

#include "app/mainwindow/MainMenu.h"
#include "app/shell/ShellSteps.h"
#include "engine/CMangaSystem.h"
#include "platform/CTablet.h"
#include "toolstate/CMangaControl.h"

#include <QAction>

namespace kiln {

namespace {

// Gives the settings code access to the window through an interface. It holds only a reference, so
// the form must outlive it; LoadSettings and SaveSettings each build one on the stack for a single
// call.
class TMainFormSettingsHost : public IMainWindowSettingsHost {
public:
    explicit TMainFormSettingsHost(TMainForm& main)
        : main(main)
    {
    }

    TWindowPlacement CurrentPlacement() const override
    {
        TWindowPlacement placement;
        placement.left = main.x();
        placement.top = main.y();
        // A minimized window fills in its position only; size and state keep the defaults of
        // TWindowPlacement.
        if (!main.isMinimized()) {
            placement.width = main.width();
            placement.height = main.height();
            placement.state = main.isMaximized() ? 1 : 0;
        }
        return placement;
    }

    void PlaceWindow(const TWindowPlacement& stored) override
    {
        if (stored.left)
            main.move(*stored.left, main.y());
        if (stored.top)
            main.move(main.x(), *stored.top);
        // Without a stored state the window goes to the primary screen, even if a position was
        // applied above. The stored size counts only for state 0, and a value other than 0 or 1
        // leaves state and size alone.
        if (!stored.state) {
            main.MoveToPrimaryScreen();
        } else if (*stored.state == 0) {
            main.setWindowState(Qt::WindowNoState);
            if (stored.width)
                main.resize(*stored.width, main.height());
            if (stored.height)
                main.resize(main.width(), *stored.height);
        } else if (*stored.state == 1) {
            main.setWindowState(Qt::WindowMaximized);
        }
    }

    bool MouseCoordinates() const override { return MouseItem() && MouseItem()->isChecked(); }

    void SetMouseCoordinates(bool on) override
    {
        if (QAction* item = MouseItem())
            item->setChecked(on);
        // Set even when there is no menu item to check, whereas MouseCoordinates reads the item
        // alone and answers false without one.
        main.services.control->mouseCoordinates = on;
    }

    void PurgeStaleLocks() override { RunShellStep(main, TShellStep::PurgeStaleLocks); }

    void ReopenTablet(int32_t mode) override
    {
        if (main.tablet)
            main.tablet->Reopen(mode);
    }

private:
    // Null until the main menu exists, so callers test the result.
    QAction* MouseItem() const { return main.mainMenu ? main.mainMenu->Item("FileTabletMouseItem") : nullptr; }

    TMainForm& main;
};

} // namespace

void TMainForm::LoadSettings()
{
    TMainFormSettingsHost host(*this);
    // The system is dereferenced here, so it must exist before settings are loaded; the same holds
    // for saving.
    LoadMainWindowSettings(config, settings, *system, host);
}

void TMainForm::SaveSettings()
{
    const TMainFormSettingsHost host(*this);
    SaveMainWindowSettings(config, settings, *system, host);
}

void TMainForm::LoadGroupLabels()
{
    // The qualifier is needed: inside the member, the plain name would find the member itself,
    // which takes no arguments.
    kiln::LoadGroupLabels(labels, groupLabels);
}

void TMainForm::SaveGroupLabels()
{
    kiln::SaveGroupLabels(labels, groupLabels);
}

} // namespace kiln
