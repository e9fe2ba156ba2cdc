#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TProgressInfo.h"

namespace kiln {

class CImage32;

// Writes image as an 8-bit RGB PNG (alpha dropped, significant bits 8, 8,
// 8), replacing the file at path only once the whole file is written.
// Reports each row through progress when one is given. False when the image
// is empty, libpng fails or the file cannot be written; the old file then
// stays as it was.
bool WritePngRgb(const std::string& path, const CImage32& image, ProgressCallback progress);

// The PNG file of image in memory: 8-bit RGB, or RGBA with the pixels'
// alpha when alpha is set. False, out empty, when the image is empty or
// libpng fails.
bool EncodePng(const CImage32& image, bool alpha, std::vector<uint8_t>& out, ProgressCallback progress);

} // namespace kiln
