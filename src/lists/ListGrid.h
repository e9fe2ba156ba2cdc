#pragma once
#include <cstdint>

namespace kiln {

// The grid the panels' lists lay their cells out in: left to right, a row
// ending when the next cell would reach the list's right edge, so a list an
// exact number of cells wide holds one cell fewer than fits.
struct TListGrid {
    // Entries in the first row (all of them when there is one row), and
    // rows: 1 plus the row breaks before the last entry. Empty: 0 and 1.
    int32_t columns = 0;
    int32_t rows = 1;
};

// Calls place(index, x, y) for each of count cells of cellW x cellH in a
// list width wide scrolled down by scroll pixels, and gives the layout.
template <class Place>
TListGrid ForEachGridCell(int32_t count, int32_t cellW, int32_t cellH, int32_t width, int32_t scroll, Place place)
{
    TListGrid grid { count, 1 };
    int32_t x = 0, y = -scroll;
    bool firstRowEnded = false;
    for (int32_t i = 0; i < count; ++i) {
        place(i, x, y);
        x += cellW;
        if (x + cellW >= width) {
            x = 0;
            y += cellH;
            if (!firstRowEnded) {
                grid.columns = i + 1;
                firstRowEnded = true;
            }
            if (i + 1 < count)
                ++grid.rows;
        }
    }
    return grid;
}

// The entry at (x, y) in list pixels, the scroll included (y counts from
// the list's top, not the window's), by the last layout; -1 for none. The
// divisions truncate, so up to a cell's width left of the list still falls
// in column 0.
inline int32_t GridHitTest(int64_t x, int64_t y, int32_t cellW, int32_t cellH, const TListGrid& grid, int32_t count)
{
    const int64_t column = x / cellW;
    const int64_t row = y / cellH;
    if (column >= grid.columns || row >= grid.rows)
        return -1;
    const int64_t index = column + row * grid.columns;
    return index < 0 || index >= count ? -1 : static_cast<int32_t>(index);
}

} // namespace kiln
