#pragma once
#include <cstdint>

#include "platform/TProgressInfo.h"

namespace kiln {

// The parameters of one pattern paste, filled by the paste command and the
// texture fill and read by the paste renderers. Defaults: the pattern as
// it is, at full density, unmoved.
struct TPatternPasteInfo {
    // 0..255, scales every pixel's coverage.
    int32_t density = 255;
    // Degrees added to the hue of a colour pattern.
    double hueShift = 0;
    // The destination's scale against the document: 1 for the layer itself,
    // 0.5 a level for a reduced preview.
    double scale = 1.0;
    // Added to destination coordinates to address the selection mask.
    int32_t maskOffsetX = 0;
    int32_t maskOffsetY = 0;
    // The pattern coordinate, in full-size pattern pixels, that falls on
    // destination (0, 0).
    int32_t positionX = 0;
    int32_t positionY = 0;
    // Whole enlargement, 1..1024.
    int32_t magnification = 1;
    // Radians.
    double angle = 0;
    // Bilinear sampling; used only when the angle is not 0.
    bool smooth = false;
    // The destination layer's protect-alpha setting: 32-bit destinations
    // then take colour only, and only where they have pixels.
    bool protectAlpha = false;
    // Told after each row; its answer does not stop the render.
    ProgressCallback progress = nullptr;
};

} // namespace kiln
