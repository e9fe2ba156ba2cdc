#pragma once
// What the direct and the classic display share when they composite a
// frame: the background colours, the drag step, pixel rounding, the
// selection tint and the whole-factor enlargement.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/LayerStack.h"
#include "image/CImage32.h"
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

// source enlarged factor times (a power of two up to 128) into target with
// its top-left at (dx, dy): the pixels StretchCopyRect gives, as each source
// row is stretched once and its other factor - 1 rows are copies of it.
inline void StretchCopyByRows(CImage32& target, const CImage32& source, int32_t dx, int32_t dy, int32_t factor)
{
    const int32_t wide = source.width * factor;
    const int32_t x0 = std::max(dx, 0), x1 = std::min(dx + wide, target.width);
    if (x0 >= x1)
        return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(uint32_t);
    for (int32_t i = 0; i < source.height; ++i) {
        const int32_t y0 = std::max(dy + i * factor, 0), y1 = std::min(dy + (i + 1) * factor, target.height);
        if (y0 >= y1)
            continue;
        target.StretchBltRect(nullptr, dx, y0, wide, 1, source, 0, i, source.width, 1);
        for (int32_t y = y0 + 1; y < y1; ++y)
            std::memcpy(target.PixelPtr(x0, y), target.PixelPtr(x0, y0), bytes);
    }
}

} // namespace kiln::viewframe
