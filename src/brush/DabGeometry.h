#pragma once
// The box, coverage classes, soft profile and selection rows that the dab
// kernels share. Included only by the kernels' sources.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/CBltTable.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageClip.h"
#include "image/NoiseImage.h"
#include "image/SoftDabProfile.h"
#include "image/TDabParam1.h"
#include "image/TDabParam32.h"
#include "util/NRECT.h"
#include "util/SafeTrunc.h"

namespace kiln::dab_detail {

constexpr double kMaxDabRadius = 500.0;

enum class TCover : uint8_t { Skip, Full, Partial };

// A soft dab's strengths by the column and row distances (ax, ay) of a
// pixel from its truncated centre: profile[d >> 14] for the distance table's
// d up to the profile's reach, 0 beyond. They depend on the profile alone,
// so the dabs of one size share them: a stroke at an even pressure looks
// each distance up once, not once a pixel of every dab. Rows are made when
// a dab first needs them. One table, kept from dab to dab (main thread
// only, like every brush).
class TSoftStrengths {
public:
    // The table of this profile and reach, made anew when either differs
    // from the last.
    static const TSoftStrengths& For(const int32_t* profile, int64_t softLimit)
    {
        static TSoftStrengths table;
        table.Use(profile, softLimit);
        return table;
    }

    // Distances 0 .. Width() - 1 can be non-zero; every row from Width()
    // down is 0 too, the distance table growing along rows and columns
    // alike.
    int32_t Width() const { return m_width; }

    // The largest column distance within reach on row ay (below Width()).
    int32_t Reach(int64_t ay) const { return m_reach[static_cast<size_t>(ay)]; }

    // Row ay (below Width()) at its centre: [ax] and [-ax] hold column
    // distance ax, so a dab's row is one plain copy.
    const uint16_t* Row(int64_t ay) const
    {
        const int64_t side = 2 * int64_t { m_width } - 1;
        uint16_t* centre = m_values.data() + ay * side + (m_width - 1);
        if (!m_made[static_cast<size_t>(ay)]) {
            const int32_t* d = GetBltTable().distance.get() + ay * CBltTable::kDistanceSide;
            for (int32_t ax = 0; ax < m_width; ++ax)
                centre[ax] = static_cast<uint16_t>(d[ax] > m_limit ? 0 : m_profile[static_cast<size_t>(d[ax] >> 14)]);
            for (int32_t ax = 1; ax < m_width; ++ax)
                centre[-ax] = centre[ax];
            m_made[static_cast<size_t>(ay)] = 1;
        }
        return centre;
    }

private:
    void Use(const int32_t* profile, int64_t softLimit)
    {
        // The profile entries a distance within reach can index.
        const size_t used = static_cast<size_t>(softLimit >> 14) + 1;
        if (softLimit == m_limit && m_profile.size() == used
            && std::memcmp(profile, m_profile.data(), used * sizeof(int32_t)) == 0)
            return;
        m_limit = softLimit;
        m_profile.assign(profile, profile + used);
        const int32_t* first = GetBltTable().distance.get();
        m_width = 0;
        while (m_width < CBltTable::kDistanceSide && first[m_width] <= softLimit)
            ++m_width;
        m_values.resize(static_cast<size_t>(m_width) * static_cast<size_t>(std::max(2 * m_width - 1, 0)));
        // The reach shrinks from row to row: each is found by stepping in
        // from the last, so the distance table is read once here rather
        // than searched on every row of every dab.
        m_reach.resize(static_cast<size_t>(m_width));
        int32_t reach = m_width - 1;
        for (int32_t ay = 0; ay < m_width; ++ay) {
            const int32_t* d = first + ay * CBltTable::kDistanceSide;
            while (d[reach] > softLimit)
                --reach;
            m_reach[static_cast<size_t>(ay)] = reach;
        }
        m_made.assign(static_cast<size_t>(m_width), 0);
    }

