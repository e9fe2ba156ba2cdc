#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

// Widens the mask by n pixels (n >= 1) in every direction: afterwards each
// pixel holds the largest value within n pixels across and n pixels down of
// it in the mask as it was, grey values included. A square maximum done as
// a pass along rows into a scratch image and one along columns back, each
// skipping the tiles with no allocated tile near them. Progress runs 0 to
// 50 over the first pass and 50 to 100 over the second. False when
// progress asked to stop: during the first pass the mask is untouched,
// during the second it is partly rebuilt and of no use.
bool DilateMask8(CImageTile8& mask, int32_t n, ProgressCallback progress);

} // namespace kiln
