#pragma once
#include <cstdint>

namespace kiln {

// Largest side of any image, layer or canvas the program accepts; larger
// requests are capped, and readers refuse files that claim more.
inline constexpr int32_t kMaxImageSide = 32760;

} // namespace kiln
