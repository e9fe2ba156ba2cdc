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

// Where a partial read of a JPEG hands its rows (0xAARRGGBB, width pixels).
class IJpegRowSink {
public:
    virtual void Row(int32_t y, const uint32_t* pixels, int32_t width) = 0;
    // True ends the read between rows, false.
    virtual bool Stopped() const { return false; }

protected:
    ~IJpegRowSink() = default;
};

// The same checks as the readers above but for the import budget, which
// judges pictures that are held; the rows go to sink: decoded by the
// library at 1 / scale of the picture (scale 1, 2, 4 or 8; sides rounded
// up), and only the first rows rows and columns columns of those when
// given (0: all). width and height give the size of the rows delivered.
// Nothing is shown; false on any failure.
bool ReadJpegRows(const uint8_t* data, size_t size, int32_t scale, int32_t rows, int32_t columns, IJpegRowSink& sink,
    int32_t& width, int32_t& height);
// Test hook: while set, the library's buffer of a whole picture's
// coefficients (what a progressive stream keeps) is refused, as a used-up
// heap refuses it.
void RefuseJpegCoefficientBuffers(bool refuse);

// The picture's size from the header, false when the header does not read.
bool ReadJpegSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

} // namespace kiln