    int64_t m_limit = -1;
    int32_t m_width = 0;
    std::vector<int32_t> m_profile;
    std::vector<int32_t> m_reach;
    mutable std::vector<uint16_t> m_values;
    mutable std::vector<uint8_t> m_made;
};

// Whether (cx, cy, r) is a dab the kernels draw at all. Scripts pass any
// number: NaN, infinities and centres far beyond the pixel range would make
// the box's integer conversions undefined, so they count as a miss.
inline bool DabArgsValid(double cx, double cy, double r)
{
    return r > 0.0 && r <= kMaxDabRadius && std::fabs(cx) <= kMaxPixelCoord && std::fabs(cy) <= kMaxPixelCoord;
}

// RootBelow (the largest m with m^2 < k, for k >= 1) for a dab's squares,
// inline: they stay below 2^31 (n r is at most 64 x 500), where the double
// root of k - 1 lies much nearer its value than the gap below the next
// integer, so its truncation is the root; the two steps are a guard.
inline int64_t DabRootBelow(int64_t k)
{
    int64_t m = static_cast<int64_t>(std::sqrt(static_cast<double>(k - 1)));
    m -= m * m >= k;
    m += (m + 1) * (m + 1) < k;
    return m;
}

// The integer set-up of one dab: the clipped box and the fixed-point values
// of the corner test (1/32 pixel) and of the supersampling (1/n pixel).
struct TDabGeometry {
    NRECT box;
    bool small = false;
    int64_t r32sq = 0, c32x = 0, c32y = 0, innerSq = 0;
    int64_t n = 5, rn = 0, cnx = 0, cny = 0;
    // count x 255 / n^2 as (count x 255 x nScale) >> 40: count x 255 is
    // below 2^20 and the scale's rounding adds under 2^-20, less than the
    // 1 / n^2 that separates a quotient from the next integer.
    uint64_t nScale = 0;
    int32_t tcx = 0, tcy = 0; // the truncated centre, for the soft distance
    int64_t softLimit = 0; // the soft profile's farthest distance, 1/65536 pixel
    const int32_t* distance = nullptr; // the distance table, looked up once per dab
    // The soft strengths of the dab's profile, when the kernel takes them
    // from the shared table (TSoftStrengths) rather than the distances.
    const TSoftStrengths* strengths = nullptr;
    // The box before clipping starts at (ux, uy). A small dab's table holds
    // the coverage of its pixel (ux + i, uy + j) at [j * kSmallSide + i],
    // found when a row first asks for a coverage (TRowChords).
    static constexpr int32_t kSmallSide = 8;
    int32_t ux = 0, uy = 0;
    mutable const uint8_t* table = nullptr;
    // The half chords of the box's sample rows, found when a row first asks
    // for one (TRowChords).
    mutable const int32_t* halves = nullptr;
    mutable int64_t reachD = INT64_MIN, reachM = -1;

    bool Make(int32_t width, int32_t height, double cx, double cy, double r, int32_t supersample)
    {
        if (!DabArgsValid(cx, cy, r))
            return false;
        const int32_t side = static_cast<int32_t>(2.0 * r + 2.0);
        box.Set(static_cast<int32_t>(cx - r), static_cast<int32_t>(cy - r), side, side);
        if (!ClipRectToImage(width, height, box))
            return false;
        small = r <= 3.0;
        const int64_t r32 = static_cast<int64_t>(32.0 * r);
        r32sq = r32 * r32;
        c32x = static_cast<int64_t>(32.0 * cx);
        c32y = static_cast<int64_t>(32.0 * cy);
        const int64_t inner = r > 2.0 ? static_cast<int64_t>(32.0 * (r - 2.0)) : 0;
        innerSq = inner * inner;
        n = std::clamp<int32_t>(supersample, 1, kMaxDabSupersample);
        rn = static_cast<int64_t>(n * r);
        cnx = static_cast<int64_t>(n * cx);
        cny = static_cast<int64_t>(n * cy);
        nScale = ((uint64_t { 1 } << 40) + static_cast<uint64_t>(n * n) - 1) / static_cast<uint64_t>(n * n);
        tcx = static_cast<int32_t>(cx);
        tcy = static_cast<int32_t>(cy);
        softLimit = static_cast<int64_t>(256.0 * (r + 1.0)) * 256;
        distance = GetBltTable().distance.get();
        strengths = nullptr;
        table = nullptr;
        halves = nullptr;
        reachD = INT64_MIN;
        ux = static_cast<int32_t>(cx - r);
        uy = static_cast<int32_t>(cy - r);
        return true;
    }

    // Every pixel of a small dab is an edge pixel, and its sampled coverage
    // depends only on the grid, the radius and where the box's corner falls
    // among the samples (n ux - cnx, n uy - cny). A stroke's dabs of one
    // size land on few such phases, so the coverages of the last box of each
    // phase are kept (main thread only, like every brush) and looked up.
    const uint8_t* SmallTable() const
    {
        struct TEntry {
            int64_t n = 0, rn = -1, px = 0, py = 0;
            uint8_t cover[kSmallSide * kSmallSide];
        };
        static TEntry cache[16];
        const int64_t px = n * ux - cnx, py = n * uy - cny;
        TEntry& e = cache[(px & 3) | ((py & 3) << 2)];
        if (e.n != n || e.rn != rn || e.px != px || e.py != py) {
            for (int32_t j = 0; j < kSmallSide; ++j)
                for (int32_t i = 0; i < kSmallSide; ++i)
                    e.cover[j * kSmallSide + i] = static_cast<uint8_t>(Coverage(ux + i, uy + j));
            e.n = n;
            e.rn = rn;
            e.px = px;
            e.py = py;
        }
        return e.cover;
    }

