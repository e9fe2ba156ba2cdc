/*
 * Runs a single shell step against the main window. RunShellStep is the way in: it hands the step
 * to the handler held in the main window's services or, when none is set, to RunDefaultShellStep,
 * whose switch turns the step into calls on the main window or its forms. A handler that is set
 * replaces the defaults entirely, so one that changes only some steps has to pass the others to
 * RunDefaultShellStep itself.
 */
#include "app/ShellSteps.h"

#include "app/ApplicationHooks.h"
#include "app/DocumentLocks.h"
#include "app/FormTable.h"
#include "app/RefreshDispatch.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "panels/TFormNew.h"

#include <QCoreApplication>
#include <QWidget>

namespace kiln {

void RunShellStep(TMainForm& main, TShellStep step)
{
    if (const ShellStepHandler& handler = main.services.shellSteps)
        handler(main, step);
    else
        RunDefaultShellStep(main, step);
}

void RunDefaultShellStep(TMainForm& main, TShellStep step)
{
    switch (step) {
    case TShellStep::HidePanels:
        // One index serves both main.forms and kFormTable, so the two must keep the same order.
        // Empty slots are skipped.
        for (int i = 0; i < kFormCount; ++i)
            if (QWidget* form = main.forms[static_cast<size_t>(i)]; form && kFormTable[i].hideAtClose)
                form->hide();
        return;
    case TShellStep::PurgeStaleLocks:
        PurgeStaleLocks(main);
        return;
    case TShellStep::SavePanelSettings:
        // The cast gives null for a missing form as well as for one of another class; either way
        // nothing is saved.
        if (auto* form = qobject_cast<TFormNew*>(main.FindForm("FormNew")))
            form->SaveSettings(main.config);
        return;
    case TShellStep::FillMenuTables:
        main.FillMenuTables();
        return;
    case TShellStep::AppendMenuShortcutTexts:
        main.AppendMenuShortcutTexts();
        return;
    case TShellStep::DisableTabletMenu:
        main.DisableTabletMenu();
        return;
    case TShellStep::InstallApplicationHooks:
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(new ApplicationHooks(main));
        return;
    case TShellStep::NormaliseActiveDocument:
        // A window that is not maximized keeps its state.
        if (TMDIChild* window = ActiveDocumentWindow(main); window && window->isMaximized())
            window->showNormal();
        return;
    // TODO: each of these runs its owner's call once the owner is in the
    // program; PENDING.md lists what each waits for.
    case TShellStep::EnumerateFonts:
    case TShellStep::LoadSettings:
    case TShellStep::LoadShortcuts:
    case TShellStep::ResetPanelPositions:
    case TShellStep::ApplySelectedBrush:
    case TShellStep::SelectFirstTool:
    case TShellStep::DisablePressureOptions:
    case TShellStep::RefreshGroupNames:
    case TShellStep::StartPanelTimers:
    case TShellStep::SaveSettings:
    case TShellStep::SaveShortcuts:
        return;
    }
}

} // namespace kiln
