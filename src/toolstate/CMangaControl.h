#pragma once
#include <cstdint>

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"

namespace kiln {

class CImage1;
class CImage8;
class CImage32;
struct TMangaToolMode;

// The application-wide tool state: the current brush and the live stroke,
// the eraser and stamp brushes, the two colours and every option of the
// tool-option panel. The main window makes one at start-up and owns it
// until it closes; all documents share it. The tool-option panel copies its
// controls into it; the brush-control panel points the live stroke at the
// eraser or stamp brush while those tools are current.
//
// Not copyable: `brush` and the live stroke may point at the record's own
// default brush.
class CMangaControl {
public:
    CMangaControl();
    CMangaControl(const CMangaControl&) = delete;
    CMangaControl& operator=(const CMangaControl&) = delete;

    // Choosing a brush, even the one already current, also lifts a stop of
    // its script (below).
    void SetBrushInfo(CBrushInfo* b)
    {
        brush = b;
        m_stoppedScript = nullptr;
    }
    CBrushInfo* GetBrushInfo() const { return brush; }
    // A program brush whose script ran out of a stroke's budget draws
    // nothing more until it is chosen again or changed (its script, size,
    // opacity, pressure or parameters), so a hostile script costs the user
    // one stroke, not every stroke.
    void StopBrushScript(const CBrushInfo& b);
    bool BrushScriptStopped(const CBrushInfo& b) const;
    // The live stroke takes the brush the tool draws with: the eraser's or
    // the stamp's own for those brush tools, else the current brush.
    void LoadStrokeBrush(const TMangaToolMode& mode);

    uint32_t GetForeColor() const { return foreColor; }
    uint32_t GetBackColor() const { return backColor; }
    // The foreground is always opaque: the alpha byte becomes 255.
    void SetForeColor(uint32_t colour) { foreColor = colour | 0xFF000000u; }
    // The foreground taken from the background is opaque, as SetForeColor
    // makes it.
    void SwapColors();
    void ResetColors();
    // 255 - (R + G + B) / 3 of the colour.
    uint8_t GetForeDarkness() const;
    uint8_t GetBackDarkness() const;
    // The 1-bit pixel value the foreground paints: 1 when its darkness is
    // at least 128.
    uint8_t IsForeDark() const { return GetForeDarkness() >= 128 ? 1 : 0; }

    // Not owned: the brush panel's selected brush, or defaultBrush.
    CBrushInfo* brush;
    CBrushStroke stroke;
    CBrushInfo defaultBrush;
    CBrushInfo eraserBrush;
    CBrushInfo stampBrush;
    uint32_t foreColor = 0xFF000000u;
    uint32_t backColor = 0xFFFFFFFFu;
    bool brushAA = true;
    bool brushPressure = true;
    bool brushDither = false;
    bool eraseDither = false;
    int32_t brushBezier = 1; // 0 or 1
    int32_t brushCorrection = 0; // 0..3
    int32_t brushBuffer = 0; // 0..20 samples
    bool mouseCoordinates = false;
    int32_t dotSize = 1; // 1..3
    int32_t stampMode = 0; // 0 clone, 1 pattern
    int32_t stampType = 0; // 0 exact, 1 soft, 2 dissolve
    // The pattern of the pattern stamp, in the one field of its depth; not
    // owned.
    CImage32* stampPattern32 = nullptr;
    CImage8* stampPattern8 = nullptr;
    CImage1* stampPattern1 = nullptr;
    bool spoitIgnoreColor = true;
    bool spoitIgnoreDraft = false;
    bool fillAA = false;
    bool fillCenter = false;
    double lineWidth = 10.0; // pixels
    int32_t fillAlpha = 255;
    // fillAlpha held to the opacity range 0..255.
    uint8_t FillOpacity() const { return uint8_t(fillAlpha < 0 ? 0 : fillAlpha > 255 ? 255 : fillAlpha); }
    bool fillOddEven = false;
    bool fillAspect = false;
    bool fillRound = false;
    double fillRoundRate = 1.0;
    bool bucketAA = false;
    int32_t bucketSource = 0; // 0 whole image, 1 current layer
    int32_t bucketThreshold = 1; // 1..255
    int32_t bucketExtend = 0; // 0..32
    bool bucketProtect = true;
    uint8_t gradType = 0; // 0 linear, 1 radial, 2 radial 2
    uint8_t gradWrap = 0; // 0 clamp, 1 repeat, 2 mirror
    uint8_t gradFill = 1; // 0 foreground to background, 1 foreground only
    bool selectAA = true;
    bool selectCenter = false;
    int32_t wandSource = 0; // 0 whole image, 1 current layer
    int32_t wandThreshold = 1; // 1..255
    int32_t wandExtend = 0; // 0..32
    bool wandRef = true;
    bool wandAA = false;
    bool selectOddEven = false;
    bool selectAspect = false;
    bool selectRound = false;
    double selectRoundRate = 1.0;
    int32_t rangeThreshold = 1; // 1..255
    bool selectPenAA = true;

private:
    // The stopped brush, and as it was when it stopped.
    const CBrushInfo* m_stoppedScript = nullptr;
    CBrushInfo m_stoppedAs;
};

} // namespace kiln
