/*
 * Lets the user edit the two overlay colours and their opacities in a modal dialog. The current
 * values are copied from the system into the dialog before it opens, and go back in a single call
 * only when the dialog is accepted.
 */
#include "app/mainwindow/TMainForm.h"
#include <cmath>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "dialogs/TFormSelectMode.h"
#include "engine/CMangaSystem.h"
#include "util/SafeTrunc.h"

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
    if (dialog->exec() == QDialog::Accepted) {
        // The sliders hold fractions; the settings hold whole opacities
        // between 16 and 240.
        const auto opacity = [](double v) { return ClampedTrunc<int32_t>(std::floor(v + 0.5), 0, 255); };
        // Adding 0.5 before the floor rounds halves up: a slider at 127.5 gives 128, where plain
        // truncation would give 127.
        system->SetOverlayColors(dialog->emphasisColor, opacity(dialog->bars[0].GetValue(0)), dialog->quickMaskColor,
            opacity(dialog->bars[1].GetValue(0)));
        if (TMDIChild* window = ActiveDocumentWindow(*this))
            window->FormResize();
    }
    // Runs after a cancelled dialog too; only the early return above skips it.
    RefreshAfterCommand(*this);
}

} // namespace kiln
