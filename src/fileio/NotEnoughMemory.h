#pragma once
#include <cstdint>

namespace kiln {

// What the BMP and JPEG file readers tell the user when the picture's image
// cannot be had: "Not enough memory", a blank line and the size it needed
// in whole megabytes (counted in 64 bits), as a warning.
void ShowNotEnoughMemory(int32_t width, int32_t height);

} // namespace kiln
