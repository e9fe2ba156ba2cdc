#pragma once
#include "util/CVector2.h"

#include <vector>

namespace kiln {

// A polyline or contour: points in drawing order, implicitly closed when it
// describes an outline.
using PointList = std::vector<CVector2<double>>;

// Copies [first, last) to dest and returns the position after the last point
// written. dest may lie before first inside the same array (erasing), never
// inside the range.
inline CVector2<double>* CopyVector2Range(
    const CVector2<double>* first, const CVector2<double>* last, CVector2<double>* dest)
{
    for (; first != last; ++first, ++dest) {
        *dest = *first;
    }
    return dest;
}

} // namespace kiln
