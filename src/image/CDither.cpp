/*
 * Turns a level into one bit by pixel position, using a halftone screen, a fixed cut at 128 or a
 * repeating square threshold matrix. SetStyle prepares the source that TestPixel then reads.
 * SetScreen only stores its values, which reach the halftone at the next SetStyle(0).
 */
#include "image/CDither.h"

#include <algorithm>

#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr int32_t kDispersed[16] = { 0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5 };

} // namespace

CDither::CDither()
{
    SetStyle(0);
}

bool CDither::SetScreen(int32_t newLines, int32_t newDpi)
{
    int32_t side = 0;
    if (!CHalftoneData::CellSideFor(newLines, newDpi, side))
        return false;
    lines = newLines;
    dpi = newDpi;
    return true;
}

void CDither::SetStyle(int32_t newStyle)
{
    if (newStyle < 0 || newStyle > 4)
        newStyle = 0;
    style = static_cast<uint8_t>(newStyle);
    switch (style) {
    case 0:
        halftone.SetScreen(lines, dpi);
        break;
    case 2:
        ResizeMatrix(4);
        std::copy(std::begin(kDispersed), std::end(kDispersed), thresholds.begin());
        break;
    case 3:
    case 4:
        ResizeMatrix(4);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                thresholds[x + 4 * y] = style == 3 ? 4 * y + x : 4 * x + y;
        break;
    default:
        break;
    }
}

bool CDither::ResizeMatrix(int32_t n)
{
    if (n < 1 || n > kMaxMatrixSide)
        return false;
    size = n;
    // Old entries keep their linear index, so a changed side moves them to other x, y.
    thresholds.resize(static_cast<size_t>(n) * n, 0);
    return true;
}

void CDither::SetThreshold(int32_t x, int32_t y, int32_t value)
{
    if (x < 0 || x >= size || y < 0 || y >= size)
        return;
    thresholds[x + y * size] = value;
}

int CDither::TestPixel(int32_t x, int32_t y, int32_t v) const
{
    if (style == 0)
        return halftone.TestPixel(x, y, v) & 1;
    if (style == 1 || size == 0)
        return v >= 128 ? 1 : 0;
    const int32_t n = size;
    const int64_t entry = thresholds[PositiveModulo(x, n) + PositiveModulo(y, n) * n];
    // With side 4, entries 0..15 become 0..240: entry 8 gives 128, so v must be at least 129. The
    // strict test keeps v = 0 unset even at entry 0.
    const int64_t t = std::min<int64_t>(entry * n * n, 255);
    return t < v ? 1 : 0;
}

} // namespace kiln
