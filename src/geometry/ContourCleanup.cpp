#include "geometry/ContourCleanup.h"

#include "geometry/Angles.h"
#include "util/NumberText.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kiln {

namespace {

using Point = CVector2<double>;

// The contour's points as a ring of links, so that removing a point costs
// nothing however long the contour is; the survivors are written back once
// at the end. The ring keeps the contour's order, starting at `head`, the
// point that is index 0 of the current contour.
class ContourRing {
public:
    explicit ContourRing(size_t n)
        : m_prev(n)
        , m_next(n)
        , m_alive(n, 1)
        , m_count(n)
    {
        for (size_t i = 0; i < n; ++i) {
            m_prev[i] = (i + n - 1) % n;
            m_next[i] = (i + 1) % n;
        }
    }

    size_t Count() const { return m_count; }
    bool Alive(size_t i) const { return m_alive[i] != 0; }
    size_t Prev(size_t i) const { return m_prev[i]; }
    size_t Next(size_t i) const { return m_next[i]; }

    void Remove(size_t i)
    {
        m_next[m_prev[i]] = m_next[i];
        m_prev[m_next[i]] = m_prev[i];
        m_alive[i] = 0;
        --m_count;
        if (i == m_head) {
            m_head = m_next[i];
        }
    }

    void WriteBack(PointList& contour) const
    {
        PointList kept;
        kept.reserve(m_count);
        size_t i = m_head;
        for (size_t k = 0; k < m_count; ++k, i = m_next[i]) {
            kept.push_back(contour[i]);
        }
        contour.swap(kept);
    }

private:
    std::vector<size_t> m_prev;
    std::vector<size_t> m_next;
    std::vector<unsigned char> m_alive;
    size_t m_count;
    size_t m_head = 0;
};

// 0 when a and b, the points two steps either side, lie further apart
// horizontally than vertically, else 1.
int AxisBetween(const Point& a, const Point& b)
{
    return std::fabs(a.x - b.x) > std::fabs(a.y - b.y) ? 0 : 1;
}

bool IsRedundant(const Point& prev, const Point& p, const Point& next)
{
    if (prev.x == p.x && p.x == next.x) {
        return true;
    }
    if (prev.y == p.y && p.y == next.y) {
        return true;
    }
    return (prev.x + next.x) * 0.5 == p.x && (prev.y + next.y) * 0.5 == p.y;
}

bool IsWholePoint(const Point& p)
{
    // Frac of a NaN or an infinity is NaN, which is not 0: such a point is
    // never merged.
    return Frac(p.x) == 0.0 && Frac(p.y) == 0.0;
}

// Turn between two direction angles, in degrees 0..180: a small turn across
// the direction of pi is a small turn, not one of almost 360 degrees.
double TurnDegrees(double a, double b)
{
    const double turn = std::fabs(a - b) * 360.0 / (2.0 * std::numbers::pi);
    return turn > 180.0 ? 360.0 - turn : turn;
}

} // namespace

int ContourDominantAxis(const PointList& contour, int i)
{
    const size_t n = contour.size();
    if (n <= 3 || i < 0 || static_cast<size_t>(i) >= n) {
        return -1;
    }
    const size_t k = static_cast<size_t>(i);
    return AxisBetween(contour[(k + n - 2) % n], contour[(k + 2) % n]);
}

int RemoveRedundantContourPoints(PointList& contour)
{
    const size_t n = contour.size();
    if (n < 4) {
        return 0;
    }
    ContourRing ring(n);
    // Points still to look at, the lowest index on top. Removing a point
    // changes only whether its two neighbours are redundant, so only they
    // are looked at again (the one before first, as a fresh scan from the
    // start would find it first): every point is checked a bounded number of
    // times.
    std::vector<size_t> work(n);
    for (size_t k = 0; k < n; ++k) {
        work[k] = n - 1 - k;
    }
    std::vector<unsigned char> queued(n, 1);
    int removed = 0;
    while (!work.empty() && ring.Count() > 3) {
        const size_t i = work.back();
        work.pop_back();
        queued[i] = 0;
        const size_t prev = ring.Prev(i);
        const size_t next = ring.Next(i);
        if (!IsRedundant(contour[prev], contour[i], contour[next])) {
            continue;
        }
        ring.Remove(i);
        ++removed;
        for (const size_t neighbour : { next, prev }) {
            if (!queued[neighbour]) {
                queued[neighbour] = 1;
                work.push_back(neighbour);
            }
        }
    }
    if (removed > 0) {
        ring.WriteBack(contour);
    }
    return removed;
}

int MergeContourSteps(PointList& contour)
{
    const size_t n = contour.size();
    if (n < 4) {
        return 0;
    }
    ContourRing ring(n);
    int merges = 0;
    // One pass in contour order finds the same merges as rescanning from the
    // start after each one: a point is only ever merged with its successor,
    // and a point already passed over stays unmergeable, because its
    // successor either keeps its whole coordinates or gains a half one.
    for (size_t i = 0; i < n; ++i) {
        if (!ring.Alive(i)) {
            continue;
        }
        while (ring.Count() > 3) {
            Point& p = contour[i];
            const size_t j = ring.Next(i);
            const Point& q = contour[j];
            if (!IsWholePoint(p) || !IsWholePoint(q) || std::fabs(p.x - q.x) + std::fabs(p.y - q.y) != 1.0) {
                break;
            }
            const int axis = AxisBetween(contour[ring.Prev(ring.Prev(i))], contour[ring.Next(j)]);
            if (axis == 1) {
                p.x = (p.x + q.x) * 0.5;
            } else {
                p.y = (p.y + q.y) * 0.5;
            }
            ring.Remove(j);
            ++merges;
        }
    }
    if (merges > 0) {
        ring.WriteBack(contour);
    }
    return merges;
}

void SmoothContourPoints(PointList& contour, double thresholdDegrees)
{
    const size_t n = contour.size();
    if (n <= 3) {
        return;
    }
    PointList smoothed(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& p2 = contour[(i + n - 2) % n];
        const Point& p1 = contour[(i + n - 1) % n];
        const Point& p = contour[i];
        const Point& n1 = contour[(i + 1) % n];
        const Point& n2 = contour[(i + 2) % n];
        const double turn1 = TurnDegrees(PointAngle(p1, p), PointAngle(p, n1));
        const double turn2 = TurnDegrees(PointAngle(p2, p), PointAngle(p, n2));
        if (turn1 < 88.0 && turn2 < thresholdDegrees) {
            smoothed[i] = Point(0.3333 * p1.x + 0.3334 * p.x + 0.3333 * n1.x, 0.3333 * p1.y + 0.3334 * p.y + 0.3333 * n1.y);
        } else {
            smoothed[i] = p;
        }
    }
    contour.swap(smoothed);
}

} // namespace kiln
