/*
 * Draws the brush's settings into an off-screen panel and turns presses and drags on it into
 * changes of that brush. Until Setup hands over the tool state there is no brush, and Compose
 * leaves the panel plain grey. MouseDown ends by calling MouseMove, where slider and bar drags are
 * written to the brush; MouseUp ends them. The rectangles used for hit tests repeat the positions
 * at which the parameter rows are drawn, so both must change together.
 */
#include "app/panels/brushes/CMangaBrushControlView.h"

#include "brush/CBrushInfo.h"
#include "image/TDabParam32.h"
#include "lists/PanelText.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"

#include <algorithm>
#include <string>

namespace kiln {

namespace {

constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kLabelBack = 0xFFF0F0F0u;
constexpr uint32_t kStarColour = 0xFF404040u;
constexpr int32_t kFontHeight = 12;

constexpr int32_t kBarX = 83;
constexpr int32_t kBarWidth = 120;
constexpr int32_t kBarHeight = 15;
constexpr int32_t kIconX = 66;
constexpr int32_t kSliderPitch = 20;
// The three sliders start at y 4, 24 and 44, and the last ends at 59, above the parameter rows
// that begin at 64.
constexpr int32_t kSliderTop = 4;

constexpr int32_t kNameWidth = 62;
constexpr int32_t kNameHeight = 14;
constexpr int32_t kParamBarX = 65;
constexpr int32_t kParamBarWidth = 100;
constexpr int32_t kValueTextX = 169;

// A disc of radius r at the preview's centre; one past the preview's half
// side it covers all of it, so the whole preview is tinted instead.
void DrawSizeDisc(CImageView& preview, double r, const TDabParam32& dab)
{
    // The corners lie about 45.3 pixels from the centre at 32, 32, so a radius past 64 is sure to
    // reach every pixel.
    if (r > CMangaBrushControlView::kPreviewSide)
        preview.BlendFill(dab.color, dab.alpha);
    else
        preview.FillCircleAA(32.0, 32.0, r, dab);
}

} // namespace

CMangaBrushControlView::CMangaBrushControlView()
{
    preview.Resize(kPreviewSide, kPreviewSide);
}

CMangaBrushControlView::~CMangaBrushControlView() = default;

void CMangaBrushControlView::Setup(const CImage32* sizeIcon, const CImage32* rateIcon, const CImage32* transIcon,
    const CImage32* toggleOff, const CImage32* toggleOn, CMangaControl* toolState_)
{
    labelImages = { sizeIcon, rateIcon, transIcon };
    toggleOffImage = toggleOff;
    toggleOnImage = toggleOn;
    toolState = toolState_;
    const CBrushInfo* b = Brush();
    CMultiTrackBar* bars[] = { &sizeBar, &rateBar, &alphaBar };
    const double ends[] = { 100.0, 1.0, 1.0 };
    // Without a brush the sliders start at 0. Nothing else in this class copies the brush into
    // them: Compose paints them as they stand.
    const double values[] = { b ? b->size : 0.0, b ? b->minR : 0.0, b ? b->alpha : 0.0 };
    for (int32_t k = 0; k < 3; ++k) {
        bars[k]->SetBounds(kBarX, kSliderTop + kSliderPitch * k, kBarWidth, kBarHeight);
        bars[k]->SetRange(0.0, ends[k]);
        bars[k]->AddValue(values[k]);
    }
    // Added first, the thumb stops at 100; afterwards sizes up to the
    // brush's 500 stand, past the slider's right end.
    sizeBar.clampUpper = false;
}

void CMangaBrushControlView::Resize(int32_t w, int32_t h)
{
    panel.Resize(w, h);
}

CBrushInfo* CMangaBrushControlView::Brush() const
{
    return toolState ? toolState->stroke.GetBrushInfo() : nullptr;
}

NRECT CMangaBrushControlView::ParamBarRect(int32_t i)
{
    // One pixel below the row's top, as ComposeParamRow draws it: row 2 starts at y 96 and its bar
    // covers 97 to 110.
    return NRECT(kParamBarX, kPreviewSide + 1 + kRowHeight * i, kParamBarWidth, kNameHeight);
}

NRECT CMangaBrushControlView::ParamToggleRect(int32_t i) const
{
    // The off picture gives the size for both states, so the on picture should match it. Without
    // it the rectangle has no width or height.
    const int32_t w = toggleOffImage ? toggleOffImage->width : 0;
    const int32_t h = toggleOffImage ? toggleOffImage->height : 0;
    return NRECT(kParamBarX, kPreviewSide + 1 + kRowHeight * i, w, h);
}

bool CMangaBrushControlView::IsToggleParam(const CBrushProperty& property, int32_t i)
{
    return property.mins[i] == 0 && property.maxs[i] == 1;
}

void CMangaBrushControlView::ComposePreview(const CBrushInfo& brush, double zoom)
{
    preview.Fill(kWhite);
    // The size is a diameter in page pixels, and minR is a fraction of it: size 40 at zoom 0.5
    // gives a radius of 10, and minR 0.3 an inner one of 3.
    const double r1 = brush.size * zoom * 0.5;
    const double r2 = r1 * brush.minR;
    TDabParam32 dab;
    InitDabParam32(dab);
    dab.color = kGrey;
    dab.alpha = static_cast<uint8_t>(ClampedTrunc<int32_t>(brush.alpha * 255.0, 0, 255));
    DrawSizeDisc(preview, r1, dab);
    // The smaller disc is drawn second, or the grey one would cover it.
    dab.color = kBlack;
    DrawSizeDisc(preview, r2, dab);
    // The working size is not the brush's stored one.
    if (brush.size != brush.R)
        DrawPanelText(captions, preview, 3, 2, "*", kFontHeight, false, kStarColour);
    preview.DrawRectOutline(0, 0, kPreviewSide, kPreviewSide, kBlack, 128);
    // A press on the preview restores the size: the frame says so.
    if (hoverX >= 0 && hoverX < kPreviewSide && hoverY < kPreviewSide) {
        preview.DrawRectOutline(0, 0, kPreviewSide, kPreviewSide, kRed, 96);
        preview.DrawRectOutline(1, 1, kPreviewSide - 2, kPreviewSide - 2, kRed, 96);
    }
}

void CMangaBrushControlView::ComposeParamRow(const CBrushProperty& property, int32_t i)
{
    const int32_t y = kPreviewSide + kRowHeight * i;
    // The name gets an image of its own so that a long one is cut off at 62 pixels and does not
    // run into the bar.
    CImage32 name(kNameWidth, kNameHeight);
    name.Fill(kLabelBack);
    DrawPanelText(captions, name, 3, 1, property.names[i], kFontHeight, false);
    panel.CopyAt(1, y + 1, name);
    const int32_t v = property.values[i];
    if (IsToggleParam(property, i)) {
        if (const CImage32* image = v == 1 ? toggleOnImage : toggleOffImage)
            panel.CopyAt(kParamBarX, y + 1, *image);
        return;
    }
    // One pixel per unit whatever the range; a value far outside the bar
    // is drawn at the panel's edge.
    const int32_t shown = std::clamp(v, -2, panel.width);
    panel.FillRect(kParamBarX, y + 1, kParamBarWidth, kNameHeight, kWhite);
    panel.BlendFillRect(kParamBarX, y + 1, shown, kNameHeight, kRed, 64);
    // The marker straddles the end of the tint: a value of 40 tints x 65 to 104 and puts the
    // marker on 104 and 105.
    panel.BlendFillRect(kParamBarX - 1 + shown, y + 1, 2, kNameHeight, kRed, 192);
    panel.DrawRectOutline(kParamBarX - 1, y, kParamBarWidth + 2, kRowHeight, kBlack, 196);
    DrawPanelText(captions, panel, kValueTextX, y + 3, std::to_string(v), kFontHeight, false, kWhite);
}

void CMangaBrushControlView::Compose(double zoom)
{
    panel.Fill(kGrey);
    const CBrushInfo* b = Brush();
    if (!b)
        return;
    ComposePreview(*b, zoom);
    panel.CopyAt(0, 0, preview);
    for (int32_t k = 0; k < 3; ++k)
        if (const CImage32* icon = labelImages[static_cast<size_t>(k)])
            panel.CopyAt(kIconX, kSliderTop + kSliderPitch * k, *icon);
    sizeBar.PaintTo(panel);
    rateBar.PaintTo(panel);
    alphaBar.PaintTo(panel);
    const CBrushProperty& property = b->property;
    // The count is held to the number of slots, so a brush with a larger count cannot lead past
    // the end of the arrays.
    for (int32_t i = 0; i < std::clamp(property.count, 0, CBrushProperty::kSlots); ++i)
        ComposeParamRow(property, i);
}

void CMangaBrushControlView::Paint(CBitmapWindow& window, double zoom)
{
    Compose(zoom);
    panel.DrawToWindow(window);
}

void CMangaBrushControlView::MouseDown(int32_t x, int32_t y)
{
    pressed = true;
    sizeBar.MouseDown(x, y);
    rateBar.MouseDown(x, y);
    alphaBar.MouseDown(x, y);
    // The value a slider's press takes is written by the move below.
    if (CBrushInfo* b = Brush()) {
        CBrushProperty& property = b->property;
        for (int32_t i = 0; i < std::clamp(property.count, 0, CBrushProperty::kSlots); ++i) {
            if (IsToggleParam(property, i)) {
                if (ParamToggleRect(i).Contains(x, y))
                    property.values[i] = property.values[i] == 0 ? 1 : 0;
            } else if (ParamBarRect(i).Contains(x, y)) {
                dragParam = i;
                paramDragging = true;
            }
        }
    }
    // A press without any motion must also set a value: at x 105 a parameter bar takes 40 at once.
    MouseMove(x, y);
}

void CMangaBrushControlView::MouseMove(int32_t x, int32_t y)
{
    sizeBar.MouseMove(x, y);
    rateBar.MouseMove(x, y);
    alphaBar.MouseMove(x, y);
    hoverX = x;
    hoverY = y;
    CBrushInfo* b = Brush();
    if (!b)
        return;
    // Only a drag writes to the brush. Otherwise merely moving over the panel would overwrite it
    // with whatever the sliders last held.
    if (sizeBar.IsDragging())
        b->SetRadius(sizeBar.GetValue(0));
    if (rateBar.IsDragging())
        b->minR = rateBar.GetValue(0);
    if (alphaBar.IsDragging())
        b->alpha = alphaBar.GetValue(0);
    // The brush is fetched anew on each move and may have fewer parameters than at the press, so
    // the dragged index is checked again.
    if (paramDragging && dragParam >= 0 && dragParam < std::min(b->property.count, CBrushProperty::kSlots)) {
        // Wherever the pointer is, its offset inside the bar is the value.
        b->property.values[dragParam] = x - kParamBarX;
        // The offset can lie outside the parameter's range, as x 50 gives -15, so this has to
        // follow the write.
        b->property.ClampValues();
    }
}

void CMangaBrushControlView::MouseUp()
{
    sizeBar.MouseUp();
    rateBar.MouseUp();
    alphaBar.MouseUp();
    pressed = false;
    // dragParam keeps its old index; this flag alone decides whether a move still writes to it.
    paramDragging = false;
}

} // namespace kiln
