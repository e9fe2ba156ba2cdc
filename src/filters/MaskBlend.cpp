/*
 * Blends filtered values over old ones and fetches the mask strengths for a span. MaskRow shifts
 * the span into mask coordinates, clips it and copies the rest over zeros. It refers to the scope,
 * which must outlive it, and reuses one scratch row, so threads cannot share an instance.
 */
#include "filters/MaskBlend.h"

#include <algorithm>
#include <cstring>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {

uint32_t DividingBlend(uint32_t fresh, uint32_t old, uint32_t m)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t n = (fresh >> shift) & 0xff, o = (old >> shift) & 0xff;
        // With m at most 255 the quotient fits its byte: m 128, 200 over 100 gives 38300 / 255 =
        // 150.
        out |= ((m * n + (255 - m) * o) / 255) << shift;
    }
    return out;
}

uint8_t DividingBlend(uint8_t fresh, uint8_t old, uint32_t m)
{
    return static_cast<uint8_t>((m * fresh + (255 - m) * old) / 255);
}

MaskRow::MaskRow(const TFilterScope& scope)
    : m_scope(scope)
{
    // Whole tiles wide, since Read indexes it by mask column.
    if (scope.mask)
        m_row.resize(static_cast<size_t>(scope.mask->TilesAcross()) * CImageTile8::kTileSide);
}

void MaskRow::Read(uint8_t* out, int32_t x0, int32_t x1, int32_t y)
{
    std::fill(out, out + (x1 - x0), 0);
    if (!m_scope.mask)
        return;
    const CImageTile8& mask = *m_scope.mask;
    // 64-bit: the offsets are the layer's origin and may be large.
    const int64_t my = int64_t { y } + m_scope.maskY;
    const int64_t a = std::max<int64_t>(int64_t { x0 } + m_scope.maskX, 0);
    const int64_t b = std::min<int64_t>(int64_t { x1 } + m_scope.maskX, mask.Width());
    if (my < 0 || my >= mask.Height() || a >= b
        || !mask.ReadSpan(m_row.data(), static_cast<int32_t>(a), static_cast<int32_t>(my), static_cast<int32_t>(b - a)))
        return;
    // With x0 10 and maskX -15, a is 0 and lands at out[5].
    std::memcpy(out + (a - m_scope.maskX - x0), m_row.data() + a, static_cast<size_t>(b - a));
}

} // namespace kiln
