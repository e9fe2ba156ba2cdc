#pragma once
#include <functional>

namespace kiln {

class TMainForm;

// Steps of start-up and shut-down that belong to windows and files built
// elsewhere (panels, menus, preferences, shortcuts, fonts, locks). The main
// window and the finishing form run them at their place in the sequence;
// each does its work once its owner is in the program.
enum class TShellStep {
    // TMainForm::FormCreate
    InstallApplicationHooks,
    EnumerateFonts,
    FillMenuTables,
    AppendMenuShortcutTexts,
    DisableTabletMenu,
    LoadSettings, // LoadSettings and LoadGroupLabels
    LoadShortcuts, // LoadShortcutXml and UpdateShortcutCaptions
    // TFormLast::FormCreate
    ResetPanelPositions, // the Window menu's reset, after the main window moved
    ApplySelectedBrush, // and show its name
    SelectFirstTool,
    DisablePressureOptions, // only without a tablet
    RefreshGroupNames, // brush and palette groups
    StartPanelTimers,
    // TMainForm::FormClose
    SavePanelSettings, // every panel's section, brush groups, palettes
    SaveSettings, // section "MainWindow" and the group labels
    SaveShortcuts,
    PurgeStaleLocks,
    HidePanels,
    NormaliseActiveDocument, // a maximised document window back to normal
};

// Runs the step through the handler of the main window's services, when it
// has one, else RunDefaultShellStep.
void RunShellStep(TMainForm& main, TShellStep step);

// Tests watch the sequence through a handler of their own, which may call
// RunDefaultShellStep.
using ShellStepHandler = std::function<void(TMainForm&, TShellStep)>;
void RunDefaultShellStep(TMainForm& main, TShellStep step);

} // namespace kiln
