// File > New and File > Open.
#include "app/TMainForm.h"

#include <QComboBox>
#include <QPushButton>

#include "app/DocumentWindows.h"
#include "app/NewDocument.h"
#include "app/OpenDocument.h"
#include "app/RefreshDispatch.h"
#include "app/ShowOpenDialog.h"
#include "engine/CMangaEngine.h"
#include "panels/TFormNew.h"
#include "util/PathText.h"

namespace kiln {

// A cancelled dialog changes no document but still ends in the refresh; only a missing form
// returns without one.
void TMainForm::FileNewItemClick()
{
    auto* form = qobject_cast<TFormNew*>(FindForm("FormNew"));
    if (!form)
        return;
    form->DescribeSize();
    // The form is looked up, not built here, so an earlier choice could still be set. Index -1
    // leaves the combo box with no entry selected.
    form->ComboBoxType->setCurrentIndex(-1);
    form->ButtonDelete->setEnabled(false);
    if (form->exec() == QDialog::Accepted) {
        if (form->SizePageActive()) {
            // A size or dpi text that is not a number makes nothing, silently.
            TNewPageValues values;
            // The style is remembered only once all values have been read, so a rejected text adds
            // nothing to the list.
            if (ReadNewPageValues(*form, values)) {
                form->styles.AddStyle(values.style);
                NewDocumentWithPresets(
                    services, values.width, values.height, values.dpi, values.layerKind, values.preset);
            }
        } else {
            const std::string path = form->SelectedTemplatePath();
            // A template opens as a new, unsaved page.
            if (!path.empty() && OpenDocumentFile(*this, path, false, true)) {
                // The opened template is now the active document. Renaming it "Untitled" makes
                // FileItemClick disable Save, which keeps the template file from being overwritten
                // that way.
                if (IDocumentWindows* windows = services.documentWindows; windows && windows->ActiveDocument()) {
                    windows->ActiveDocument()->SetFilePath("Untitled");
                    windows->UpdateActiveStatus();
                }
            }
        }
    }
    RefreshAfterCommand(*this);
}

void TMainForm::FileOpenItemClick()
{
    ShowOpenDialog(*this, settings.lastOpenFile.empty() ? std::string() : PathDirectory(settings.lastOpenFile));
    RefreshAfterCommand(*this);
}

} // namespace kiln
