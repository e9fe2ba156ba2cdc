#include "image/CHalftoneData.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "image/CImage1.h"
#include "image/TDabParam1.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr int32_t kBayer[64] = {
    0,
    32,
    8,
    40,
    2,
    34,
    10,
    42, //
    48,
    16,
    56,
    24,
    50,
    18,
    58,
    26, //
    12,
    44,
    4,
    36,
    14,
    46,
    6,
    38, //
    60,
    28,
    52,
    20,
    62,
    30,
    54,
    22, //
    3,
    35,
    11,
    43,
    1,
    33,
    9,
    41, //
    51,
    19,
    59,
    27,
    49,
    17,
    57,
    25, //
    15,
    47,
    7,
    39,
    13,
    45,
    5,
    37, //
    63,
    31,
    55,
    23,
    61,
    29,
    53,
    21,
};

// Above this many pixels per cell the cells are stamped discs rather than
// pixel-by-pixel growth.
constexpr int32_t kDiscCellPixels = 256;
constexpr int32_t kDiscSteps = 1024;

int32_t CountInk(const CImage1& cell)
{
    int32_t count = 0;
    for (int32_t y = 0; y < cell.height; ++y)
        for (int32_t x = 0; x < cell.width; ++x)
            count += cell.GetPixel(x, y);
    return count;
}

// The pixels of an a x a cell in the order a growing dot takes them: nearest
// the centre first (or farthest, for growth from the corners), ties in
// row-major order.
std::vector<int32_t> GrowthOrder(int32_t a, bool fromCorners)
{
    const int32_t n = a * a;
    std::vector<double> distance(n);
    for (int32_t y = 0; y < a; ++y) {
        for (int32_t x = 0; x < a; ++x) {
            const double dx = x + 0.5 - a / 2.0;
            const double dy = y + 0.5 - a / 2.0;
            distance[y * a + x] = dx * dx + dy * dy;
        }
    }
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (fromCorners)
        std::stable_sort(order.begin(), order.end(), [&](int32_t p, int32_t q) { return distance[p] > distance[q]; });
    else
        std::stable_sort(order.begin(), order.end(), [&](int32_t p, int32_t q) { return distance[p] < distance[q]; });
    return order;
}

// cell = the first `count` pixels of order set, the rest clear.
void MakeGrownCell(CImage1& cell, int32_t a, const std::vector<int32_t>& order, int32_t count)
{
    cell.Resize(a, a);
    cell.Fill(0);
    for (int32_t i = 0; i < count; ++i)
        cell.SetPixel(order[i] % a, order[i] / a, 1);
}

void StampDiscCell(CImage1& cell, int32_t a, int32_t k)
{
    cell.Resize(a, a);
    cell.Fill(0);
    TDabParam1 param;
    param.value = 1;
    param.supersample = 20;
    const double radius = a * (std::sqrt(2.0) * (k * (1.0 / (kDiscSteps - 1)) * 0.5) * 1.1);
    StampRoundDab(cell, a * 0.5 + 0.25, a * 0.5 + 1.0 / 6.0, radius, param);
}

} // namespace

CHalftoneData::CHalftoneData()
{
    std::copy(std::begin(kBayer), std::end(kBayer), bayer);
    // Defined before the first build so that nothing reads garbage.
    for (int32_t v = 0; v < kLevels; ++v) {
        runStart[v] = v;
        runNext[v] = std::min(v + 1, kLevels - 1);
        runFraction[v] = -1;
    }
}

CHalftoneData::~CHalftoneData()
{
    Release();
}

void CHalftoneData::Release()
{
    buildCells.reset();
    levelCells.reset();
}

bool CHalftoneData::CellSideFor(double lines, int32_t dpi, int32_t& side)
{
    if (!(lines > 0.0) || !std::isfinite(lines))
        return false;
    const double a = RoundHalfAway(dpi / lines / std::sqrt(2.0));
    if (!(a <= kMaxCellSide))
        return false;
    // A resolution of 0 or below gives a side below 2, which Build raises.
    side = static_cast<int32_t>(std::max(a, 0.0));
    return true;
}

bool CHalftoneData::SetScreen(double lines, int32_t dpi)
{
    int32_t a = 0;
    if (!CellSideFor(lines, dpi, a))
        return false;
    Build(a);
    // Cells the heap refused have no pixels and no size; a screen of them
    // would divide by a zero cell side, so it is not kept.
    for (int32_t v = 0; v < kLevels; ++v) {
        if (!levelCells[v].Data()) {
            Release();
            cellWidth = cellHeight = 1;
            return false;
        }
    }
    return true;
}

