/*
 * Finds where contour edges cross scan lines: edges are added, then prepared, and can be copied by
 * band into a smaller table before crossings are asked for.
 */
#include "image/CPolySides.h"

namespace kiln {

bool CPolySides::AddSide(const CVector2<double>* p0, const CVector2<double>* p1)
{
    sides.push_back(TPolySide { p0, p1, 0.0, false });
    return true;
}

void CPolySides::Prepare()
{
    for (TPolySide& s : sides) {
        const double dx = s.p1->x - s.p0->x;
        const double dy = s.p1->y - s.p0->y;
        s.slope = dy != 0.0 ? dx / dy : 0.0;
        s.down = s.p1->y > s.p0->y;
    }
}

void CPolySides::CollectBand(CPolySides& dest, double y, double h) const
{
    const double bottom = y + h;
    // Copies carry slope and direction along, so preparing first spares dest its own Prepare.
    for (const TPolySide& s : sides) {
        const double y0 = s.p0->y;
        const double y1 = s.p1->y;
        if ((y <= y0 && bottom >= y1) || (y <= y1 && bottom >= y0))
            dest.sides.push_back(s);
    }
}

bool CPolySides::CrossingX(int32_t index, double y, double& x) const
{
    if (index < 0 || index >= GetCount())
        return false;
    const TPolySide& s = sides[static_cast<size_t>(index)];
    const CVector2<double>& p0 = *s.p0;
    const CVector2<double>& p1 = *s.p1;
    if (p0.y == p1.y)
        return false;
    const double c = y + 0.00123456789;
    if (!((c >= p1.y && c <= p0.y) || (c >= p0.y && c <= p1.y)))
        return false;
    const CVector2<double>& q = p1.y >= p0.y ? p0 : p1;
    x = s.slope * (c - q.y) + q.x;
    return true;
}

} // namespace kiln
