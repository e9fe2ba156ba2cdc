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

// The turn of the tiles a canvas turn's kind (0 to 4) makes.
inline TileTurn TileTurnOfKind(int32_t kind)
{
    constexpr TileTurn kTurns[]
        = { TileTurn::Clockwise, TileTurn::CounterClockwise, TileTurn::MirrorX, TileTurn::MirrorY, TileTurn::Half };
    return kTurns[kind];
}

// A canvas turn of source written into target (sized for it and emptied
// first); source is only read, so an edit can build the turned image beside
// the old one. False for another kind, or as TurnImageInto.
template <class Tiled> bool TurnTilesInto(const Tiled& source, Tiled& target, int32_t kind, ProgressCallback progress)
{
    if (kind < 0 || kind > 4)
        return false;
    return TurnImageInto(source, TileTurnOfKind(kind), target, progress);
}

} // namespace kiln
