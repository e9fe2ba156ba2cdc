#pragma once
#include "image/TBltInfo8.h"

namespace kiln {

// Parameters of the 1-bit transfers and of those between 1-bit and 8-bit
// rows; the same layout as TBltInfo8, of which only `op` is read.
struct TBltInfo1 : TBltInfo8 { };

} // namespace kiln
