#pragma once
// What the direct and the classic display share when they composite a
// frame: the background colours, the drag step, pixel rounding and the
// selection tint.
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/LayerStack.h"
#include "image/TBltInfo32.h"
#include "util/SafeTrunc.h"

namespace kiln::viewframe {

constexpr uint32_t kGrey = 0xff707070;
constexpr uint32_t kCheckerLight = 0xfff8f8f8;
constexpr uint32_t kCheckerDark = 0xffe8e8e8;
constexpr int32_t kCheckerPeriod = 16;
// A view drag of this many pixels or more redraws instead of shifting.
constexpr int32_t kDragStep = 256;

inline int32_t Px(double v)
{
    return TruncCoord(v);
}

inline int32_t Round(double v)
{
    return Px(std::floor(v + 0.5));
}

// The blit that tints the selection over a frame: the quick mask's colour,
// or the selection colour in indicator modes 2 and 3; none otherwise.
inline std::optional<TBltInfo32> SelectionTint(const CMangaSystem& settings)
{
    if (settings.quickMask)
        return TBltInfo32 {
            .op = BltOp::Blend, .opacity = settings.QuickMaskAlpha, .paintColor = settings.QuickMaskColor
        };
    if (settings.selectIndicator == 2 || settings.selectIndicator == 3)
        return TBltInfo32 {
            .op = BltOp::PaintInverse, .opacity = settings.SelectColorAlpha, .paintColor = settings.SelectColorValue
        };
    return std::nullopt;
}

// The tint of a selection that holds something over the layers.
inline void SetTint(TLayerStackOptions& stack, const CMangaSelect* selection, const CMangaSystem& settings)
{
    const std::optional<TBltInfo32> tint = SelectionTint(settings);
    if (!selection || !selection->mask.HasAnyTile() || !tint)
        return;
    stack.tintSelection = selection;
    stack.tint = *tint;
}

} // namespace kiln::viewframe
