#include "util/NRECT.h"

#include <algorithm>

#include "util/RectUnion.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

// Overlap of [a, a + an) and [b, b + bn) along one axis; start and len stay
// untouched when the spans do not meet. On equal starts b counts as first.
void OverlapAxis(int32_t a, int32_t an, int32_t b, int32_t bn, int32_t& start, int32_t& len)
{
    const bool aFirst = a < b;
    const int32_t r1 = aFirst ? a + an : b + bn;
    const int32_t l2 = aFirst ? b : a;
    const int32_t r2 = aFirst ? b + bn : a + an;
    if (l2 <= r1) {
        start = l2;
        len = std::min(r1, r2) - l2;
    }
}

} // namespace

void NRECT::Intersect(const NRECT& a, const NRECT& b)
{
    Clear();
    OverlapAxis(a.x, a.width, b.x, b.width, x, width);
    OverlapAxis(a.y, a.height, b.y, b.height, y, height);
    // A zero extent on either axis must not leave a stale origin behind.
    if (width == 0 || height == 0)
        Clear();
}

void NRECT::Union(const NRECT& o)
{
    UniteRects(*this, o);
}

void NRECT::Inflate(int32_t dx, int32_t dy)
{
    if (IsNull())
        return;
    x -= dx;
    y -= dy;
    width += 2 * dx;
    height += 2 * dy;
}

void NRECT::ExpandToGrid(int32_t stepX, int32_t stepY)
{
    if (IsNull())
        return;
    const int32_t oldX = x;
    const int32_t oldY = y;
    x = FloorToMultiple(x, stepX);
    y = FloorToMultiple(y, stepY);
    width = CeilToMultiple(width + (oldX - x), stepX);
    height = CeilToMultiple(height + (oldY - y), stepY);
}

void NRECT::Divide(int32_t n)
{
    x /= n;
    y /= n;
    width /= n;
    height /= n;
}

} // namespace kiln