void CHalftoneData::Build(int32_t a)
{
    a = std::clamp(a, 2, kMaxCellSide);
    Release();
    buildCells = std::make_unique<CImage1[]>(kLevels);
    levelCells = std::make_unique<CImage1[]>(kLevels);
    const bool disc = a * a >= kDiscCellPixels;
    if (disc)
        BuildDiscCells(a);
    else
        BuildSmallCells(a);

    for (int32_t v = 0; v < kLevels; ++v) {
        CImage1& cell = levelCells[v];
        cell.Resize(a, a);
        if (disc && v >= 128) {
            const CImage1& source = buildCells[255 - v];
            for (int32_t y = 0; y < a; ++y)
                for (int32_t x = 0; x < a; ++x)
                    cell.SetPixel(x, y, source.GetPixel(x, y) ^ 1);
        } else {
            cell.Copy(buildCells[v]);
        }
    }
    cellWidth = a;
    cellHeight = a;
    BuildRunTables();
}

void CHalftoneData::BuildSmallCells(int32_t a)
{
    const int32_t n = a * a;
    const std::vector<int32_t> centre = GrowthOrder(a, false);
    const std::vector<int32_t> corners = GrowthOrder(a, true);
    for (int32_t p = 0; p < 128; ++p) {
        const int32_t count = static_cast<int32_t>(p * (1.0 / 128) * n);
        MakeGrownCell(buildCells[p], a, centre, count);
        MakeGrownCell(buildCells[128 + p], a, corners, count);
    }
}

void CHalftoneData::BuildDiscCells(int32_t a)
{
    const double n = static_cast<double>(a) * a;
    // Only the coverage of each disc is kept; the discs that win are stamped
    // again into their level cells, which is cheaper than holding 1024 cells.
    std::vector<double> coverage(kDiscSteps);
    CImage1 scratch;
    for (int32_t k = 0; k < kDiscSteps; ++k) {
        StampDiscCell(scratch, a, k);
        coverage[k] = CountInk(scratch) / n;
    }
    for (int32_t p = 0; p < 128; ++p) {
        const double target = p * (1.0 / 127);
        int32_t best = 0;
        for (int32_t k = 1; k < kDiscSteps; ++k)
            if (std::fabs(coverage[k] - target) < std::fabs(coverage[best] - target))
                best = k;
        StampDiscCell(buildCells[p], a, best);
    }
}

void CHalftoneData::BuildRunTables()
{
    int32_t count[kLevels];
    for (int32_t v = 0; v < kLevels; ++v)
        count[v] = CountInk(levelCells[v]);

    int32_t start = 0;
    for (int32_t v = 0; v < kLevels; ++v) {
        if (count[v] != count[start])
            start = v;
        runStart[v] = start;
    }
    // Level 255 never reaches the tables; it gets the last run's values.
    runNext[kLevels - 1] = kLevels - 1;
    for (int32_t c = 0; c < kLevels - 1;) {
        int32_t e = c + 1;
        while (e < kLevels && count[e] == count[c])
            ++e;
        for (int32_t k = c; k < e; ++k)
            runNext[k] = std::min(e, kLevels - 1);
        c = e;
    }
    for (int32_t v = 0; v < kLevels; ++v) {
        const int32_t span = runNext[v] - runStart[v];
        runFraction[v] = span > 1 ? ((v - runStart[v]) * 64) / span : -1;
    }
}

const CImage1* CHalftoneData::GetLevelCell(int32_t v) const
{
    if (!levelCells || v < 0 || v >= kLevels)
        return nullptr;
    return &levelCells[v];
}

int CHalftoneData::TestPixel(int32_t x, int32_t y, int32_t v) const
{
    if (v <= 0)
        return 0;
    if (v >= 255)
        return 1;
    if (!levelCells)
        return v >= 128 ? 1 : 0;
    const int32_t cx = x / cellWidth;
    const int32_t cy = y / cellHeight;
    const bool odd = ((cx + cy) & 1) != 0;
    if (odd && v < 128)
        return 0;
    if (!odd && v > 127)
        return 1;
    int32_t level = v;
    const int32_t f = runFraction[v];
    if (f > 0) {
        const int32_t g = (cx + cy) / 2;
        const int32_t u = cx + g;
        const int32_t t = bayer[((cy - u) & 7) * 8 + (u & 7)];
        const int32_t h = runNext[v];
        if (h == 128 || h == 255) {
            if (f >= t)
                return 1;
            level = runStart[v];
        } else {
            level = f >= t ? h : runStart[v];
        }
    }
    return levelCells[level].GetPixel(x % cellWidth, y % cellHeight);
}

} // namespace kiln