    // For each sample row of the box, top down (n to a pixel row), the
    // largest m with m^2 < rn^2 - sy^2, or -1 when the row misses the disc:
    // the row's samples inside are those of columns -m..m about the centre.
    // From one sample row to the next m moves by a few steps, so after the
    // first root each is found by stepping. Kept from dab to dab (main
    // thread only, like every brush).
    const int32_t* Halves() const
    {
        if (halves)
            return halves;
        static std::vector<int32_t> buffer;
        const size_t rows = static_cast<size_t>(n * box.height);
        if (buffer.size() < rows)
            buffer.resize(rows);
        const int64_t rn2 = rn * rn;
        int64_t h = -1;
        int64_t sy = n * box.y - cny;
        for (size_t i = 0; i < rows; ++i, ++sy) {
            const int64_t room = rn2 - sy * sy;
            if (room <= 0) {
                h = -1;
            } else if (h < 0) {
                h = DabRootBelow(room);
            } else {
                while (h > 0 && h * h >= room)
                    --h;
                while ((h + 1) * (h + 1) < room)
                    ++h;
            }
            buffer[i] = static_cast<int32_t>(h);
        }
        halves = buffer.data();
        return halves;
    }

    // The reach m of a row of corners d = 32y - c32y from the centre: the
    // corners |dx| <= m lie in the disc; -1 when none does. The bottom
    // corners of a row are the top ones of the next, so the last reach
    // found is kept.
    int64_t CornerReach(int64_t d) const
    {
        if (d != reachD) {
            const int64_t room = r32sq - d * d;
            reachD = d;
            reachM = room > 0 ? DabRootBelow(room) : -1;
        }
        return reachM;
    }

    // A small dab's coverages of row y from column x on.
    const uint8_t* SmallRow(int32_t x, int32_t y) const
    {
        if (!table)
            table = SmallTable();
        return table + (y - uy) * kSmallSide + (x - ux);
    }

    // The hard-edge class of pixel x on a row whose dy = 32y - c32y.
    TCover Cover(int32_t x, int64_t dy) const
    {
        if (small)
            return TCover::Partial;
        const int64_t dx = 32 * int64_t { x } - c32x;
        const int64_t dy2 = dy * dy;
        if (dx * dx + dy2 < innerSq)
            return TCover::Full;
        const int64_t dx1 = dx + 32;
        const int64_t dy12 = (dy + 32) * (dy + 32);
        const int corners = (dx * dx + dy2 < r32sq) + (dx1 * dx1 + dy2 < r32sq) + (dx * dx + dy12 < r32sq)
            + (dx1 * dx1 + dy12 < r32sq);
        if (corners == 0)
            return TCover::Skip;
        return corners == 4 ? TCover::Full : TCover::Partial;
    }

    // count x 255 / n^2 of the pixel's n x n samples inside the disc. The
    // grids the brushes use are small, so every sample is tested directly.
    int32_t Coverage(int32_t x, int32_t y) const
    {
        const int64_t rn2 = rn * rn;
        const int64_t sx0 = n * x - cnx;
        const int64_t sy0 = n * y - cny;
        int32_t decided;
        if (Decided(sx0, sy0, decided))
            return decided;
        int64_t count = 0;
        for (int64_t j = 0; j < n; ++j) {
            const int64_t sy = n * y + j - cny;
            const int64_t room = rn2 - sy * sy;
            if (room <= 0)
                continue;
            for (int64_t i = 0; i < n; ++i)
                count += (sx0 + i) * (sx0 + i) < room;
        }
        return Scaled(count);
    }

    // The disc is convex: when the sample of the pixel (first sample sx0,
    // sy0) nearest its centre lies outside, every sample does (coverage 0);
    // when the four extreme samples lie inside, every sample does (255).
    bool Decided(int64_t sx0, int64_t sy0, int32_t& coverage) const
    {
        const int64_t rn2 = rn * rn;
        const int64_t nx = std::clamp<int64_t>(0, sx0, sx0 + n - 1);
        const int64_t ny = std::clamp<int64_t>(0, sy0, sy0 + n - 1);
        if (nx * nx + ny * ny >= rn2) {
            coverage = 0;
            return true;
        }
        const int64_t fx = std::max(sx0 * sx0, (sx0 + n - 1) * (sx0 + n - 1));
        const int64_t fy = std::max(sy0 * sy0, (sy0 + n - 1) * (sy0 + n - 1));
        coverage = 255;
        return fx + fy < rn2;
    }

    // count x 255 / n^2 of a count of samples inside.
    int32_t Scaled(int64_t count) const
    {
        return static_cast<int32_t>((static_cast<uint64_t>(count) * 255 * nScale) >> 40);
    }

