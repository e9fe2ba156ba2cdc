#pragma once
#include <cstdint>

namespace kiln {

// The input handler's record of a drag of one of three parts of an object
// (which part its hit test found sets exactly one flag).
struct TDragPartInfo {
    int32_t index = -1;
    // Hit data, the handler's own.
    uint8_t hit[8] = {};
    bool part0 = false;
    bool part1 = false;
    bool part2 = false;

    // Index -1 and no part dragged; the hit data stays.
    void Reset()
    {
        index = -1;
        part0 = part1 = part2 = false;
    }
    bool IsDragging() const { return part0 || part1 || part2; }
};

} // namespace kiln
