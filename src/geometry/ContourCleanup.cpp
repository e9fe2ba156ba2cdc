#include "geometry/ContourCleanup.h"

#include "geometry/Angles.h"
#include "util/NumberText.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace kiln {

namespace {

using Point = CVector2<double>;

// The contour's points as a ring of links, so that removing a point costs
// nothing however long the contour is; the survivors are written back once
// at the end. The ring keeps the contour's order, starting at `head`, the
// point that is index 0 of the current contour. 32-bit links keep the ring
// small: a contour of billions of points would not fit in memory anyway.
class ContourRing {
public:
    explicit ContourRing(size_t n)
        : m_prev(n)
        , m_next(n)
        , m_alive(n, 1)
        , m_count(static_cast<uint32_t>(n))
    {
        const uint32_t last = m_count - 1;
        for (uint32_t i = 0; i < m_count; ++i) {
            m_prev[i] = i == 0 ? last : i - 1;
            m_next[i] = i == last ? 0 : i + 1;
        }
    }

    uint32_t Count() const { return m_count; }
    bool Alive(uint32_t i) const { return m_alive[i] != 0; }
    uint32_t Prev(uint32_t i) const { return m_prev[i]; }
    uint32_t Next(uint32_t i) const { return m_next[i]; }

    void Remove(uint32_t i)
    {
        m_next[m_prev[i]] = m_next[i];
        m_prev[m_next[i]] = m_prev[i];
        m_alive[i] = 0;
        --m_count;
        if (i == m_head) {
            m_head = m_next[i];
        }
    }

    // Removal never reorders, so the ring is the survivors in index order
    // read cyclically from the head.
    void WriteBack(PointList& contour) const
    {
        PointList kept;
        kept.reserve(m_count);
        const size_t n = contour.size();
        for (size_t k = 0, i = m_head; k < n; ++k, i = i + 1 == n ? 0 : i + 1) {
            if (m_alive[i]) {
                kept.push_back(contour[i]);
            }
        }
        contour.swap(kept);
    }

private:
    std::vector<uint32_t> m_prev;
    std::vector<uint32_t> m_next;
    std::vector<unsigned char> m_alive;
    uint32_t m_count;
    uint32_t m_head = 0;
};

// Contours this long are far beyond memory; the passes leave them alone
// rather than overflow the ring's links or their int counts.
bool FitsRing(size_t n)
{
    return n <= static_cast<size_t>(INT32_MAX);
}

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
    if (n < 4 || !FitsRing(n)) {
        return 0;
    }
    ContourRing ring(n);
    // One scan in index order, as a fresh scan from the start would go.
    // Removing a point changes only whether its two neighbours are
    // redundant; a neighbour the scan has already passed (the one before,
    // or the first point when the last goes) is looked at again before the
    // scan moves on. Each removal adds at most two such looks.
    std::vector<uint32_t> again;
    int removed = 0;
    uint32_t cursor = 0;
    while (ring.Count() > 3) {
        uint32_t i = 0;
        if (!again.empty()) {
            i = again.back();
            again.pop_back();
            if (!ring.Alive(i)) {
                continue;
            }
        } else if (cursor < n) {
            i = cursor++;
        } else {
            break;
        }
        const uint32_t prev = ring.Prev(i);
        const uint32_t next = ring.Next(i);
        if (!IsRedundant(contour[prev], contour[i], contour[next])) {
            continue;
        }
        ring.Remove(i);
        ++removed;
        // The lower index goes on top: it is the one a fresh scan meets first.
        const uint32_t low = prev < next ? prev : next;
        const uint32_t high = prev < next ? next : prev;
        if (high < cursor) {
            again.push_back(high);
        }
        if (low < cursor) {
            again.push_back(low);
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
    if (n < 4 || !FitsRing(n)) {
        return 0;
    }
    ContourRing ring(n);
    int merges = 0;
    // One pass in contour order finds the same merges as rescanning from the
    // start after each one: a point is only ever merged with its successor,
    // and a point already passed over stays unmergeable, because its
    // successor either keeps its whole coordinates or gains a half one.
    for (uint32_t i = 0; i < n; ++i) {
        if (!ring.Alive(i)) {
            continue;
        }
        while (ring.Count() > 3) {
            Point& p = contour[i];
            const uint32_t j = ring.Next(i);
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
    // Each direction angle serves two points (the one after it looks back
    // along the same pair), so it is worked out once: step1[i] from point
    // i + 1 to point i, step2[i] from point i + 2 to point i.
    std::vector<double> step1(n);
    std::vector<double> step2(n);
    for (size_t i = 0; i < n; ++i) {
        step1[i] = PointAngle(contour[i], contour[(i + 1) % n]);
        step2[i] = PointAngle(contour[i], contour[(i + 2) % n]);
    }
    PointList smoothed(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t before1 = (i + n - 1) % n;
        const size_t before2 = (i + n - 2) % n;
        const double turn1 = TurnDegrees(step1[before1], step1[i]);
        const double turn2 = TurnDegrees(step2[before2], step2[i]);
        const Point& p = contour[i];
        if (turn1 < 88.0 && turn2 < thresholdDegrees) {
            const Point& a = contour[before1];
            const Point& b = contour[(i + 1) % n];
            smoothed[i] = Point(0.3333 * a.x + 0.3334 * p.x + 0.3333 * b.x, 0.3333 * a.y + 0.3334 * p.y + 0.3333 * b.y);
        } else {
            smoothed[i] = p;
        }
    }
    contour.swap(smoothed);
}

} // namespace kiln
