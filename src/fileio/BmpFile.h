#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CImage1;
class CImage8;
class CImage32;

// The .bmp readers. Every file is parsed by the image library's bitmap view
// (CDIB), so all of them accept the same files and refuse the same damage.

// Whether a .bmp file can open as a page of its own depth: true for
// uncompressed 1, 8 and 24 bits. bits and compressed are set from the
// header whenever the file has one, also when the answer is false; coloured
// tells whether an 8-bit palette holds any non-grey entry (the entries
// follow the header, however long it is; colour count 0 means 256).
bool ProbeBmpFile(const std::string& path, int32_t& bits, bool& compressed, bool& coloured);

// Any .bmp file (every depth, colour masks, run-length rows) as colour,
// opaque but where a 32-bit file's header names its alpha bits. Shows "Not enough memory" with the size when the image
// cannot be had.
bool LoadBmpFile(CImage32& image, const std::string& path);
// The same over a whole file held in memory (the message included). A
// picture above the import budget is refused with its message first.
bool LoadBmpData(CImage32& image, const uint8_t* data, size_t size);
// The same pixels straight into tiles, row by row, for a new page; false
// (the image left without tiles) when the file does not read, is above the
// import budget (with its message) or progress asks to stop.
bool LoadBmpTiles(CImageTile32& image, const uint8_t* data, size_t size, ProgressCallback progress);

// Readers of the depths the probe accepts, into a page's tiled image. Each
// sets dpi to 96 and then to the file's horizontal resolution once the file
// is read, and is false for a file of another depth, run-length rows or any
// damage. Colour: 24 bits, or an 8-bit palette's colours. Grey: ink
// 255 - the mean of the palette colour's channels. One bit: set where the
// pixel has the darker of the two palette colours.
bool ReadBmp24(CImageTile32* image, const std::string& path, int32_t& dpi, ProgressCallback progress);
bool ReadBmp8Colour(CImageTile32* image, const std::string& path, int32_t& dpi, ProgressCallback progress);
bool ReadBmp8Grey(CImageTile8* image, const std::string& path, int32_t& dpi, ProgressCallback progress);
bool ReadBmp1(CImageTile1* image, const std::string& path, int32_t& dpi, ProgressCallback progress);

// The pattern library's readers of 1-bit and 8-bit BMP patterns into plain
// images, by the page readers' rules (set bits are the darker palette
// colour; grey is ink). The image keeps its old contents when the answer
// is false.
bool LoadPatternBmp1(CImage1& image, const std::string& path, int32_t& dpi, ProgressCallback progress);
bool LoadPatternBmp8(CImage8& image, const std::string& path, int32_t& dpi, ProgressCallback progress);

} // namespace kiln
