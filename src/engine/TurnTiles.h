#pragma once
#include <cstdint>

#include "image/TileRotations.h"

namespace kiln {

// One canvas turn (kinds of CMangaEngine::RotateCanvas: 0 quarter clockwise,
// 1 quarter anticlockwise, 2 mirror left-right, 3 mirror top-bottom, 4 half
// turn) of a tiled image; false for another kind or when the turn failed.
template <class Tiled> bool TurnTiles(Tiled& image, int32_t kind, ProgressCallback progress)
{
    switch (kind) {
    case 0:
        return Rotate90CW(image, progress);
    case 1:
        return Rotate90CCW(image, progress);
    case 2:
        return FlipHorizontal(image, progress);
    case 3:
        return FlipVertical(image, progress);
    case 4:
        return Rotate180(image, progress);
    }
    return false;
}

} // namespace kiln
