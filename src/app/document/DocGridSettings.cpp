/*
 * Runs the modal grid dialog between reading the grid out of the engine settings and writing it
 * back on OK; without engine settings no dialog opens at all.
 */
#include "app/document/DocGridSettings.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFormGridSet.h"
#include "engine/CMangaSystem.h"

namespace kiln {

void DocGridSettings(TMainForm& main, TFormGridSet& dialog)
{
    if (!main.system)
        return;
    dialog.Fill(main.system->grid);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Store(main.system->grid);
    if (TMDIChild* window = ActiveDocumentWindow(main))
        window->RedrawDocument();
}

} // namespace kiln
