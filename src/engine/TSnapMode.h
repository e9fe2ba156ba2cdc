#pragma once
#include <cstdint>

namespace kiln {

// The snap mode of a document window: which guide bends brush strokes.
enum TSnapMode : uint8_t {
    kSnapNone = 0,
    kSnapParallel = 1, // lines at the parallel angle, or across it
    kSnapXY = 2, // horizontal or vertical lines
    kSnap3D = 3, // the lines of a 3D object's guide
    kSnapRadial = 4, // rays from the centre
    kSnapCircles = 5, // circles round the centre
    kSnapCurve = 6, // the curve ruler
};

} // namespace kiln