    // profile[SoftDistance >> 14] of the columns x0..x1 - 1 of row y into
    // a[0..x1 - x0), 0 beyond the profile's reach: the strengths of a soft
    // dab that is not small, before selection and stipple.
    void SoftRow(const int32_t* profile, int32_t x0, int32_t x1, int32_t y, uint16_t* a) const
    {
        const int64_t ay = std::abs(int64_t { y } - tcy);
        if (strengths) {
            StrengthsRow(ay, x0, x1, a);
            return;
        }
        if (ay >= CBltTable::kDistanceSide) {
            std::fill(a, a + (x1 - x0), uint16_t { 0 });
            return;
        }
        const int32_t* row = distance + ay * CBltTable::kDistanceSide;
        const auto strengths = [&](int32_t from, int32_t to) {
            for (int32_t x = from; x < to; ++x) {
                const int64_t ax = std::abs(int64_t { x } - tcx);
                const int64_t d = ax < CBltTable::kDistanceSide ? row[ax] : softLimit + 1;
                a[x - x0] = static_cast<uint16_t>(d > softLimit ? 0 : profile[d >> 14]);
            }
        };
        // The row is the same on both sides of the centre column: the two
        // lookups a pixel are made from the centre on, and a column left of
        // it takes its mirror's strength where the span holds the mirror.
        const int32_t right = std::clamp(tcx, x0, x1);
        const int32_t far = static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t { tcx } - x1 + 1, x0, right));
        strengths(right, x1);
        strengths(x0, far);
        for (int32_t x = far; x < right; ++x)
            a[x - x0] = a[2 * int64_t { tcx } - x - x0];
    }

    // SoftRow's strengths for the row ay from the centre, copied from the
    // shared table's row; 0 beyond the table's width.
    void StrengthsRow(int64_t ay, int32_t x0, int32_t x1, uint16_t* a) const
    {
        const int64_t w = strengths->Width();
        if (ay >= w) {
            std::fill(a, a + (x1 - x0), uint16_t { 0 });
            return;
        }
        const uint16_t* q = strengths->Row(ay);
        // The columns within the table's width, x - tcx from 1 - w to w - 1.
        const int64_t from = std::clamp<int64_t>(int64_t { tcx } - w + 1, x0, x1);
        const int64_t to = std::clamp<int64_t>(int64_t { tcx } + w, from, x1);
        std::fill(a, a + (from - x0), uint16_t { 0 });
        std::copy(q + (from - tcx), q + (to - tcx), a + (from - x0));
        std::fill(a + (to - x0), a + (x1 - x0), uint16_t { 0 });
    }

    // Narrows [x0, x1) to the columns of row y whose soft distance lies
    // within the profile's reach (the shared table's, which the dab must
    // have), outside which SoftRow gives 0; false when none does.
    bool SoftColumns(int32_t y, int32_t& x0, int32_t& x1) const
    {
        const int64_t ay = std::abs(int64_t { y } - tcy);
        if (ay >= strengths->Width())
            return false;
        const int64_t in = strengths->Reach(ay);
        x0 = static_cast<int32_t>(std::max<int64_t>(x0, tcx - in));
        x1 = static_cast<int32_t>(std::min<int64_t>(x1, tcx + in + 1));
        return x0 < x1;
    }

    // The soft distance of pixel (x, y) in 1/65536 pixel from the distance
    // table, or -1 beyond the profile's reach.
    int64_t SoftDistance(int32_t x, int32_t y) const
    {
        const int64_t ax = std::abs(int64_t { x } - tcx);
        const int64_t ay = std::abs(int64_t { y } - tcy);
        if (ax >= CBltTable::kDistanceSide || ay >= CBltTable::kDistanceSide)
            return -1;
        const int64_t d = distance[ay * CBltTable::kDistanceSide + ax];
        return d > softLimit ? -1 : d;
    }
};

// TDabGeometry::Coverage for the pixels of one row. A small dab looks its
// coverages up in its table; a larger one counts a pixel's samples as the
// sum of the n overlaps of its columns with each sample row's chord through
// the disc (TDabGeometry::Halves): the count of testing every sample.
class TRowChords {
public:
    TRowChords(const TDabGeometry& g, int32_t y)
        : m_g(g)
        , m_y(y)
    {
        if (g.small) {
            m_table = g.SmallRow(g.ux, y);
            m_ux = g.ux;
        }
    }

    int32_t Coverage(int32_t x) const
    {
        if (m_table)
            return m_table[x - m_ux];
        if (!m_half)
            m_half = m_g.Halves() + int64_t { m_y - m_g.box.y } * m_g.n;
        const int64_t sx0 = m_g.n * x - m_g.cnx;
        // The brushes' grid of 4 is counted here, inline in the edge loops
        // of every dab; the others out of line.
        if (m_g.n == 4)
            return m_g.Scaled(Overlaps<4>(static_cast<int32_t>(sx0)));
        return OtherGrid(sx0);
    }

private:
    [[gnu::noinline]] int32_t OtherGrid(int64_t sx0) const
    {
        if (m_g.n == 5)
            return m_g.Scaled(Overlaps<5>(static_cast<int32_t>(sx0)));
        const int64_t last = sx0 + m_g.n - 1;
        int64_t count = 0;
        for (int64_t j = 0; j < m_g.n; ++j)
            count += std::max<int64_t>(0, std::min<int64_t>(last, m_half[j]) - std::max<int64_t>(sx0, -m_half[j]) + 1);
        return m_g.Scaled(count);
    }

