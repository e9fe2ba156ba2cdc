#pragma once
#include <cstdint>
#include <string>

#include "engine/TMangaGrid.h"
#include "engine/fwd.h"
#include "image/CDither.h"

namespace kiln {

// The application-wide settings the engine and the views read: display
// options, the record of the last internal copy, frame margins, thumbnail
// size and the dither for 1-bit drawing, and the busy flag of long work.
// The start-up makes one for the whole run and hands its address to every
// document; a default instance serves thumbnail rendering. Fields stored in config.xml bear their key
// names in the section "MainWindow".
//
// It also carries the vector objects' own code (drawing, geometry edits,
// icons, fonts), which lives above the engine: the objects of a document
// reach it through the settings their document was made with. Settings made
// without it leave objects undrawn, their geometry and icons as they are.
class CMangaSystem {
public:
    static constexpr int32_t kMinOverlayAlpha = 16;
    static constexpr int32_t kMaxOverlayAlpha = 240;

    CMangaSystem() = default;
    // Neither is owned; either may be null.
    CMangaSystem(IVectorRenderer* renderer, IVectorObjectOps* ops)
        : vectorRenderer(renderer)
        , vectorOps(ops)
    {
    }
    CMangaSystem(const CMangaSystem&) = delete;
    CMangaSystem& operator=(const CMangaSystem&) = delete;

    int32_t GetThumbnailSize() const { return thumbnailSize; }

    // The copy commands record where the copied area came from, so that a
    // paste into the same document lands in place (GetCopyOrigin).
    void RecordCopy(const CMangaCore& source, int32_t x, int32_t y);

    // The resolution pasted images take: the given dpi, 600 for 0. Returns
    // dpi as given.
    int32_t SetClipboardDPI(int32_t dpi);

    // The Select menu's two indicator items; at least one indicator stays
    // on. A value outside 1..3 counts as 1.
    void ToggleSelectAnts();
    void ToggleSelectColor();
    // The settings reader's rule for the keys "SelectAnts" and
    // "SelectColor": both false keep the current value.
    void ApplySelectIndicatorKeys(bool ants, bool color);
    // The display-settings dialog; opacities are held to 16..240.
    void SetOverlayColors(uint32_t selectColor, int32_t selectAlpha, uint32_t quickColor, int32_t quickAlpha);

    IVectorRenderer* const vectorRenderer = nullptr;
    IVectorObjectOps* const vectorOps = nullptr;

    int32_t copyX = 0;
    int32_t copyY = 0;
    int32_t copyDpi = 600;
    // Serial of the document of the last copy (CMangaCore::GetSerial), 0
    // none. A serial, not an address: a closed document's address may be
    // reused by a new one that must not match.
    uint64_t copySource = 0;
    bool ActiveEmphasis = false;
    bool CheckerBG = true;
    // Cleared by whole-document commands while they run.
    bool antsEnabled = true;
    bool FitZoom = false;
    bool LayerPreview = false;
    bool quickMask = false;
    // 0 selection pen, 1 selection eraser.
    int32_t quickMaskMode = 0;
    uint32_t QuickMaskColor = 0xffff0000;
    uint8_t QuickMaskAlpha = 96;
    // Bit 0 marching ants, bit 1 unselected area tinted; 1..3.
    int32_t selectIndicator = 1;
    uint32_t SelectColorValue = 0xff0000ff;
    uint8_t SelectColorAlpha = 96;
    bool RulerShow = true;
    TMangaGrid grid;
    bool BrushsizeShow = false;
    bool RotAA = false;
    bool SkipGrid = false;
    // false the classic renderer, true the direct renderer.
    bool NewView = false;
    bool marginBuffer = true;
    bool cursorBuffer = true;
    int32_t FrameMarginX = 2;
    int32_t FrameMarginY = 6;
    // 0 "mm", 1 "pixel".
    int32_t FrameMarginUnit = 0;
    int32_t thumbnailSize = 50;
    CDither dither;
    // Set while a long composite or edit command runs; timers, document
    // windows and input handlers leave every page alone meanwhile.
    bool busy = false;
};

// The busy flag of the settings a page was made with; a page without
// settings is never busy.
inline bool IsEngineBusy(const CMangaSystem* settings)
{
    return settings && settings->busy;
}

// The origin a paste into target takes: the recorded copy origin when
// target is the document of the last copy, else (0, 0).
void GetCopyOrigin(const CMangaSystem& settings, int32_t& x, int32_t& y, const CMangaCore* target);

} // namespace kiln
