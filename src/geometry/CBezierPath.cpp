/*
 * Holds a path's segments and grows it one segment at a time. Each drawing call appends through
 * AddSegment, fills the new last entry of both vectors, then moves the current point to the
 * segment's end, so successive calls join up. Lookups by index check it against the segment count
 * first.
 */
#include "geometry/CBezierPath.h"

#include "util/SafeTrunc.h"

namespace kiln {

// Goes through assignment, which skips the precision, so a copy starts in normal mode.
CBezierPath::CBezierPath(const CBezierPath& other)
{
    *this = other;
}

CBezierPath& CBezierPath::operator=(const CBezierPath& other)
{
    if (this == &other) {
        return *this;
    }
    m_x = other.m_x;
    m_y = other.m_y;
    m_moveTo = other.m_moveTo;
    m_curX = other.m_curX;
    m_curY = other.m_curY;
    m_canvas = other.m_canvas;
    return *this;
}

CBezierPath::~CBezierPath() = default;

void CBezierPath::Clear()
{
    m_x.clear();
    m_y.clear();
    m_moveTo.clear();
    m_precision = 0;
}

// The pointer leads into the vector, so appending or resizing can invalidate it.
CBezier* CBezierPath::GetSegmentX(int i)
{
    return i >= 0 && i < GetSegmentCount() ? &m_x[i] : nullptr;
}

CBezier* CBezierPath::GetSegmentY(int i)
{
    return i >= 0 && i < GetSegmentCount() ? &m_y[i] : nullptr;
}

const CBezier* CBezierPath::GetSegmentX(int i) const
{
    return i >= 0 && i < GetSegmentCount() ? &m_x[i] : nullptr;
}

const CBezier* CBezierPath::GetSegmentY(int i) const
{
    return i >= 0 && i < GetSegmentCount() ? &m_y[i] : nullptr;
}

double CBezierPath::GetSegmentLength(int i, int n) const
{
    if (i < 0 || i >= GetSegmentCount()) {
        return 0.0;
    }
    return BezierArcLength(m_x[i], m_y[i], n);
}

// For t in 0 .. 1 the curve stays within the hull of its control points, so their box encloses it
// without solving for extremes.
NRECT CBezierPath::GetSegmentBounds(int i) const
{
    NRECT r;
    if (i < 0 || i >= GetSegmentCount()) {
        return r;
    }
    const CBezier& bx = m_x[i];
    const CBezier& by = m_y[i];
    const double xs[4] = { bx.p0, bx.c1, bx.c2, bx.p3 };
    const double ys[4] = { by.p0, by.c1, by.c2, by.p3 };
    for (int k = 0; k < 4; ++k) {
        int32_t px = 0;
        int32_t py = 0;
        // A point counts only when both coordinates convert; a NaN x drops its y as well.
        if (TruncPixel(xs[k], px) && TruncPixel(ys[k], py)) {
            r.AddPoint(px, py);
        }
    }
    return r;
}

bool CBezierPath::PointAt(int i, double t, double* x, double* y) const
{
    if (i < 0 || i >= GetSegmentCount()) {
        return false;
    }
    *x = m_x[i].Evaluate(t);
    *y = m_y[i].Evaluate(t);
    return true;
}

bool CBezierPath::HasSubpaths() const
{
    for (bool flag : m_moveTo) {
        if (flag) {
            return true;
        }
    }
    return false;
}

void CBezierPath::AddSegment(bool moveTo)
{
    m_x.emplace_back();
    m_y.emplace_back();
    m_moveTo.push_back(moveTo);
}

// Added entries are zero segments.
void CBezierPath::Resize(int n)
{
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    m_x.resize(count);
    m_y.resize(count);
}

// The move takes up a segment of its own, with no length: MoveTo and one LineTo make two segments.
void CBezierPath::MoveTo(double x, double y)
{
    AddSegment(true);
    m_x.back().Set(x, x, x, x);
    m_y.back().Set(y, y, y, y);
    SetCurrentPoint(x, y);
}

void CBezierPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    AddSegment(false);
    // The start is read from the current point, so that may move only afterwards.
    m_x.back().Set(m_curX, x1, x2, x3);
    m_y.back().Set(m_curY, y1, y2, y3);
    SetCurrentPoint(x3, y3);
}

// The first handle sits on the start point.
void CBezierPath::CurveToV(double x2, double y2, double x3, double y3)
{
    AddSegment(false);
    m_x.back().Set(m_curX, m_curX, x2, x3);
    m_y.back().Set(m_curY, m_curY, y2, y3);
    SetCurrentPoint(x3, y3);
}

// The second handle sits on the end point.
void CBezierPath::CurveToY(double x1, double y1, double x3, double y3)
{
    AddSegment(false);
    m_x.back().Set(m_curX, x1, x3, x3);
    m_y.back().Set(m_curY, y1, y3, y3);
    SetCurrentPoint(x3, y3);
}

// Handles on the ends make IsStraight true, but t does not run evenly along the line: from 0 to 8,
// t = 0.25 gives 1.25.
void CBezierPath::LineTo(double x, double y)
{
    AddSegment(false);
    m_x.back().Set(m_curX, m_curX, x, x);
    m_y.back().Set(m_curY, m_curY, y, y);
    SetCurrentPoint(x, y);
}

} // namespace kiln
