#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {

// Reads the scope's selection strength for a run of image pixels: image
// pixel x of row y meets mask pixel (x + maskX, y + maskY), and a point
// outside the mask or in an absent mask tile reads 0. The scope must carry
// a mask when Read is called.
class FilterMaskRow {
public:
    explicit FilterMaskRow(const TFilterScope& scope)
        : m_scope(scope)
    {
        if (scope.mask)
            m_row.resize(static_cast<size_t>(scope.mask->TilesAcross()) * CImageTile8::kTileSide);
    }
    // Mask values of image pixels x0 .. x1 - 1 of row y into out[0 ..
    // x1 - x0 - 1].
    void Read(uint8_t* out, int32_t x0, int32_t x1, int32_t y)
    {
        std::fill(out, out + (x1 - x0), 0);
        const CImageTile8& mask = *m_scope.mask;
        const int64_t my = int64_t { y } + m_scope.maskY;
        const int64_t a = std::max<int64_t>(int64_t { x0 } + m_scope.maskX, 0);
        const int64_t b = std::min<int64_t>(int64_t { x1 } + m_scope.maskX, mask.Width());
        if (my < 0 || my >= mask.Height() || a >= b
            || !mask.ReadSpan(
                m_row.data(), static_cast<int32_t>(a), static_cast<int32_t>(my), static_cast<int32_t>(b - a)))
            return;
        std::memcpy(out + (a - m_scope.maskX - x0), m_row.data() + a, static_cast<size_t>(b - a));
    }

private:
    const TFilterScope& m_scope;
    std::vector<uint8_t> m_row;
};

} // namespace kiln
