#pragma once
#include "image/TFillInfo8.h"

namespace kiln {

// A constant fill of 1-bit pixels, laid out as TFillInfo8; only bit 0 of
// `value` counts. Codes 0 and 3 set, 4 and, 5 or, 6 xor.
struct TFillInfo1 : TFillInfo8 { };

} // namespace kiln