    // The overlaps for the common grids, in a loop of a fixed count. The
    // sample columns of a box pixel lie within n (r + 2) of the centre, so
    // 32 bits hold them.
    template <int32_t N> int32_t Overlaps(int32_t sx0) const
    {
        const int32_t last = sx0 + N - 1;
        int32_t count = 0;
        for (int32_t j = 0; j < N; ++j)
            count += std::max<int32_t>(0, std::min<int32_t>(last, m_half[j]) - std::max<int32_t>(sx0, -m_half[j]) + 1);
        return count;
    }

    const TDabGeometry& m_g;
    int32_t m_y;
    // A small dab's table row, indexed by the column.
    const uint8_t* m_table = nullptr;
    int32_t m_ux = 0;
    // The row's n half chords, found when the first pixel needs them.
    mutable const int32_t* m_half = nullptr;
};

// Calls edge(x) for every pixel of columns x0..x1 - 1 of a hard dab's row
// (dy = 32y - c32y) that the dab touches without covering it, and full(a, b)
// once for the columns a..b - 1 it covers fully, if any. A pixel is full
// when its four corners lie in the disc (the inner-circle test only answers
// some of those sooner) and touched when one does. On one edge of the row
// the corners inside are the columns X with |32X - c32x| <= m, m the reach
// of the edge; the reaches of the row's two edges are nested, so the
// touched pixels are those with a corner within the farther reach and the
// full ones those with both within the nearer: one root a reach, no test a
// pixel. Every pixel of a small dab is an edge pixel.
template <class Edge, class Full>
inline void ForEachHardPixel(const TDabGeometry& g, int32_t x0, int32_t x1, int64_t dy, Edge edge, Full full)
{
    if (g.small) {
        for (int32_t x = x0; x < x1; ++x)
            edge(x);
        return;
    }
    const int64_t top = g.CornerReach(dy), bottom = g.CornerReach(dy + 32);
    // The corner columns within reach m: from ceil((c32x - m) / 32) to
    // floor((c32x + m) / 32), shifts rounding down for negative values too.
    const auto first = [&](int64_t m) { return -((m - g.c32x) >> 5); };
    const auto last = [&](int64_t m) { return (g.c32x + m) >> 5; };
    const int64_t outer = std::max(top, bottom), inner = std::min(top, bottom);
    if (outer < 0 || first(outer) > last(outer))
        return;
    const int32_t from = static_cast<int32_t>(std::max<int64_t>(x0, first(outer) - 1));
    const int32_t to = static_cast<int32_t>(std::min<int64_t>(x1, last(outer) + 1));
    int32_t a = to, b = to;
    if (inner >= 0) {
        a = static_cast<int32_t>(std::clamp<int64_t>(first(inner), from, to));
        b = static_cast<int32_t>(std::clamp<int64_t>(last(inner), from, to));
    }
    if (b <= a)
        a = b = to;
    for (int32_t x = from; x < a; ++x)
        edge(x);
    if (a < b)
        full(a, b);
    for (int32_t x = b; x < to; ++x)
        edge(x);
}

// The soft profile of the last soft dab: a stroke stamps many dabs of one
// radius and strength, so the table is rebuilt only when they change. Main
// thread only, like every brush.
inline const std::vector<int32_t>& SoftProfileFor(double r, int alpha, double softness)
{
    static std::vector<int32_t> profile;
    static double lastR = -1.0, lastSoftness = -1.0;
    static int lastAlpha = -1;
    if (r != lastR || alpha != lastAlpha || !(softness == lastSoftness)) {
        FillSoftDabProfile(profile, r, alpha, softness);
        lastR = r;
        lastAlpha = alpha;
        lastSoftness = softness;
    }
    return profile;
}

// The value of image at a position worked out in 64 bits (a pixel plus an
// offset): 0 outside, as in an absent tile.
template <class Tile> inline auto PixelAt64(const Tile& image, int64_t x, int64_t y)
{
    const bool inside = x >= 0 && y >= 0 && x < image.Width() && y < image.Height();
    return inside ? image.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y))
                  : decltype(image.GetPixel(0, 0)) {};
}

// Selection values for one box row, indexed by the target x, or a miss.
class TSelectionRow {
public:
    TSelectionRow(const CImageTile8* selection, int32_t offsetX, int32_t offsetY)
        : m_sel(selection)
        , m_ox(offsetX)
        , m_oy(offsetY)
    {
    }

    bool active() const { return m_sel != nullptr; }

