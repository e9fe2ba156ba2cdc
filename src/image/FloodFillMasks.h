#pragma once
// The masks the region fills mark: an 8-bit mask takes the fill value, a
// 1-bit mask the bit; a pixel is done once it is non-zero.
#include <cstdint>

#include "image/CImageTile.h"

namespace kiln {

template <class Tile> class FillMask {
public:
    FillMask(Tile& mask, uint8_t value)
        : m_mask(mask)
        , m_value(value)
    {
    }
    bool Done(int32_t x, int32_t y) const { return m_mask.GetPixel(x, y) != 0; }
    void Mark(int32_t x, int32_t y) { m_mask.SetPixel(x, y, m_value); }

private:
    Tile& m_mask;
    uint8_t m_value;
};

} // namespace kiln
