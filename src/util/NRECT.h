#pragma once
#include <cstdint>

namespace kiln {

// Integer rectangle of pixels x <= px < x + width, y <= py < y + height.
// All four fields 0 is the "null" rectangle that Union and the growing
// operations treat as "nothing yet"; a zero-sized rectangle elsewhere is empty
// but still takes part with its origin. The clipping and dirty-rectangle code
// relies on these exact rules.
struct NRECT {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    NRECT() = default;
    NRECT(int32_t x_, int32_t y_, int32_t w, int32_t h)
        : x(x_)
        , y(y_)
        , width(w)
        , height(h)
    {
    }

    void Clear() { x = y = width = height = 0; }
    void Set(int32_t x_, int32_t y_, int32_t w, int32_t h)
    {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }

    bool IsNull() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    bool IsWhole(int32_t w, int32_t h) const { return x == 0 && y == 0 && width == w && height == h; }
    bool Contains(int32_t px, int32_t py) const { return x <= px && y <= py && px < x + width && py < y + height; }
    bool ContainsRect(const NRECT& o) const
    {
        return o.x >= x && o.y >= y && o.x + o.width <= x + width && o.y + o.height <= y + height;
    }
    bool OverlapsArea(int32_t w, int32_t h) const { return x + width > 0 && y + height > 0 && x < w && y < h; }

    // this = a & b; touching or disjoint operands give the null rectangle.
    // `this` must not be a or b.
    void Intersect(const NRECT& a, const NRECT& b);
    // Grows to the bounding rectangle of this and other; null means "nothing".
    void Union(const NRECT& other);
    void AddPoint(int32_t px, int32_t py) { Union(NRECT(px, py, 1, 1)); }
    void Inflate(int32_t dx, int32_t dy);
    // Grows outward so both edges lie on a stepX x stepY grid.
    void ExpandToGrid(int32_t stepX, int32_t stepY);
    void ExpandToGridSquare(int32_t step) { ExpandToGrid(step, step); }
    // Each field divided by n, truncating toward zero.
    void Divide(int32_t n);

    bool operator==(const NRECT&) const = default;
};

} // namespace kiln
