#pragma once
// Visiting the allocated tiles of a tiled image, row of tiles by row.
#include <cstdint>
#include <type_traits>

namespace kiln {

// Calls visit(column, row, tile) for every allocated tile of image, in
// rows from the top. A visit that returns bool stops the walk with false;
// the result says whether the walk ran to the end. Freeing the tile just
// visited is allowed.
template <class Tiled, class Visit> bool ForEachStoredTile(Tiled& image, Visit visit)
{
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            const auto* tile = image.FindTile(c, r);
            if (!tile)
                continue;
            if constexpr (std::is_void_v<decltype(visit(c, r, *tile))>)
                visit(c, r, *tile);
            else if (!visit(c, r, *tile))
                return false;
        }
    }
    return true;
}

} // namespace kiln
