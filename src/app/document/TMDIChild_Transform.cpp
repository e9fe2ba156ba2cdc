// The document window's transform panel: opening the free transform of the
// selection, its two 90-degree turns, and applying or cancelling it.
#include "app/document/TMDIChild.h"

#include "commands/EditLayerTransform.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/Cursor.h"
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

#include <QCheckBox>
#include <QPushButton>
#include <cmath>
#include <numbers>

namespace kiln {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

} // namespace

bool TMDIChild::IsTransformOpen() const
{
    return !PanelTransform->isHidden();
}

void TMDIChild::StartTransform()
{
    const WaitCursorScope wait;
    view.BeginTransformPreview();
    PanelTransform->show();
    const CMangaLayer* layer = engine ? engine->GetActiveLayer() : nullptr;
    CheckBoxFilter->setEnabled(layer && (layer->kind == TLayerKind::Bits8 || layer->kind == TLayerKind::Bits32));
    BitBtnOk->setEnabled(false);
    FormResize();
}

void TMDIChild::ApplyTransform()
{
    PanelTransform->hide();
    const WaitCursorScope wait;
    const TChange change = EditLayerTransform(input, CheckBoxFilter->isChecked());
    // A refused commit (the layer hidden or locked meanwhile) must not leave
    // the lifted pixels out of the layer.
    if (view.Preview().transformPreview) {
        view.RestoreLiftedPixels();
        view.EndTransformPreview();
        FormResize();
    }
    Refresh(change);
}

void TMDIChild::CancelTransform()
{
    PanelTransform->hide();
    const WaitCursorScope wait;
    view.RestoreLiftedPixels();
    view.EndTransformPreview();
    FormResize();
    // The lifted pixels are back in the active layer, where the view took
    // them from; its row shows them again.
    if (engine && engine->GetActiveLayer())
        Refresh(TChange::Properties(engine->GetActiveLayerIndex()));
}

void TMDIChild::RotateTransformStep(bool up)
{
    auto a = static_cast<int32_t>(std::trunc(view.GetTransformAngle() / kDegree));
    const int32_t r = a % 90;
    if (up)
        a = a - r + 90;
    else
        a = r != 0 ? a - r : a - 90;
    view.SetTransformAngle(a * kDegree);
    BitBtnOk->setEnabled(view.IsTransformModified());
    FormResize();
}

} // namespace kiln
