#pragma once
#include <cstdint>
#include <vector>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// The dividing blend of a filtered value over the old one through mask
// strength m: (m x new + (255 - m) x old) / 255 in integers, each of the
// four channels of a 32-bit pixel on its own.
uint32_t DividingBlend(uint32_t fresh, uint32_t old, uint32_t m);
uint8_t DividingBlend(uint8_t fresh, uint8_t old, uint32_t m);

// The mask values that govern a span of image pixels: the scope's mask
// read at (x + maskX, y + maskY), 0 outside the mask and in absent tiles.
class MaskRow {
public:
    explicit MaskRow(const TFilterScope& scope);
    // Values of image pixels x0 .. x1 - 1 of row y into out[0 .. x1 - x0 - 1].
    void Read(uint8_t* out, int32_t x0, int32_t x1, int32_t y);

private:
    const TFilterScope& m_scope;
    std::vector<uint8_t> m_row;
};

} // namespace kiln
