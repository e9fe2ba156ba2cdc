#pragma once
#include <cstdint>
#include <vector>

namespace kiln {

class CImage32;

// The image as a PNG file in memory (RGBA, fast compression: it is made on
// every copy). False when libpng fails or the image is empty.
bool EncodePngBytes(const CImage32& image, std::vector<uint8_t>& out);

} // namespace kiln
