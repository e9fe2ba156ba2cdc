/*
 * Turns a pointer height in a scrolled stack list into an entry index, for presses and for drops,
 * and paints the visibility dot. The drop mapping asks the press mapping first, to rule out the
 * row being dragged.
 */
#include "lists/ListRows.h"

#include "image/CImage32.h"
#include "image/TDabParam32.h"

#include <cstdlib>

namespace kiln {

int32_t StackRowAt(int32_t y, int32_t height, int32_t scroll, int32_t rowHeight, int32_t count)
{
    if (y < 0 || y >= height)
        return -1;
    const int32_t r = (scroll + y) / rowHeight;
    if (r < 0 || r >= count)
        return -1;
    return count - 1 - r;
}

int32_t StackDropRowAt(
    int32_t y, int32_t pressY, int32_t source, int32_t height, int32_t scroll, int32_t rowHeight, int32_t count)
{
    const int32_t half = rowHeight / 2;
    if (StackRowAt(y, height, scroll, rowHeight, count) == source || std::abs(y - pressY) < half || y < 0
        || y >= height)
        return -1;
    // The half row taken off towards pressY delays the change of row. With rowHeight 20, scroll 0,
    // count 5 and a press at 10, y = 25 gives a = 15, still row 0, while y = 35 gives a = 25, row
    // 1, entry 3.
    int32_t a = scroll + y;
    if (y < pressY)
        a += half;
    else if (y > pressY)
        a -= half;
    // Checked before dividing: a negative a would round towards row 0 (a
    // press above the list's top, in a header, then a move into it).
    if (a < 0)
        return -1;
    const int32_t r = a / rowHeight;
    if (r >= count)
        return -1;
    return count - 1 - r;
}

void DrawVisibilityDot(CImage32& row, double cx, double cy, uint8_t blackOpacity, uint8_t whiteOpacity)
{
    TDabParam32 dab;
    InitDabParam32(dab);
    dab.color = 0xFF000000u;
    dab.alpha = blackOpacity;
    row.FillCircleAA(cx, cy, 5.0, dab);
    dab.color = 0xFFFFFFFFu;
    dab.alpha = whiteOpacity;
    row.FillCircleAA(cx, cy, 2.5, dab);
}

} // namespace kiln
