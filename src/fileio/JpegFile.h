#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CImage32;

// JPEG pictures through libjpeg-turbo, decoded straight into the image's
// rows as opaque colour (grey pictures as grey). False for a stream the
// library refuses, a side outside 1..32760, more pixels than such a stream
// can carry, four-component (CMYK) pictures, which are refused rather than
// guessed at, and progressive streams of more than 1000 scans. A stream
// that ends before its last row is damaged and false, not a page the
// library filled with grey. A picture above the import budget is refused
// before it is sized. The file reader shows the budget's refusal, or "Not
// enough memory" with the size when the image cannot be had; the memory
// reader shows nothing.
bool LoadJpegFile(CImage32& image, const std::string& path);
bool LoadJpegFromMemory(CImage32& image, const uint8_t* data, size_t size);
// The file reader's work on a whole file held in memory.
bool LoadJpegData(CImage32& image, const uint8_t* data, size_t size);
// The file reader's pixels straight into tiles, row by row, for a new page;
// false (no tiles left) on any failure above or when progress asks to stop.
bool LoadJpegTiles(CImageTile32& image, const uint8_t* data, size_t size, ProgressCallback progress);

} // namespace kiln
