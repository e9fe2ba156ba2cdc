#pragma once
#include <array>
#include <cstdint>

#include "brush/TStrokePoint.h"

namespace kiln {

class CBrushInfo;
class CImage32;
class IBrushScriptHost;

// The sample stroke of the brush panels: four samples across the image,
// drawn with the real stroke renderer onto a light checkerboard. The
// designer shows one large preview (capRadius false), the brush list one
// small preview per brush (capRadius true, so a big brush still fits its
// row). The same brush, size and seed always give the same pixels, also
// for the brushes that scatter their dabs at random. A null brush shows the
// checkerboard alone. The brush is not changed. A program brush runs its
// script through scripts; true when the script ran out of the preview's
// budget and was stopped (the picture then shows what it drew till then).
bool DrawBrushPreview(
    const CBrushInfo* brush, CImage32& image, int32_t seed, bool capRadius, IBrushScriptHost& scripts);

// The diameter the preview draws with: the brush's at full pressure, with
// capRadius no more than 1.3 times the image height.
double BrushPreviewScale(const CBrushInfo& brush, int32_t height, bool capRadius);

// The four samples of a w x h preview: from the left edge through a hump
// and a dip to the right edge, pressure rising to 1 and falling to 0.
std::array<TStrokePoint, 4> BrushPreviewSamples(int32_t width, int32_t height);

} // namespace kiln
