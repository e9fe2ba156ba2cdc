#include "app/mainwindow/TMainForm.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "dialogs/TFormSelectMode.h"
#include "engine/CMangaSystem.h"

namespace kiln {

void TMainForm::SelectSettingItemClick()
{
    auto* dialog = qobject_cast<TFormSelectMode*>(FindForm("FormSelectMode"));
    if (!dialog || !system)
        return;
    dialog->bars[0].SetValue(0, system->SelectColorAlpha);
    dialog->emphasisColor = system->SelectColorValue;
    dialog->bars[1].SetValue(0, system->QuickMaskAlpha);
    dialog->quickMaskColor = system->QuickMaskColor;
    dialog->Redraw();
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The settings hold the opacities between 16 and 240.
    system->SetOverlayColors(dialog->emphasisColor, static_cast<int32_t>(dialog->bars[0].GetValue(0)),
        dialog->quickMaskColor, static_cast<int32_t>(dialog->bars[1].GetValue(0)));
    if (TMDIChild* window = ActiveDocumentWindow(*this))
        window->FormResize();
    RefreshAfterCommand(*this);
}

} // namespace kiln
