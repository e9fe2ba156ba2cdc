/*
 * Draws the small pictures of the tool option form: the stamp's two previews, the gradient's
 * sample, the opacity bar and the tool's icon. DrawPreviews looks at the current tool and paints
 * what its panel shows, composing each picture in memory before it goes to its window. The clone
 * stamp's pictures depend on the active document, so they are taken from its layer and stamp state
 * each time.
 */
#include "app/panels/tools/TFormControl.h"

#include <QComboBox>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/tools/TFormToolbar.h"
#include "app/panels/tools/ToolOptionPreviews.h"
#include "engine/CMangaEngine.h"
#include "image/TFillerGradient.h"
#include "input/CMangaEvent.h"
#include "input/CStampTool.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr uint32_t kOutline = 0xFF000000;
constexpr uint8_t kOutlineOpacity = 128;

} // namespace

void TFormControl::DrawPreviews()
{
    const TMangaToolMode& tool = main.services.toolMode;
    if (tool.kind == TMangaToolMode::kFill)
        PaintFillAlpha();
    if (tool.IsStamp()) {
        // The checks are laid first, so a stamp with no pattern or source yet still shows a clean
        // background instead of the last picture.
        for (CImageView* picture : { &stampPreview, &stampPreview2 })
            picture->FillChecker(0xFFFFFFFF, 0xFFD0D0D0, 16);
        if (control.stampMode == 1)
            PaintPatternPreview(stampPreview, control.stampPattern32, control.stampPattern8, control.stampPattern1);
        else if (control.stampMode == 0)
            DrawClonePreviews();
        // The border goes on after the contents, which would otherwise cover it.
        for (CImageView* picture : { &stampPreview, &stampPreview2 })
            picture->DrawBorder(kOutline, kOutlineOpacity);
        stampPreview.DrawToWindow(*PaintBoxStamp);
        stampPreview2.DrawToWindow(*PaintBoxStamp2);
    } else if (tool.IsGradation()) {
        TFillerGradient gradient;
        gradient.grad = static_cast<uint8_t>(ComboBoxGradType->currentIndex());
        gradient.wrap = static_cast<uint8_t>(ComboBoxGradWrap->currentIndex());
        gradient.fill = static_cast<uint8_t>(ComboBoxGradFill->currentIndex());
        gradient.c0 = control.GetForeColor();
        gradient.c1 = control.GetBackColor();
        gradPreview.DrawGradientIcon(gradient);
        gradPreview.DrawBorder(kOutline, kOutlineOpacity);
        gradPreview.DrawToWindow(*PaintBoxGrad);
    }
}

// Each early return leaves the checks that DrawPreviews has just painted.
void TFormControl::DrawClonePreviews()
{
    const TMDIChild* window = ActiveDocumentWindow(main);
    const CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    const CStampTool& stamp = window->input.Tools().stamp;
    if (!stamp.sourceSet)
        return;
    PaintClonePreview(stampPreview, *layer, stamp.sourceX, stamp.sourceY);
    // No stroke has fixed the distance between source and target yet, so the second picture has
    // nothing to show.
    if (stamp.awaitTarget)
        return;
    // What a stroke at the pointer copies: the source moved as far as the
    // pointer is from where the first stroke began.
    const CVector2<double>& pointer = window->input.cursorDoc;
    // With the source at 40, the first stroke begun at 100 and the pointer at 130, dx is 30 and
    // the picture is taken around 70.
    const int32_t dx = TruncCoord(pointer.x - stamp.targetX), dy = TruncCoord(pointer.y - stamp.targetY);
    PaintClonePreview(stampPreview2, *layer, stamp.sourceX + dx, stamp.sourceY + dy);
}

void TFormControl::PaintFillAlpha()
{
    fillAlphaBar.PaintToWindow(*PaintBoxFillAlpha);
}

void TFormControl::DrawToolIcon()
{
    const auto* toolbar = qobject_cast<const TFormToolbar*>(main.FindForm("FormToolbar"));
    // The icon has no width until the toolbar has selected a tool for the first time.
    if (!toolbar || toolbar->toolIcon.width == 0)
        return;
    PaintBoxTool->Blit(toolbar->toolIcon, 0, 0, 0, 0, toolbar->toolIcon.width, toolbar->toolIcon.height);
}

} // namespace kiln
