#pragma once
#include <array>
#include <cstdint>

#include "dialogs/CMultiTrackBar.h"
#include "platform_qt/CImageView.h"
#include "util/NRECT.h"

namespace kiln {

class IPanelText;

class CBitmapWindow;
class CBrushInfo;
class CBrushProperty;
class CImage32;
class CMangaControl;

// The surface of the brush control panel: a 64 x 64 preview of the brush
// size at the page's zoom, sliders for size, minimum size and opacity, and
// one row per brush parameter. It holds no brush: every call asks the tool
// state for the brush its live stroke draws with and writes changes
// straight into it, so the panel always edits the brush that draws next.
// It has no window; its form forwards the mouse and shows what it paints.
class CMangaBrushControlView {
public:
    // What the captions are written with; null: drawn without captions.
    // Not owned.
    IPanelText* captions = nullptr;

    static constexpr int32_t kPreviewSide = 64;
    static constexpr int32_t kRowHeight = 16;

    CMangaBrushControlView();
    ~CMangaBrushControlView();
    CMangaBrushControlView(const CMangaBrushControlView&) = delete;
    CMangaBrushControlView& operator=(const CMangaBrushControlView&) = delete;

    // The pictures are the form's and must outlive the view. Places the
    // sliders; the size slider lets sizes above its scale's 100 stand.
    void Setup(const CImage32* sizeIcon, const CImage32* rateIcon, const CImage32* transIcon, const CImage32* toggleOff,
        const CImage32* toggleOn, CMangaControl* toolState);
    void Resize(int32_t w, int32_t h);
    // Composes the panel with the size disc at zoom (1.0 without a page).
    void Compose(double zoom);
    // Compose, then the panel to the window's top left.
    void Paint(CBitmapWindow& window, double zoom);

    // Panel coordinates. The form reads the sliders' drags afterwards to
    // learn which value changed.
    void MouseDown(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp();

    // The brush of the tool state's live stroke; null before Setup.
    CBrushInfo* Brush() const;
    static NRECT ParamBarRect(int32_t i);
    NRECT ParamToggleRect(int32_t i) const;
    // A parameter of range 0..1 is an on/off switch.
    static bool IsToggleParam(const CBrushProperty& property, int32_t i);

    CImageView panel;
    CImageView preview;
    CMultiTrackBar sizeBar;
    CMultiTrackBar rateBar;
    CMultiTrackBar alphaBar;
    std::array<const CImage32*, 3> labelImages {};
    const CImage32* toggleOffImage = nullptr;
    const CImage32* toggleOnImage = nullptr;
    CMangaControl* toolState = nullptr;
    int32_t hoverX = -1;
    int32_t hoverY = -1;
    // A button went down in the panel and is still down.
    bool pressed = false;
    int32_t dragParam = 0;
    bool paramDragging = false;

private:
    void ComposePreview(const CBrushInfo& brush, double zoom);
    void ComposeParamRow(const CBrushProperty& property, int32_t i);
};

} // namespace kiln
