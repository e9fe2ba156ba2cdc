#pragma once

namespace kiln {

// The growing rule of NRECT::Union for any rectangle type with the fields
// x, y, width and height: all four 0 means "nothing yet". A layout that sums
// many outside values keeps a 64-bit rectangle under the same rule.
template <class Rect> void UniteRects(Rect& r, const Rect& o)
{
    if (o.x == 0 && o.y == 0 && o.width == 0 && o.height == 0)
        return;
    if (r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0) {
        r = o;
        return;
    }
    if (o.x < r.x) {
        r.width += r.x - o.x;
        r.x = o.x;
    }
    if (o.y < r.y) {
        r.height += r.y - o.y;
        r.y = o.y;
    }
    if (o.x + o.width > r.x + r.width)
        r.width = o.x + o.width - r.x;
    if (o.y + o.height > r.y + r.height)
        r.height = o.y + o.height - r.y;
}

} // namespace kiln