    // Reads the row at target row y for target columns x0 .. x0 + w - 1.
    // False when the row lies outside the selection or holds no tile: then
    // every value would be 0 and the kernels skip the whole row.
    bool Load(int32_t x0, int32_t y, int32_t w)
    {
        const int64_t sy = int64_t { y } + m_oy;
        if (sy < 0 || sy >= m_sel->Height())
            return false;
        const int64_t sx = int64_t { x0 } + m_ox;
        if (sx >= m_sel->Width() || sx + w <= 0)
            return false;
        const int32_t from = static_cast<int32_t>(std::max<int64_t>(sx, 0));
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(sx + w, m_sel->Width()));
        m_x0 = x0;
        // A row inside one tile of the selection is read where it lies.
        constexpr int32_t side = CImageTile8::kTileSide;
        const int32_t ty = static_cast<int32_t>(sy / side), row = static_cast<int32_t>(sy % side);
        if (to - from == w && from / side == (to - 1) / side) {
            const CImage8* tile = m_sel->FindTile(from / side, ty);
            m_row = tile ? tile->PixelPtr(from % side, row) : nullptr;
            return m_row != nullptr;
        }
        // Others are gathered from their tiles, absent ones as zeros.
        if (m_values.size() < static_cast<size_t>(w))
            m_values.resize(static_cast<size_t>(w));
        uint8_t* values = m_values.data();
        m_row = values;
        // Only a row reaching past the selection has columns to clear.
        if (to - from < w)
            std::memset(values, 0, static_cast<size_t>(w));
        bool any = false;
        for (int32_t x = from; x < to;) {
            const int32_t end = std::min(to, (x / side + 1) * side);
            uint8_t* out = values + (x - sx);
            if (const CImage8* tile = m_sel->FindTile(x / side, ty)) {
                std::memcpy(out, tile->PixelPtr(x % side, row), static_cast<size_t>(end - x));
                any = true;
            } else {
                std::memset(out, 0, static_cast<size_t>(end - x));
            }
            x = end;
        }
        return any;
    }

    // The value at target column x of the loaded row.
    uint8_t At(int32_t x) const { return m_row[x - m_x0]; }
    // The loaded row from target column x on.
    const uint8_t* ValuesFrom(int32_t x) const { return m_row + (x - m_x0); }

private:
    const CImageTile8* m_sel;
    int32_t m_ox, m_oy;
    int32_t m_x0 = 0;
    const uint8_t* m_row = nullptr;
    // One buffer for every dab: the brushes run on the main thread only.
    std::vector<uint8_t>& m_values = Buffer();

    static std::vector<uint8_t>& Buffer()
    {
        static std::vector<uint8_t> values;
        return values;
    }
};

// Runs fn(span, y, dy) for each row of the dab's box whose selection row
// is not empty (sel loaded for it), span[i] being column box.x + i of row
// y; dy = 32y - c32y. A row inside one existing tile is worked on where it
// lies; the others go through the row buffer, which reads and writes only
// the box's span.
template <class Tile, class Fn> void ForEachDabSpan(Tile& target, const TDabGeometry& g, TSelectionRow& sel, Fn fn)
{
    auto* row = target.RowBuffer();
    const int32_t x0 = g.box.x, w = g.box.width;
    constexpr int32_t side = Tile::kTileSide;
    const int32_t column = x0 / side;
    const bool oneColumn = column == (x0 + w - 1) / side;
    for (int32_t y = g.box.y; y < g.box.y + g.box.height; ++y) {
        if (sel.active() && !sel.Load(x0, y, w))
            continue;
        const int64_t dy = 32 * int64_t { y } - g.c32y;
        if (oneColumn && target.FindTile(column, y / side)) {
            fn(target.GetTile(column, y / side)->PixelPtr(x0 % side, y % side), y, dy);
            continue;
        }
        target.ReadSpan(row, x0, y, w);
        fn(row + x0, y, dy);
        target.WriteSpan(row, x0, y, w);
    }
}

// Runs fn(row buffer, y, dy) for each row of the dab's box whose selection
// row is not empty (sel loaded for it), reading and writing only the box's
// span of the target row; dy = 32y - c32y.
template <class Tile, class Fn> void ForEachDabRow(Tile& target, const TDabGeometry& g, TSelectionRow& sel, Fn fn)
{
    auto* row = target.RowBuffer();
    const int32_t x0 = g.box.x, w = g.box.width;
    for (int32_t y = g.box.y; y < g.box.y + g.box.height; ++y) {
        if (sel.active() && !sel.Load(x0, y, w))
            continue;
        target.ReadSpan(row, x0, y, w);
        fn(row, y, 32 * int64_t { y } - g.c32y);
        target.WriteSpan(row, x0, y, w);
    }
}

// The coverage class of pixel (x, y) and its strength before selection and
// coverage: the soft profile's value, or alpha. False for a pixel the dab
// leaves alone.
template <bool Soft>
inline bool DabClass(const TDabGeometry& g, const int32_t* profile, int32_t x, int32_t y, int64_t dy, int64_t alpha,
    TCover& cover, int64_t& a)
{
    a = alpha;
    if constexpr (Soft) {
        const int64_t d = g.SoftDistance(x, y);
        if (d < 0)
            return false;
        a = profile[d >> 14];
        if (a == 0)
            return false;
        cover = g.small ? TCover::Partial : TCover::Full;
    } else {
        cover = g.Cover(x, dy);
        if (cover == TCover::Skip)
            return false;
    }
    return true;
}

