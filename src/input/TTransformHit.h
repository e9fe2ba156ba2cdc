#pragma once
#include <cstdint>

namespace kiln {

// Free-transform handle state of an input handler.
struct TTransformHit {
    int32_t handle = -1; // 0..7 around the box, -1 none
    int32_t x = 0; // window point of the hit
    int32_t y = 0;
    bool dragHandle = false;
    bool dragMove = false;
    bool dragRotate = false;
    int32_t part = -1; // -1 nothing, 0 a handle, 1 inside the box, 2 outside

    void Reset()
    {
        handle = -1;
        dragHandle = dragMove = dragRotate = false;
    }
};

} // namespace kiln
