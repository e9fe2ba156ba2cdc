#pragma once
#include <cstdint>

namespace kiln {

// How one vector object is drawn into a 32-bit image: canvas point (x, y)
// lands at (offsetX + x * scaleX, offsetY + y * scaleY). Composites and the
// layer caches set the placement, antialias and outputMode only; the rest
// is the document view's interactive state.
struct TVectorRenderParam {
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // 0 the object's own setting, 1 antialiased, 2 not (a layer's `aa`).
    uint8_t antialias = 0;
    // The view's scene flag, handed on to 3D-scene objects.
    uint8_t sceneFlag = 0;
    // Canvas offset of an object being dragged, also given to its fills.
    double dragX = 0.0;
    double dragY = 0.0;
    // Document output: on-screen guide marks are left out.
    bool outputMode = false;
    // Point editing in the view: the edited object, its frame margins in
    // target pixels and the dragged point or handle (-1 none).
    bool activePoint = false;
    int32_t marginX = 0;
    int32_t marginY = 0;
    int32_t editedPoint = -1;

    double TargetX(double canvasX) const { return offsetX + canvasX * scaleX; }
    double TargetY(double canvasY) const { return offsetY + canvasY * scaleY; }
};

} // namespace kiln
