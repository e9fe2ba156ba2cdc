#pragma once
#include <cstdint>
#include <functional>

#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln::test {

// A scope over the rectangle, without mask or progress.
inline TFilterScope Area(int32_t x, int32_t y, int32_t w, int32_t h)
{
    TFilterScope scope;
    scope.area = NRECT(x, y, w, h);
    return scope;
}

// For the blurs that skip tiles without stored source tiles near them: a
// 700 x 100 source holding only tile (0, 0) is blurred (over the whole
// image) into a destination whose row 50 is all 7; a processed tile turns
// that row to the blur's 0, a skipped one keeps 7. The count of leading
// tile columns processed, or -1 when the columns are not such a run.
inline int32_t ProcessedColumns(const std::function<void(TFilterScope&, const CImageTile8&, CImageTile8&)>& blur)
{
    CImageTile8 source, destination;
    source.Resize(700, 100);
    destination.Resize(700, 100);
    source.SetPixel(5, 5, 1);
    source.SetPixel(5, 5, 0);
    for (int32_t x = 0; x < 700; ++x)
        destination.SetPixel(x, 50, 7);
    TFilterScope scope = Area(0, 0, 700, 100);
    blur(scope, source, destination);
    int32_t processed = 0;
    while (processed < 6 && destination.GetPixel(processed * 128 + 50, 50) == 0)
        ++processed;
    for (int32_t column = processed; column < 6; ++column)
        if (destination.GetPixel(column * 128 + 50, 50) != 7)
            return -1;
    return processed;
}

} // namespace kiln::test
