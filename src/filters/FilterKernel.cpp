/*
 * Clips a filter's area to its image, blends packed pixels and looks up selection strength. Image
 * coordinates become mask coordinates by adding the scope's offsets, and whatever falls outside
 * the mask reads 0. CFilterMaskRow sizes its buffer once and reuses it for each row read.
 */
#include "filters/FilterKernel.h"

#include <algorithm>
#include <cstring>

#include "image/CImageTile.h"

namespace kiln {

TFilterSpan ClipFilterArea(const NRECT& area, int32_t width, int32_t height)
{
    TFilterSpan s;
    s.x0 = std::max(area.x, 0);
    s.y0 = std::max(area.y, 0);
    // The sum is made in 64 bits, since x + width may pass the int32 range before the cut.
    s.x1 = static_cast<int32_t>(std::min<int64_t>(int64_t { area.x } + area.width, width));
    s.y1 = static_cast<int32_t>(std::min<int64_t>(int64_t { area.y } + area.height, height));
    return s;
}

uint32_t DividingBlend32(uint32_t fresh, uint32_t old, uint32_t m)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= DividingBlend((fresh >> shift) & 0xff, (old >> shift) & 0xff, m) << shift;
    return out;
}

uint8_t FilterMaskAt(const TFilterScope& scope, int32_t x, int32_t y)
{
    if (!scope.mask)
        return 0;
    const int64_t mx = int64_t { x } + scope.maskX;
    const int64_t my = int64_t { y } + scope.maskY;
    if (mx < 0 || my < 0 || mx >= scope.mask->Width() || my >= scope.mask->Height())
        return 0;
    return scope.mask->GetPixel(static_cast<int32_t>(mx), static_cast<int32_t>(my));
}

CFilterMaskRow::CFilterMaskRow(const TFilterScope& scope)
    : m_scope(scope)
{
    if (scope.mask)
        m_row.resize(static_cast<size_t>(scope.mask->TilesAcross()) * CImageTile8::kTileSide);
}

void CFilterMaskRow::Read(uint8_t* out, int32_t x0, int32_t x1, int32_t y)
{
    if (x1 <= x0)
        return;
    // Zeros go in first, so the early returns below leave a complete row.
    std::fill(out, out + (x1 - x0), 0);
    if (!m_scope.mask)
        return;
    const CImageTile8& mask = *m_scope.mask;
    const int64_t my = int64_t { y } + m_scope.maskY;
    const int64_t a = std::max<int64_t>(int64_t { x0 } + m_scope.maskX, 0);
    const int64_t b = std::min<int64_t>(int64_t { x1 } + m_scope.maskX, mask.Width());
    if (my < 0 || my >= mask.Height() || a >= b
        || !mask.ReadSpan(m_row.data(), static_cast<int32_t>(a), static_cast<int32_t>(my), static_cast<int32_t>(b - a)))
        return;
    // m_row is indexed by mask column. With x0 = 10, x1 = 30 and maskX = -15, a is 0 and the copy
    // starts at out + 5.
    std::memcpy(out + (a - m_scope.maskX - x0), m_row.data() + a, static_cast<size_t>(b - a));
}

} // namespace kiln
