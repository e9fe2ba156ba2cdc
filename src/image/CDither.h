#pragma once
#include <cstdint>
#include <vector>

#include "image/CHalftoneData.h"

namespace kiln {

// Turns 8-bit grey (ink amount 0..255) into 1-bit pixels, one decision per
// pixel, in one of five styles: 0 a halftone screen, 1 a threshold at one
// half, 2 a dispersed 4 x 4 ordered matrix, 3 horizontal and 4 vertical line
// matrices. The settings keep one converter; the layer and pattern
// conversions ask it pixel by pixel. A converter is usable from construction
// on (style 0 with a 60-line screen at 600 dpi).
class CDither {
public:
    // Matrices larger than this are refused; the program itself uses 4.
    static constexpr int32_t kMaxMatrixSide = 256;

    CDither();
    CDither(const CDither&) = delete;
    CDither& operator=(const CDither&) = delete;

    // Stores the screen for style 0; it takes effect at the next SetStyle(0).
    // A setting that cannot make a screen (see CHalftoneData::CellSideFor) is
    // refused with false and nothing stored.
    bool SetScreen(int32_t lines, int32_t dpi);

    // Selects the style and builds what it needs. A style outside 0..4 (an
    // old or damaged settings file) falls back to 0.
    void SetStyle(int32_t newStyle);

    // The matrix becomes n x n, keeping the entries it had by index, new
    // ones 0. False, changing nothing, unless 1 <= n <= kMaxMatrixSide.
    bool ResizeMatrix(int32_t n);

    // Sets matrix entry (x, y); ignored outside the matrix.
    void SetThreshold(int32_t x, int32_t y, int32_t value);

    // 1 or 0 for pixel (x, y) at grey value v.
    int TestPixel(int32_t x, int32_t y, int32_t v) const;

    int32_t GetStyle() const { return style; }
    int32_t GetSize() const { return size; }
    int32_t GetLines() const { return lines; }
    int32_t GetDpi() const { return dpi; }
    const CHalftoneData& GetHalftone() const { return halftone; }

private:
    int32_t size = 0;
    uint8_t style = 0;
    std::vector<int32_t> thresholds;
    CHalftoneData halftone;
    int32_t lines = 60;
    int32_t dpi = 600;
};

} // namespace kiln