// DabStrength past the class or soft profile, which gave cover and a;
// coverageOf() gives the sampled coverage of a partial pixel.
template <bool Sel, class Coverage>
inline int64_t DabStrengthOf(const TSelectionRow& sel, int32_t x, int32_t y, TCover cover, int64_t a, bool antiAlias,
    bool stipple, Coverage coverageOf)
{
    if constexpr (Sel) {
        const int64_t s = sel.At(x);
        if (s == 0)
            return 0;
        a = ((a + 1) * s) >> 8;
    }
    if (cover == TCover::Partial) {
        int64_t coverage = coverageOf();
        if (!antiAlias) {
            if (coverage < 128)
                return 0;
            coverage = 255;
        }
        a = coverage * a / 255;
    }
    if (stipple) {
        if (SampleNoise512(x, y) > a)
            return 0;
        a = 255;
    }
    return a;
}

template <bool Sel>
inline int64_t DabStrengthOf(const TDabGeometry& g, const TSelectionRow& sel, int32_t x, int32_t y, TCover cover,
    int64_t a, bool antiAlias, bool stipple)
{
    return DabStrengthOf<Sel>(sel, x, y, cover, a, antiAlias, stipple, [&] { return g.Coverage(x, y); });
}

// The strength of pixel (x, y) of a 32- or 8-bit dab, 0 for a pixel left
// alone: class or soft profile, selection, sampled coverage, stipple, in
// that order.
template <bool Soft, bool Sel, class Coverage>
inline int64_t DabStrength(const TDabGeometry& g, const int32_t* profile, const TSelectionRow& sel, int32_t x,
    int32_t y, int64_t dy, int64_t alpha, bool antiAlias, bool stipple, Coverage coverageOf)
{
    TCover cover;
    int64_t a;
    if (!DabClass<Soft>(g, profile, x, y, dy, alpha, cover, a))
        return 0;
    return DabStrengthOf<Sel>(sel, x, y, cover, a, antiAlias, stipple, coverageOf);
}

template <bool Soft, bool Sel>
inline int64_t DabStrength(const TDabGeometry& g, const int32_t* profile, const TSelectionRow& sel, int32_t x,
    int32_t y, int64_t dy, int64_t alpha, bool antiAlias, bool stipple)
{
    return DabStrength<Soft, Sel>(
        g, profile, sel, x, y, dy, alpha, antiAlias, stipple, [&] { return g.Coverage(x, y); });
}

// DabStrengthOf's selection step over a row of strengths: ((a + 1) s) >> 8,
// which is 0 for a = 0 as well as for s = 0.
inline void ScaleBySelection(uint16_t* a, const uint8_t* s, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        a[i] = static_cast<uint16_t>(((a[i] + 1) * s[i]) >> 8);
}

// DabStrengthOf's coverage step over a row of a small dab's strengths,
// every pixel partial: coverage x a / 255, or without anti-aliasing a where
// the coverage is at least 128 and 0 elsewhere.
inline void ScaleByCoverage(uint16_t* a, const uint8_t* coverage, int32_t n, bool antiAlias)
{
    if (antiAlias) {
        for (int32_t i = 0; i < n; ++i)
            a[i] = static_cast<uint16_t>(static_cast<uint16_t>(coverage[i] * a[i]) / 255);
    } else {
        for (int32_t i = 0; i < n; ++i)
            a[i] = coverage[i] >= 128 ? a[i] : uint16_t { 0 };
    }
}

// Whether the kernels take a row's strengths a row at a time
// (DabRowStrengths) rather than pixel by pixel: for boxes from 12 pixels
// wide, whose interior comes as a run or straight from the distance table,
// and for small dabs without stipple from 6 pixels wide, whose coverages
// come from their table. Between those every pixel is an edge pixel of its
// own, and the few pixels of the smallest dabs go faster one by one.
inline bool ByRows(const TDabGeometry& g, bool stipple)
{
    return g.box.width >= 12 || (g.small && !stipple && g.box.width >= 6);
}

