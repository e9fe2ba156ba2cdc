/*
 * Paints the small pictures in the tool options that belong to the current tool. DrawPreviews
 * reads the tool state and refreshes the fill opacity bar, the two stamp pictures or the gradient;
 * stamp and gradient are composed in image views first and then copied to their paint boxes.
 * DrawToolIcon copies an image that the toolbar form holds.
 */
#include "app/TFormControl.h"

#include <QComboBox>

#include "app/TFormToolbar.h"
#include "app/TMainForm.h"
#include "app/ToolOptionPreviews.h"
#include "image/TFillerGradient.h"
#include "input/CMangaControl.h"
#include "input/TMangaToolMode.h"
#include "platform_qt/CBitmapWindow.h"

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
        // The checkerboard covers the previous picture, so it has to come before the pattern.
        for (CImageView* picture : { &stampPreview, &stampPreview2 })
            picture->FillChecker(0xFFFFFFFF, 0xFFD0D0D0, 16);
        // Where the clone stamp takes its pixels from (PaintClonePreview)
        // needs the clone stamp's source point; until the input handler
        // keeps it, the clone previews show the checkerboard.
        if (control.stampMode == 1)
            PaintPatternPreview(stampPreview, control.stampPattern32, control.stampPattern8, control.stampPattern1);
        // Drawn after the pattern, which would otherwise cover the border.
        for (CImageView* picture : { &stampPreview, &stampPreview2 })
            picture->DrawBorder(kOutline, kOutlineOpacity);
        stampPreview.DrawToWindow(*PaintBoxStamp);
        stampPreview2.DrawToWindow(*PaintBoxStamp2);
    } else if (tool.IsGradation()) {
        TFillerGradient gradient;
        // The combo indices are stored as the gradient's values, so the order of the combo items
        // must match the meaning TFillerGradient gives those numbers.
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

void TFormControl::PaintFillAlpha()
{
    fillAlphaBar.PaintToWindow(*PaintBoxFillAlpha);
}

void TFormControl::DrawToolIcon()
{
    const auto* toolbar = qobject_cast<const TFormToolbar*>(main.FindForm("FormToolbar"));
    // Without a toolbar or an icon the box keeps what it showed.
    if (!toolbar || toolbar->toolIcon.width == 0)
        return;
    PaintBoxTool->Blit(toolbar->toolIcon, 0, 0, 0, 0, toolbar->toolIcon.width, toolbar->toolIcon.height);
}

} // namespace kiln
