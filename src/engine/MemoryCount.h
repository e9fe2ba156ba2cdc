#pragma once
#include <cstdint>

#include "image/CImageTile.h"
#include "image/CMipmapTile.h"

namespace kiln {

// Bytes of one raw tile by depth, as the memory report and the undo
// store's memory rule count them.
inline constexpr int64_t kTileBytes32 = 65536;
inline constexpr int64_t kTileBytes8 = 16384;
inline constexpr int64_t kTileBytes1 = 2048;

// Every count is 64-bit: a full 32760 x 32760 32-bit image is 65536 tiles,
// 4 GiB, past any 32-bit count.
inline constexpr int64_t TileMemory(int64_t tiles, int64_t tileBytes)
{
    return tiles * tileBytes;
}

inline int64_t TileMemorySize(const CImageTile32& image)
{
    return TileMemory(image.CountTiles(), kTileBytes32);
}
inline int64_t TileMemorySize(const CImageTile8& image)
{
    return TileMemory(image.CountTiles(), kTileBytes8);
}
inline int64_t TileMemorySize(const CImageTile1& image)
{
    return TileMemory(image.CountTiles(), kTileBytes1);
}

// The reduced levels of a chain as held now, a refresh possibly owed (the
// base is counted with its owner).
template <class Base, class Level, int N> int64_t MipmapMemorySize(const CMipmapTile2<Base, Level, N>& chain)
{
    int64_t bytes = 0;
    for (int k = 1; k <= N; ++k)
        bytes += TileMemorySize(*chain.HeldLevel(k));
    return bytes;
}

} // namespace kiln
