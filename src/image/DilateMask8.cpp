#include "image/DilateMask8.h"

#include "image/MaskWindowPasses.h"

namespace kiln {

using namespace mask_window;

bool DilateMask8(CImageTile8& mask, int32_t n, ProgressCallback progress)
{
    if (n < 1)
        return true;
    // Tiles within this many tile sides can spread into a tile.
    const int32_t r = (n + kSide - 1) / kSide;
    CImageTile8 across;
    across.Resize(mask.Width(), mask.Height());
    const auto near = [&mask, r](int32_t tx, int32_t ty) { return mask.CountTilesAround(tx, ty, r) > 0; };
    if (!RowPass<TakeMax>(mask, across, n, near, progress))
        return false;
    // Every row of every tile the second pass reaches is stored whole, and
    // a tile it does not reach has nothing within reach, so held only
    // zeros: the mask's tiles are reused rather than freed and made again.
    const auto nearAcross = [&across, r](int32_t tx, int32_t ty) { return across.CountTilesAround(tx, ty, r) > 0; };
    const auto rowOf = [&across](int32_t tx, int32_t y) -> const uint8_t* { return across.FindTileRow(tx, y); };
    return ColumnPass<TakeMax>(rowOf, mask, n, nearAcross, progress);
}

} // namespace kiln
