/*
 * Carries out the start-up and shut-down steps named by TShellStep. RunShellStep gives a step to
 * the handler in the main window's services or, without one, to RunDefaultShellStep, whose switch
 * does the work on the main window and its forms. Forms are looked up by name and cast, and a step
 * whose form is absent skips that form. Loading and saving shortcuts share a flag in this file, so
 * the load has to run before the save for the flag to mean anything.
 */
#include "app/shell/ShellSteps.h"

#include "app/document/TMDIChild.h"
#include "app/files/DocumentLocks.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/MenuCommands.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/ShortcutCaptions.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/colour/TFormPalette.h"
#include "app/panels/objects/TFormObjectText.h"
#include "app/panels/tools/TFormControl.h"
#include "app/panels/tools/TFormToolbar.h"
#include "app/shell/ApplicationHooks.h"
#include "app/shell/FormTable.h"
#include "dialogs/TFloatingPanel.h"
#include "dialogs/TFormNew.h"
#include "dialogs/TFormPSDOption.h"
#include "platform_qt/QtTextOutput.h"
#include "shortcuts/ShortcutFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace kiln {

namespace {

// A shortcut.xml that is there but could not be read is the user's, to
// mend or remove: the close does not write the run's bindings over it.
bool g_shortcutFileUnread = false;

// The file name is appended directly, so settingsFolder must end in a slash.
std::string ShortcutFilePath(const TMainForm& main)
{
    return main.settingsFolder + "shortcut.xml";
}

} // namespace

void RunShellStep(TMainForm& main, TShellStep step)
{
    // A handler replaces the default work entirely; the step is done only if the handler does it
    // or calls RunDefaultShellStep itself.
    if (const ShellStepHandler& handler = main.services.shellSteps)
        handler(main, step);
    else
        RunDefaultShellStep(main, step);
}

void RunDefaultShellStep(TMainForm& main, TShellStep step)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points out a
    // step added to TShellStep but not here.
    switch (step) {
    case TShellStep::HidePanels:
        // The index ties the two tables together: main.forms[i] must be the window described by
        // kFormTable[i]. Entries whose window was not created are null and are passed over.
        for (int i = 0; i < kFormCount; ++i)
            if (QWidget* form = main.forms[static_cast<size_t>(i)]; form && kFormTable[i].hideAtClose)
                form->hide();
        return;
    case TShellStep::PurgeStaleLocks:
        PurgeStaleLocks(main);
        return;
    case TShellStep::SavePanelSettings:
        // qobject_cast gives null both for a null pointer and for an object of another class, so
        // the form lookups in this switch need no separate check.
        if (auto* form = qobject_cast<TFormNew*>(main.FindForm("FormNew")))
            form->SaveSettings(main.config);
        if (auto* form = qobject_cast<TFormPSDOption*>(main.FindForm("FormPSDOption")))
            form->SaveSettings(main.config);
        if (auto* form = qobject_cast<TFormObjectText*>(main.FindForm("FormObjectText")))
            form->SaveSettings(main.config);
        // Every floating panel is found by its type rather than its name, so a new panel derived
        // from TFloatingPanel is saved without a change here.
        for (QWidget* form : main.forms)
            if (auto* panel = qobject_cast<TFloatingPanel*>(form))
                panel->SaveSettings(main.config);
        if (auto* form = qobject_cast<TFormBrush*>(main.FindForm("FormBrush")))
            form->SaveBrushGroups();
        return;
    case TShellStep::ResetPanelPositions:
        main.services.menuCommands->ResetPanelPositions(main);
        return;
    case TShellStep::ApplySelectedBrush:
        if (auto* form = qobject_cast<TFormBrush*>(main.FindForm("FormBrush"))) {
            form->ApplySelectedBrush();
            form->UpdateNameLabel();
        }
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
    case TShellStep::LoadSettings:
        main.LoadSettings();
        main.LoadGroupLabels();
        return;
    case TShellStep::SaveSettings:
        main.SaveSettings();
        main.SaveGroupLabels();
        return;
    case TShellStep::RefreshGroupNames:
        if (auto* form = qobject_cast<TFormBrush*>(main.FindForm("FormBrush")))
            form->RefreshGroupLists();
        if (auto* palette = qobject_cast<TFormPalette*>(main.FindForm("FormPalette")))
            palette->UpdateGroupNames();
        return;
    case TShellStep::SelectFirstTool:
        if (auto* form = qobject_cast<TFormToolbar*>(main.FindForm("FormToolbar")))
            form->SelectTool(0, false);
        return;
    case TShellStep::LoadShortcuts:
        // Set afresh on each load, so a later successful load allows saving again.
        g_shortcutFileUnread = !LoadShortcutXml(ShortcutFilePath(main));
        // Runs after a failed load too, so the captions follow whatever bindings are then in
        // force.
        UpdateShortcutCaptions(main);
        return;
    case TShellStep::SaveShortcuts:
        if (!g_shortcutFileUnread)
            SaveShortcutXml(ShortcutFilePath(main));
        return;
    case TShellStep::NormaliseActiveDocument:
        // Only a maximised window is changed; a minimised one stays as it is.
        if (TMDIChild* window = ActiveDocumentWindow(main); window && window->isMaximized())
            window->showNormal();
        return;
    case TShellStep::EnumerateFonts: {
        // The text output lives only for this step, while the font list it fills belongs to the
        // main window.
        QtTextOutput output;
        main.fonts.Enumerate(output, true);
        CFontList& fonts = main.fonts;
        // The callback refers to main.fonts instead of copying it, so it sees later changes to the
        // list and must not be called after the main window is gone.
        main.services.fontInstalled = [&fonts](const std::string& name) {
            int32_t index = -1;
            // Only whether the name was found matters; the index is required by Find and then
            // dropped.
            return fonts.Find(name, index);
        };
        return;
    }
    case TShellStep::DisablePressureOptions:
        // Without a pen the pressure boxes keep their state and stay applied.
        if (auto* form = qobject_cast<TFormControl*>(main.FindForm("FormControl")))
            for (QCheckBox* box :
                { form->CheckBoxBrushPress, form->CheckBoxErasePressureSize, form->CheckBoxErasePressureTrans })
                box->setEnabled(false);
        return;
    case TShellStep::StartPanelTimers:
        if (auto* form = qobject_cast<TFormControl*>(main.FindForm("FormControl")))
            form->TimerUpdate->start();
        return;
    }
}

} // namespace kiln
