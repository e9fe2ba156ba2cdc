#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kiln {

// The bytes of every tile of a tiled image in grid order, "-" for an absent
// one: two images of one size with equal dumps hold the same tiles.
template <class Tiles> std::string DumpTiles(const Tiles& image)
{
    std::string out;
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            const auto* tile = image.FindTile(c, r);
            out += tile ? std::string(
                       reinterpret_cast<const char*>(tile->Data()), size_t { Tiles::kPieceBytes } * Tiles::kTileSide)
                        : "-";
        }
    }
    return out;
}

} // namespace kiln
