#pragma once
#include "image/CImage32.h"

namespace kiln {

// A panel icon from the program's icon resources by its name; empty when
// it is missing.
CImage32 LoadIconPicture(const char* name);

} // namespace kiln
