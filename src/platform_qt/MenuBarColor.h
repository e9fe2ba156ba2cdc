#pragma once
#include <cstdint>

namespace kiln {

// The colour of the menu bar, which the colour panel and the toolbar paint
// their background with: the application palette's window colour as a
// pixel 0xAARRGGBB, opaque.
uint32_t GetMenuBarPixelColor();

} // namespace kiln
