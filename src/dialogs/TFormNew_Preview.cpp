// The new-canvas dialog's preview picture and status text.
#include "dialogs/TFormNew.h"

#include <QStatusBar>
#include <QTabWidget>

#include "engine/CMangaCore.h"
#include "util/NRECT.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr uint32_t kBackground = 0xFF707070;
constexpr uint32_t kGridColour = 0xFF0000FF;
constexpr uint8_t kGridOpacity = 64;

// The page as the engine will make it: a typed size beyond its limits is
// drawn clamped, which also bounds the grid's line count.
int32_t PageSide(double pixels)
{
    return ClampedTrunc<int32_t>(pixels, kMinCanvasSide, kMaxImageSide);
}

} // namespace

// Both tabs draw into the one preview image, so the picture has to be drawn again when the active
// tab changes, not just when a value does.
void TFormNew::DrawPreview()
{
    if (SizePageActive())
        DrawSizePreview();
    else
        DrawTemplatePreview();
}

void TFormNew::DrawSizePreview()
{
    preview.Fill(kBackground);
    const int32_t width = PageSide(sizeBinding.width);
    const int32_t height = PageSide(sizeBinding.height);
    NRECT page;
    FitRectKeepAspect(preview.width, preview.height, width, height, page);
    const int32_t left = preview.width / 2 - page.width / 2;
    const int32_t top = preview.height / 2 - page.height / 2;
    preview.FillCheckerRect(left, top, page.width, page.height, 0xFFFFFFFF, 0xFFE0E0E0, 16, 0, 0);

    // A one-centimetre grid from the top-left corner; the right and bottom
    // edges get a line only for a whole number of centimetres.
    if (const std::optional<int32_t> dpi = Dpi()) {
        // Preview pixels per page pixel. A 1000-pixel page at 300 dpi shown 100 wide has a scale
        // of 0.1; a centimetre is 118.11 page pixels there, so the step is about 11.8.
        const double scale = static_cast<double>(page.width) / width;
        const double step = CmToPixel(1.0, *dpi) * scale;
        // The same page is 8.47 cm wide, so columns is 8 and the loop draws nine lines, 0 to 8.
        // From 1 dpi up a pixel is at most 2.54 cm, so the cap of three per pixel is not reached.
        const int32_t columns = ClampedTrunc<int32_t>(PixelToCm(width, *dpi), -1, kMaxImageSide * 3);
        const int32_t rows = ClampedTrunc<int32_t>(PixelToCm(height, *dpi), -1, kMaxImageSide * 3);
        for (int32_t i = 0; i <= columns; ++i) {
            // Each position is worked out from i and truncated on its own, so rounding does not
            // add up: steps of 11.8 land 11, 23 and 35 past the edge.
            const double x = std::trunc(step * i + left);
            preview.DrawLine(x, top, x, top + page.height, kGridColour, kGridOpacity);
        }
        for (int32_t i = 0; i <= rows; ++i) {
            const double y = std::trunc(step * i + top);
            preview.DrawLine(left, y, left + page.width, y, kGridColour, kGridOpacity);
        }
    }
    PaintBoxPreview->update();
}

void TFormNew::DrawTemplatePreview()
{
    preview.Fill(kBackground);
    // With no template chosen, or a thumbnail of no width, the plain background stays and covers
    // the previous picture.
    if (HasTemplateSelection() && templateThumbnail.width > 0)
        preview.CopyAt(preview.width / 2 - templateThumbnail.width / 2,
            preview.height / 2 - templateThumbnail.height / 2, templateThumbnail);
    PaintBoxPreview2->update();
}

void TFormNew::UpdateStatusText()
{
    QString text;
    if (SizePageActive()) {
        text = QString::fromStdString(
            sizeBinding.FormatInUnit(sizeBinding.width, 0, SizeUnitPixel, CUnitSizeEdit::Side::Width) + " * "
            + sizeBinding.FormatInUnit(sizeBinding.height, 0, SizeUnitPixel, CUnitSizeEdit::Side::Height) + " pixel");
    } else if (HasTemplateSelection()) {
        text = QStringLiteral("%1 * %2 pixel").arg(templateWidth).arg(templateHeight);
    } else if (!englishCaptions) {
        text = QString::fromUtf8("从放置在模板文件夹的mdp格式文件新建图像");
    }
    // Leaves the bar alone when it already shows this text; an empty text clears an earlier
    // message.
    if (StatusBar->currentMessage() != text)
        StatusBar->showMessage(text);
}

} // namespace kiln