// The strengths of DabStrength for the box row y into a[0 .. x1 - x0),
// column x at a[x - x0]. A hard dab finds its runs of edge and full pixels
// from its corner reaches (ForEachHardPixel); a small one without stipple
// takes its coverages from its table.
template <bool Soft, bool Sel>
inline void DabRowStrengths(const TDabGeometry& g, const int32_t* profile, const TSelectionRow& sel, int32_t x0,
    int32_t x1, int32_t y, int64_t dy, int64_t alpha, bool antiAlias, bool stipple, uint16_t* a)
{
    const auto smallRow = [&] {
        if constexpr (Sel)
            ScaleBySelection(a, sel.ValuesFrom(x0), x1 - x0);
        ScaleByCoverage(a, g.SmallRow(x0, y), x1 - x0, antiAlias);
    };
    if constexpr (Soft) {
        g.SoftRow(profile, x0, x1, y, a);
        if (!stipple && g.small) {
            smallRow();
            return;
        }
        if (!stipple) {
            if constexpr (Sel)
                ScaleBySelection(a, sel.ValuesFrom(x0), x1 - x0);
            return;
        }
        const TCover cover = g.small ? TCover::Partial : TCover::Full;
        const TRowChords chords(g, y);
        for (int32_t x = x0; x < x1; ++x)
            if (a[x - x0] != 0)
                a[x - x0] = static_cast<uint16_t>(DabStrengthOf<Sel>(
                    sel, x, y, cover, a[x - x0], antiAlias, stipple, [&] { return chords.Coverage(x); }));
    } else {
        if (!stipple && g.small) {
            std::fill(a, a + (x1 - x0), static_cast<uint16_t>(alpha));
            smallRow();
            return;
        }
        std::fill(a, a + (x1 - x0), uint16_t { 0 });
        const TRowChords chords(g, y);
        ForEachHardPixel(
            g, x0, x1, dy,
            [&](int32_t x) {
                a[x - x0] = static_cast<uint16_t>(DabStrengthOf<Sel>(
                    sel, x, y, TCover::Partial, alpha, antiAlias, stipple, [&] { return chords.Coverage(x); }));
            },
            [&](int32_t from, int32_t to) {
                if (!stipple) {
                    std::fill(a + (from - x0), a + (to - x0), static_cast<uint16_t>(alpha));
                    if constexpr (Sel)
                        ScaleBySelection(a + (from - x0), sel.ValuesFrom(from), to - from);
                    return;
                }
                for (int32_t x = from; x < to; ++x)
                    a[x - x0] = static_cast<uint16_t>(
                        DabStrengthOf<Sel>(g, sel, x, y, TCover::Full, alpha, antiAlias, stipple));
            });
    }
}

// The strengths of a hard dab's row without stipple, pixel by pixel from
// its classes, for rows short enough that a row of strengths costs more
// than it saves: write(x, a) for each edge pixel and each pixel of the full
// run (a may be 0), except that without a selection the full run goes to
// run(from, to) first, which returns whether it painted the run itself.
template <bool Sel, class Write, class Run>
inline void HardRowStrengths(const TDabGeometry& g, const TSelectionRow& sel, int32_t x0, int32_t x1, int32_t y,
    int64_t dy, int64_t alpha, bool antiAlias, Write write, Run run)
{
    const TRowChords chords(g, y);
    ForEachHardPixel(
        g, x0, x1, dy,
        [&](int32_t x) {
            write(x, DabStrengthOf<Sel>(sel, x, y, TCover::Partial, alpha, antiAlias, false, [&] {
                return chords.Coverage(x);
            }));
        },
        [&](int32_t from, int32_t to) {
            if (!Sel && run(from, to))
                return;
            for (int32_t x = from; x < to; ++x)
                write(x, Sel ? ((alpha + 1) * sel.At(x)) >> 8 : alpha);
        });
}

// A row of strengths, kept from dab to dab: the brushes run on the main
// thread only. Room for the widest box.
inline uint16_t* StrengthRow(int32_t w)
{
    static std::vector<uint16_t> row;
    if (row.size() < static_cast<size_t>(w))
        row.resize(static_cast<size_t>(w));
    return row.data();
}

// Calls run.template operator()<Soft, Sel>() for the flags given at run
// time, so that each combination gets its own loop.
template <class Run> void DispatchDab(bool soft, bool sel, Run run)
{
    if (soft)
        sel ? run.template operator()<true, true>() : run.template operator()<true, false>();
    else
        sel ? run.template operator()<false, true>() : run.template operator()<false, false>();
}

// Division by 255 as the compositing does it: (q + 1 + ((q + 1) >> 8)) >> 8.
inline int64_t Div255(int64_t q)
{
    return ((q + 1) + ((q + 1) >> 8)) >> 8;
}

// Div255 in 16 bits, for the block kernels' lanes: for q up to 65279 the
// sum stays below 2^16.
inline uint16_t Div255w(uint16_t q)
{
    const uint16_t q1 = static_cast<uint16_t>(q + 1);
    return static_cast<uint16_t>(static_cast<uint16_t>(q1 + (q1 >> 8)) >> 8);
}

inline uint8_t PatternInk(const TDabParam8& o, int32_t x, int32_t y, uint8_t v)
{
    if (o.pattern32) {
        const uint32_t c = o.pattern32->GetPixelWrap(x, y);
        const uint32_t a = c >> 24;
        int64_t ink = 255 - PixelLuminance(&c);
        if (a != 255)
            ink = Div255(ink * a);
        v = static_cast<uint8_t>(ink);
    }
    if (o.pattern8)
        v = o.pattern8->GetPixelWrap(x, y);
    if (o.pattern1)
        v = o.pattern1->GetPixelWrap(x, y) ? 255 : 0;
    return v;
}

inline uint32_t PatternColour(const TDabParam32& o, int32_t x, int32_t y, uint32_t c)
{
    if (o.pattern32)
        c = o.pattern32->GetPixelWrap(x, y);
    if (o.pattern8)
        c = (c & 0xff000000u) | (255u - o.pattern8->GetPixelWrap(x, y)) * 0x010101u;
    if (o.pattern1)
        c = o.pattern1->GetPixelWrap(x, y) ? 0xff000000u : 0xffffffffu;
    return c;
}

} // namespace kiln::dab_detail
