/*
 * Applies the settings changes that need more than a plain assignment. A copy stores its origin,
 * resolution and document serial through RecordCopy; a later paste asks GetCopyOrigin, which
 * compares that serial with its target's. The indicator toggles and the overlay setter pass their
 * input through the file-local helpers, so what they store stays in range.
 */
#include "engine/CMangaSystem.h"

#include <algorithm>

#include "engine/CMangaCore.h"

namespace kiln {

namespace {

constexpr int32_t kIndicatorAnts = 1;
constexpr int32_t kIndicatorColor = 2;
constexpr int32_t kIndicatorBoth = 3;

int32_t ValidIndicator(int32_t value)
{
    return value >= kIndicatorAnts && value <= kIndicatorBoth ? value : kIndicatorAnts;
}

int32_t ToggleIndicator(int32_t value, int32_t bit)
{
    // A value outside 1..3 is read as 1 before the flip. With bit 1, value 3 becomes 2 and value 2
    // becomes 3; value 1 would become 0, so 3 ^ 1 = 2 is returned instead.
    const int32_t toggled = ValidIndicator(value) ^ bit;
    return toggled != 0 ? toggled : kIndicatorBoth ^ bit;
}

uint8_t ClampOverlayAlpha(int32_t alpha)
{
    return static_cast<uint8_t>(std::clamp(alpha, CMangaSystem::kMinOverlayAlpha, CMangaSystem::kMaxOverlayAlpha));
}

} // namespace

void CMangaSystem::RecordCopy(const CMangaCore& source, int32_t x, int32_t y)
{
    copyX = x;
    copyY = y;
    copyDpi = source.GetDPI() > 0 ? source.GetDPI() : kDefaultDpi;
    copySource = source.GetSerial();
}

int32_t CMangaSystem::SetClipboardDPI(int32_t dpi)
{
    copyDpi = dpi != 0 ? dpi : kDefaultDpi;
    return dpi;
}

// Each item flips its own indicator; switching off the only one left on
// switches the other on instead.
void CMangaSystem::ToggleSelectAnts()
{
    selectIndicator = ToggleIndicator(selectIndicator, kIndicatorAnts);
}

void CMangaSystem::ToggleSelectColor()
{
    selectIndicator = ToggleIndicator(selectIndicator, kIndicatorColor);
}

void CMangaSystem::ApplySelectIndicatorKeys(bool ants, bool color)
{
    if (ants && color)
        selectIndicator = kIndicatorBoth;
    else if (ants)
        selectIndicator = kIndicatorAnts;
    else if (color)
        selectIndicator = kIndicatorColor;
}

void CMangaSystem::SetOverlayColors(uint32_t selectColor, int32_t selectAlpha, uint32_t quickColor, int32_t quickAlpha)
{
    SelectColorValue = selectColor;
    SelectColorAlpha = ClampOverlayAlpha(selectAlpha);
    QuickMaskColor = quickColor;
    QuickMaskAlpha = ClampOverlayAlpha(quickAlpha);
}

void GetCopyOrigin(const CMangaSystem& settings, int32_t& x, int32_t& y, const CMangaCore* target)
{
    // Serial 0 stands for no recorded copy and is ruled out before the match counts; a null target
    // also ends at (0, 0).
    if (target && settings.copySource != 0 && target->GetSerial() == settings.copySource) {
        x = settings.copyX;
        y = settings.copyY;
    } else {
        x = 0;
        y = 0;
    }
}

} // namespace kiln
