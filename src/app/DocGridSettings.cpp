/*
 * Edits the engine settings' grid through the dialog, storing it only on OK. The active document
 * is redrawn after Cancel too; without engine settings no dialog appears.
 */
#include "app/DocGridSettings.h"

#include "app/RefreshDispatch.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaSystem.h"
#include "panels/TFormGridSet.h"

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
