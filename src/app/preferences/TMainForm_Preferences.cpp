// File > 首选项: the preferences dialog over the main window's settings,
// the group labels and the shortcut table.
#include "app/mainwindow/TMainForm.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/ShortcutCaptions.h"
#include "app/preferences/TFormEnv.h"
#include "app/shell/ShellSteps.h"
#include "engine/CMangaEngine.h"
#include "shortcuts/TShortcutKeys.h"

namespace kiln {

void TMainForm::FileEnvItemClick()
{
    auto* form = qobject_cast<TFormEnv*>(FindForm("FormEnv"));
    if (!form || !system)
        return;
    form->ShowValues(settings, *system, groupLabels, !DocumentWindows(*this).empty());
    // The shortcut page changes the live table; only OK keeps its changes.
    TShortcutKeys opened;
    CopyShortcutsTo(opened);
    if (form->exec() != QDialog::Accepted) {
        CopyShortcutsFrom(opened);
        return;
    }
    form->TakeSettings(settings, *system);
    // The settings change how the whole page is drawn, and the tools' keys.
    if (TMDIChild* window = ActiveDocumentWindow(*this)) {
        window->RedrawDocument();
        if (const CMangaEngine* page = window->engine.get())
            Announce(*this, TChange::Pixels(page->GetActiveLayerIndex(), NRECT()), window);
    }
    UpdateShortcutCaptions(*this);
    Announce(*this, ChangeOf(&TChange::tool));
    form->TakeGroupLabels(groupLabels);
    RunDefaultShellStep(*this, TShellStep::RefreshGroupNames);
    form->TakeLayerNames(settings);
}

} // namespace kiln
