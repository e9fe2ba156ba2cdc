#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kiln {

class CImage32;

// JPEG pictures through libjpeg-turbo, decoded straight into the image's
// rows as opaque colour (grey pictures as grey). False for a stream the
// library refuses, a side outside 1..32760, more pixels than such a stream
// can carry, four-component (CMYK) pictures, which are refused rather than
// guessed at, and progressive streams of more than 1000 scans. A stream
// that ends early gives what the library decoded, the rest filled by it.
// The file reader shows "Not enough memory" with the size when the image
// cannot be had; the memory reader shows nothing.
bool LoadJpegFile(CImage32& image, const std::string& path);
bool LoadJpegFromMemory(CImage32& image, const uint8_t* data, size_t size);
// The file reader's work on a whole file held in memory.
bool LoadJpegData(CImage32& image, const uint8_t* data, size_t size);

} // namespace kiln
