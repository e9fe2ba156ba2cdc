#include "image/CActiveEdgeList.h"

#include <algorithm>

#include "image/CPolySides.h"

namespace kiln {

namespace {

// The nudge of CPolySides::CrossingX: a scan line never passes exactly
// through vertices on pixel centres or sub-row lines.
constexpr double kNudge = 0.00123456789;

constexpr auto kByX = [](const auto& a, const auto& b) { return a.x < b.x; };

} // namespace

void CActiveEdgeList::Reset(const CPolySides& sides, double minX, double maxX)
{
    m_edges.clear();
    m_active.clear();
    m_next = 0;
    m_minX = minX;
    m_maxX = maxX;
    m_edges.reserve(sides.sides.size());
    for (const CPolySides::TPolySide& s : sides.sides) {
        const CVector2<double>& p0 = *s.p0;
        const CVector2<double>& p1 = *s.p1;
        // Also false for a NaN end, which no scan line reaches.
        if (!(p0.y < p1.y || p1.y < p0.y))
            continue;
        // The slope and the upper end as CrossingX takes them.
        const CVector2<double>& top = p1.y >= p0.y ? p0 : p1;
        const double bottom = p1.y >= p0.y ? p1.y : p0.y;
        m_edges.push_back(TEdge { 0.0, top.y, bottom, top.x, (p1.x - p0.x) / (p1.y - p0.y), p1.y > p0.y ? 1 : -1 });
    }
    std::sort(m_edges.begin(), m_edges.end(), [](const TEdge& a, const TEdge& b) { return a.top < b.top; });
}

// Edges keep their order between scan lines but where two of them cross, so
// an insertion sort costs one step per crossing. Many crossings at once (a
// scribble) fall back to a full sort, so a line never costs more than that.
void CActiveEdgeList::SortByX(std::vector<TEdge>& edges)
{
    const size_t n = edges.size();
    size_t budget = 8 * n + 64;
    for (size_t i = 1; i < n; ++i) {
        if (!(edges[i].x < edges[i - 1].x))
            continue;
        const TEdge e = edges[i];
        size_t j = i;
        for (; j > 0 && e.x < edges[j - 1].x; --j)
            edges[j] = edges[j - 1];
        edges[j] = e;
        const size_t moved = i - j;
        if (moved >= budget) {
            std::sort(edges.begin(), edges.end(), kByX);
            return;
        }
        budget -= moved;
    }
}

bool CActiveEdgeList::Collect(double scanY, std::vector<TCrossing>& out)
{
    const double c = scanY + kNudge;
    const double minX = m_minX, maxX = m_maxX;
    const auto place = [c, minX, maxX](TEdge& e) {
        const double x = e.slope * (c - e.top) + e.topX;
        e.x = x >= minX ? (x > maxX ? maxX : x) : minX;
    };
    // Edges the line has passed leave; the rest move to their new x. Most
    // lines keep the order, and then the crossings are written on the way.
    // An edge moves down the list only once one before it has left, so
    // until then only its x is written back.
    const size_t count = m_active.size();
    out.resize(count);
    TEdge* active = m_active.data();
    TCrossing* crossing = out.data();
    size_t kept = 0;
    bool sorted = true;
    double last = minX;
    for (size_t i = 0; i < count; ++i) {
        if (active[i].bottom < c)
            continue;
        if (kept != i)
            active[kept] = active[i];
        TEdge& e = active[kept];
        place(e);
        sorted &= !(e.x < last);
        last = e.x;
        crossing[kept] = TCrossing { e.x, e.winding };
        ++kept;
    }
    m_active.resize(kept);
    if (!sorted)
        SortByX(m_active);
    // Edges the line reaches join, sorted among themselves and merged in.
    m_entering.clear();
    for (; m_next < m_edges.size() && m_edges[m_next].top <= c; ++m_next) {
        TEdge e = m_edges[m_next];
        if (e.bottom < c)
            continue;
        place(e);
        m_entering.push_back(e);
    }
    if (!m_entering.empty()) {
        std::sort(m_entering.begin(), m_entering.end(), kByX);
        m_merged.resize(m_active.size() + m_entering.size());
        std::merge(m_active.begin(), m_active.end(), m_entering.begin(), m_entering.end(), m_merged.begin(), kByX);
        m_active.swap(m_merged);
        sorted = false;
    }
    const size_t n = m_active.size();
    out.resize(n);
    if (!sorted) {
        for (size_t i = 0; i < n; ++i)
            out[i] = TCrossing { m_active[i].x, m_active[i].winding };
    }
    // An odd list stays filled: callers tell it from an empty one.
    return n != 0 && (n & 1) == 0;
}

} // namespace kiln
