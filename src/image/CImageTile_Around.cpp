// Tile neighbourhoods, for the operations that skip empty space.
#include "image/CImageTile.h"

#include <algorithm>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

namespace kiln {

// Counts the allocated tiles in the square from -r to +r around a tile, itself included, cut to
// the grid. At column 0, row 0 with r = 1 it looks at four slots at most.
template <class Image, int32_t Size, class Bpp, class StoreBpp>
int32_t CImageTile<Image, Size, Bpp, StoreBpp>::CountTilesAround(int32_t column, int32_t row, int32_t r) const
{
    const int32_t c0 = std::max(column - r, 0), c1 = std::min(column + r, m_across - 1);
    const int32_t r0 = std::max(row - r, 0), r1 = std::min(row + r, m_down - 1);
    int32_t count = 0;
    for (int32_t y = r0; y <= r1; ++y)
        for (int32_t x = c0; x <= c1; ++x)
            count += m_tiles[x + y * m_across] != nullptr;
    return count;
}

// The template body is visible only in this .cpp, so callers elsewhere link against these
// instances.
template int32_t CImageTile32::CountTilesAround(int32_t, int32_t, int32_t) const;
template int32_t CImageTile8::CountTilesAround(int32_t, int32_t, int32_t) const;
template int32_t CImageTile1::CountTilesAround(int32_t, int32_t, int32_t) const;

} // namespace kiln
