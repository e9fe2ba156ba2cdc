#include "filters/GaussianBlur.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <numeric>
#include <type_traits>
#include <vector>

#include "filters/FilterBands.h"
#include "filters/FilterKernel.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/RowOpsIsa.h"
#include "util/CTileAllocator.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "util/TaskPool.h"

namespace kiln {

namespace {

constexpr int32_t kTile = 128;
// Values of the vertical pass filtered side by side: the channel planes of
// 32 columns of 32-bit pixels or of 128 columns of 8-bit ones make one run
// that every tap adds to at once.
constexpr int32_t kLanes = 128;
template <class P> constexpr int32_t kStripOf = sizeof(P) == 4 ? kLanes / 4 : kLanes;
// Outputs of the horizontal pass accumulated at once, so the sums stay in
// the first-level cache while the taps go over them.
constexpr int32_t kChunk = 512;

// Every hot loop runs over whole blocks of kBlock values with a fixed trip
// count, which the compiler vectorises at -O2; the buffers are padded so a
// line's last block reads zeros and writes scratch.
constexpr int32_t kBlock = 16;
// The 8-bit passes sum in 16-bit lanes, twice as many a vector: blocks of
// twice the values keep as many vectors busy.
constexpr int32_t kBlock8 = 2 * kBlock;
// The largest weight of the taps for which an 8-bit quotient may come
// from a float reciprocal (see QuotientF).
constexpr int64_t kFloatExactWeight = 10000;

constexpr int32_t RoundUp(int32_t n, int32_t step)
{
    return (n + step - 1) / step * step;
}

// The kernel of one radius: w(i) = trunc(64 exp(-i^2 / 2r^2)) for i = 0 ..
// trunc(3r). Taps farther than the image is long can never count, so the
// reach is capped there, which also bounds the table for huge radii; the
// outer weights that truncate to 0 add nothing and are dropped.
struct TKernel {
    std::vector<int32_t> w;
    int32_t reach = 0;
    // The sum of every weight: no window holds more.
    int64_t total = 0;
};

TKernel MakeKernel(double r, int32_t longestSide)
{
    TKernel k;
    const int32_t n = ClampedTrunc<int32_t>(3.0 * r, 0, std::max(longestSide, 0));
    k.w.resize(static_cast<size_t>(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        k.w[i] = static_cast<int32_t>(64.0 * std::exp(-static_cast<double>(i) * i / (2.0 * r * r)));
    k.reach = n;
    while (k.reach > 0 && k.w[k.reach] == 0)
        --k.reach;
    k.total = k.w[0];
    for (int32_t i = 1; i <= k.reach; ++i)
        k.total += 2 * int64_t { k.w[i] };
    return k;
}

// What one line of length len uses: the reach cut to the line, and for each
// position the reciprocal of the weight of the taps inside the line (the
// border leaves the outer taps out, weights and all).
struct TLine {
    int32_t len = 0;
    int32_t reach = 0;
    std::vector<double> inverseWeight;
    // 8-bit lines: the same reciprocals as floats, when every weight is at
    // most kFloatExactWeight (otherwise empty, and the doubles divide).
    std::vector<float> inverseWeightF;
    // 8-bit lines: where each group of taps ends (one past its last tap;
    // the centre starts the first). A group's products, at most 255 times
    // its weight, fit 16 bits.
    std::vector<int32_t> groupEnds;
    // 32-bit lines of a long reach: the weights as steps, step j adding
    // stepWeight[j] to every tap i <= stepReach[j]. Far fewer steps than
    // taps, each a window sum from running sums (empty: taps one by one).
    std::vector<int32_t> stepReach, stepWeight;
    // 8-bit lines whose sums fit 16 bits: for each position a multiplier
    // and shift that divide every sum by the position's weight exactly
    // (see FindMagic), multiplier 0 where none does (otherwise empty).
    std::vector<uint16_t> magic;
    std::vector<uint8_t> magicShift;
};

// floor(s / w) as (s m) >> (16 + shift) with m < 2^16, for every sum s of
// 8-bit values under weight w (0 .. 255 w): a multiply of 16-bit lanes
// keeping the high half, and a shift. With m = ceil(2^k / w), e = m w -
// 2^k and s = q w + t, s m / 2^k = q + (t + s e / 2^k) / w, so the result
// is q exactly when s e < (w - t) 2^k; the largest s of each remainder t
// decides. The largest shift that works is taken; m 0 when none does.
struct TMagic {
    uint16_t m = 0;
    uint8_t shift = 0;
};

TMagic FindMagic(int64_t w)
{
    for (int shift = 15; shift >= 0; --shift) {
        const int64_t scale = int64_t { 1 } << (16 + shift);
        const int64_t m = (scale + w - 1) / w;
        if (m > UINT16_MAX)
            continue;
        const int64_t e = m * w - scale;
        bool exact = 255 * w * e < w * scale;
        for (int64_t t = 1; t < w && exact; ++t)
            exact = (254 * w + t) * e < (w - t) * scale;
        if (exact)
            return { static_cast<uint16_t>(m), static_cast<uint8_t>(shift) };
    }
    return {};
}

TLine MakeLine(const TKernel& k, int32_t len)
{
    TLine line;
    line.len = len;
    line.reach = std::min(k.reach, std::max(len - 1, 0));
    std::vector<int64_t> cumulative(static_cast<size_t>(line.reach) + 1);
    int64_t sum = 0;
    for (int32_t i = 0; i <= line.reach; ++i)
        cumulative[i] = sum += k.w[i];
    // Padded to whole chunks: the last chunk divides past the line.
    line.inverseWeight.assign(static_cast<size_t>(RoundUp(len, kChunk)), 1.0);
    for (int32_t x = 0; x < len; ++x) {
        const int64_t weight
            = cumulative[std::min(line.reach, x)] + cumulative[std::min(line.reach, len - 1 - x)] - k.w[0];
        line.inverseWeight[x] = 1.0 / static_cast<double>(weight);
    }
    if (k.total <= kFloatExactWeight) {
        line.inverseWeightF.resize(line.inverseWeight.size());
        for (size_t x = 0; x < line.inverseWeight.size(); ++x)
            line.inverseWeightF[x] = static_cast<float>(line.inverseWeight[x]);
    }
    int32_t groupWeight = k.w[0];
    for (int32_t i = 1; i <= line.reach; ++i) {
        if (groupWeight + 2 * k.w[i] > UINT16_MAX / 255) {
            line.groupEnds.push_back(i);
            groupWeight = 0;
        }
        groupWeight += 2 * k.w[i];
    }
    line.groupEnds.push_back(line.reach + 1);
    if (line.groupEnds.size() == 1 && k.total * 255 <= UINT16_MAX) {
        line.magic.assign(line.inverseWeight.size(), 0);
        line.magicShift.assign(line.inverseWeight.size(), 0);
        // Few weights occur: the interior's and those near the ends.
        std::vector<TMagic> byWeight(static_cast<size_t>(k.total) + 1);
        std::vector<uint8_t> known(byWeight.size(), 0);
        for (int32_t x = 0; x < len; ++x) {
            const auto weight = static_cast<size_t>(
                cumulative[std::min(line.reach, x)] + cumulative[std::min(line.reach, len - 1 - x)] - k.w[0]);
            if (!known[weight])
                byWeight[weight] = FindMagic(static_cast<int64_t>(weight)), known[weight] = 1;
            line.magic[x] = byWeight[weight].m;
            line.magicShift[x] = byWeight[weight].shift;
        }
    }
    // The weights fall with the distance, so each run of one weight is a
    // step down to the next; a run past the line's reach is cut there
    // (windows reaching past the line read its zeros either way).
    for (int32_t i = 0; i <= line.reach; ++i) {
        const int32_t next = i < line.reach ? k.w[i + 1] : 0;
        if (next != k.w[i]) {
            line.stepReach.push_back(i);
            line.stepWeight.push_back(k.w[i] - next);
        }
    }
    if (2 * line.stepReach.size() > static_cast<size_t>(line.reach))
        line.stepReach.clear(), line.stepWeight.clear();
    return line;
}

// trunc(a / b) from the reciprocal of b, exact for 0 <= a < 2^53, 1 <= b <
// 2^31 and quotients below 256: the product lies within 2^-44 of a / b, and
// a quotient that is not whole lies at least 1 / b >= 2^-31 below the next
// integer, so a nudge of 2^-33 puts every product into the right unit.
inline int32_t Quotient(double a, double reciprocal)
{
    return static_cast<int32_t>(a * reciprocal + 0x1p-33);
}

// acc[k] = w0 in[k] + sum over i = 1 .. reach of w(i) (in[k - i step] +
// in[k + i step]) for k < count (a multiple of kBlock); the positions
// beyond the line hold zeros. Each block keeps its sums in registers while
// the taps go by.
template <class Acc, class In>
inline void Convolve(
    const In* __restrict in, ptrdiff_t step, const int32_t* w, int32_t reach, Acc* __restrict acc, int32_t count)
{
    const Acc w0 = w[0];
    for (int32_t block = 0; block < count; block += kBlock) {
        const In* __restrict centre = in + block;
        Acc sum[kBlock];
        for (int32_t k = 0; k < kBlock; ++k)
            sum[k] = w0 * static_cast<Acc>(centre[k]);
        for (int32_t i = 1; i <= reach; ++i) {
            const Acc wi = w[i];
            const In* __restrict lo = centre - i * step;
            const In* __restrict hi = centre + i * step;
            for (int32_t k = 0; k < kBlock; ++k)
                sum[k] += wi * (static_cast<Acc>(lo[k]) + static_cast<Acc>(hi[k]));
        }
        for (int32_t k = 0; k < kBlock; ++k)
            acc[block + k] = sum[k];
    }
}

// trunc(a / b) for 0 <= a <= 255 b, 1 <= b <= kFloatExactWeight, from
// the float reciprocal of b: a is exact in a float, and the product with
// the rounded reciprocal lies within 2^-15 of a / b (two roundings of
// 2^-24 relative, quotients below 256); the nudge of 2^-14 and its own
// rounding (2^-17) move it by less than the 1 / b > 13 x 2^-17 that a
// quotient that is not whole lies below the next integer, and past a whole
// one, so every result falls into the right unit.
inline int32_t QuotientF(float a, float reciprocal)
{
    return static_cast<int32_t>(a * reciprocal + 0x1p-14f);
}

// part = the products of taps first .. end - 1 summed (tap 0 once, the
// others on both sides), each a group whose weight times 255 fits 16 bits.
// Pairs of values are summed before the multiply; the loops run over all
// count values (at most kChunk) two taps at a time. A Fixed count other
// than 0 replaces count, so the loops have no run-time trip count.
template <int32_t Fixed, class Taps>
inline void SumGroup8(
    Taps at, const int32_t* w, int32_t first, int32_t end, uint16_t* __restrict part, int32_t variable)
{
    const int32_t count = Fixed != 0 ? Fixed : variable;
    // The first tap starts the sums (a cleared buffer would cost a pass of
    // its own).
    int32_t i = first;
    const auto wf = static_cast<uint16_t>(w[i]);
    if (i == 0) {
        const uint8_t* __restrict in = at(0);
        for (int32_t k = 0; k < count; ++k)
            part[k] = static_cast<uint16_t>(wf * in[k]);
    } else {
        const uint8_t* __restrict lo = at(-i);
        const uint8_t* __restrict hi = at(i);
        for (int32_t k = 0; k < count; ++k)
            part[k] = static_cast<uint16_t>(wf * static_cast<uint16_t>(lo[k] + hi[k]));
    }
    for (++i; i + 1 < end; i += 2) {
        const auto wi = static_cast<uint16_t>(w[i]), wj = static_cast<uint16_t>(w[i + 1]);
        const uint8_t* __restrict lo = at(-i);
        const uint8_t* __restrict hi = at(i);
        const uint8_t* __restrict lo2 = at(-i - 1);
        const uint8_t* __restrict hi2 = at(i + 1);
        for (int32_t k = 0; k < count; ++k)
            part[k] = static_cast<uint16_t>(
                part[k] + wi * static_cast<uint16_t>(lo[k] + hi[k]) + wj * static_cast<uint16_t>(lo2[k] + hi2[k]));
    }
    if (i < end) {
        const auto wi = static_cast<uint16_t>(w[i]);
        const uint8_t* __restrict lo = at(-i);
        const uint8_t* __restrict hi = at(i);
        for (int32_t k = 0; k < count; ++k)
            part[k] = static_cast<uint16_t>(part[k] + wi * static_cast<uint16_t>(lo[k] + hi[k]));
    }
}

// How Blur8OneGroup divides: by one multiplier and shift (FindMagic), but
// the values before plainEnd and from plainBegin on (where the line's ends
// cut taps off, so the weight differs) by the float reciprocals, as every
// value is when m is 0. inverseWeight is indexed like the values, or one
// for all when Uniform.
struct TDivide8 {
    const float* inverseWeight;
    uint16_t m;
    uint8_t shift;
    int32_t plainEnd, plainBegin;
};

// Convolve8 and the division for taps that make one group: the quotients
// come straight from the 16-bit sums, which never widen into memory.
// count is a multiple of kBlock8 (Fixed as for SumGroup8).
template <int32_t Fixed, bool Uniform, class Taps>
inline void Blur8OneGroup(
    Taps at, const int32_t* w, int32_t reach, const TDivide8& divide, uint8_t* __restrict out, int32_t variable)
{
    const int32_t count = Fixed != 0 ? Fixed : variable;
    uint16_t part[kChunk];
    SumGroup8<Fixed>(at, w, 0, reach + 1, part, count);
    const float* __restrict inverseWeight = divide.inverseWeight;
    const auto plain = [&](int32_t k) {
        out[k] = static_cast<uint8_t>(QuotientF(static_cast<float>(part[k]), inverseWeight[Uniform ? 0 : k]));
    };
    if (divide.m == 0) {
        for (int32_t block = 0; block < count; block += kBlock8)
            for (int32_t k = block; k < block + kBlock8; ++k)
                plain(k);
        return;
    }
    const uint32_t m = divide.m;
    const int shift = divide.shift;
    for (int32_t block = 0; block < count; block += kBlock8)
        for (int32_t k = block; k < block + kBlock8; ++k)
            out[k] = static_cast<uint8_t>(static_cast<uint16_t>((part[k] * m) >> 16) >> shift);
    for (int32_t k = 0; k < std::min(divide.plainEnd, count); ++k)
        plain(k);
    for (int32_t k = std::max(divide.plainBegin, 0); k < count; ++k)
        plain(k);
}

// Convolve for 8-bit values: within a group of taps the products add up
// in 16-bit lanes (SumGroup8), and each group's sums are widened into the
// 32-bit ones. The loops run over all count values (at most kChunk), so the
// sums stay in the first-level cache and every loop is a long plain one.
// count is a multiple of kBlock8; a Fixed count other than 0 replaces it.
// at(i) is where the values i taps from the centre start (at(0) the
// centre's own).
template <int32_t Fixed, class Taps>
inline void Convolve8(
    Taps at, const int32_t* w, const int32_t* groupEnds, size_t groups, int32_t* __restrict acc, int32_t variable)
{
    const int32_t count = Fixed != 0 ? Fixed : variable;
    uint16_t part[kChunk];
    int32_t first = 0;
    for (size_t g = 0; g < groups; ++g) {
        SumGroup8<Fixed>(at, w, first, groupEnds[g], part, count);
        first = groupEnds[g];
        if (g == 0)
            for (int32_t k = 0; k < count; ++k)
                acc[k] = part[k];
        else
            for (int32_t k = 0; k < count; ++k)
                acc[k] += part[k];
    }
}

// Taps step values apart in one buffer.
struct TStridedTaps {
    const uint8_t* centre;
    ptrdiff_t step;
    const uint8_t* operator()(ptrdiff_t i) const { return centre + i * step; }
};

// Convolve by steps of weight from running sums: run[j] holds the sum of
// the plane's values before position j, so a window's sum is a difference
// of two. The sums wrap in 32 bits, and a window's difference is exact as
// long as the window holds less than 2^32, which 255 x 255 x 2^15 values
// do; every product and the total are those of the taps one by one.
// count is a multiple of kBlock.
inline void ConvolveSteps(const uint32_t* __restrict run, ptrdiff_t step, const int32_t* stepReach,
    const int32_t* stepWeight, size_t steps, int32_t* __restrict acc, int32_t count)
{
    for (int32_t block = 0; block < count; block += kBlock) {
        const uint32_t* __restrict at = run + block;
        // The first step starts the sums (there is always one: w(0) > 0).
        uint32_t sum[kBlock];
        const auto w0 = static_cast<uint32_t>(stepWeight[0]);
        const uint32_t* __restrict lo0 = at - stepReach[0] * step;
        const uint32_t* __restrict hi0 = at + (stepReach[0] + 1) * step;
        for (int32_t k = 0; k < kBlock; ++k)
            sum[k] = w0 * (hi0[k] - lo0[k]);
        for (size_t j = 1; j < steps; ++j) {
            const auto wj = static_cast<uint32_t>(stepWeight[j]);
            const uint32_t* __restrict lo = at - stepReach[j] * step;
            const uint32_t* __restrict hi = at + (stepReach[j] + 1) * step;
            for (int32_t k = 0; k < kBlock; ++k)
                sum[k] += wj * (hi[k] - lo[k]);
        }
        for (int32_t k = 0; k < kBlock; ++k)
            acc[block + k] = static_cast<int32_t>(sum[k]);
    }
}

// run[j + 1] = run[j] + plane[j] for j < n, each of the count lanes apart
// (step apart in memory, lanes side by side).
inline void RunningSums(
    const uint16_t* __restrict plane, ptrdiff_t n, ptrdiff_t step, int32_t lanes, uint32_t* __restrict run)
{
    for (int32_t l = 0; l < lanes; ++l)
        run[l] = 0;
    for (ptrdiff_t j = 0; j < n; ++j) {
        const uint16_t* __restrict in = plane + j * step;
        const uint32_t* __restrict before = run + j * step;
        uint32_t* __restrict after = run + (j + 1) * step;
        for (int32_t l = 0; l < lanes; ++l)
            after[l] = before[l] + in[l];
    }
}

// A 32-bit pixel's alpha and its colour channels weighted by it (at most
// 255 x 255, so 16 bits hold each): the sums of the blur are plain sums of
// these. count is a multiple of kBlock.
inline void Premultiply(const uint32_t* __restrict px, int32_t count, uint16_t* __restrict a, uint16_t* __restrict r,
    uint16_t* __restrict g, uint16_t* __restrict b)
{
    for (int32_t block = 0; block < count; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k) {
            const uint32_t p = px[k];
            const uint32_t alpha = p >> 24;
            a[k] = static_cast<uint16_t>(alpha);
            r[k] = static_cast<uint16_t>(alpha * ((p >> 16) & 0xff));
            g[k] = static_cast<uint16_t>(alpha * ((p >> 8) & 0xff));
            b[k] = static_cast<uint16_t>(alpha * (p & 0xff));
        }
}

// The blurred pixels from the sums: alpha is the mean over the taps'
// weight, colour the mean over the taps' alpha-weighted weight; nothing
// but transparent taps gives 0. count is a multiple of kBlock.
template <bool Uniform, class Acc>
inline void Divide32(const Acc* __restrict sa, const Acc* __restrict sr, const Acc* __restrict sg,
    const Acc* __restrict sb, const double* __restrict inverseWeight, int32_t count, uint32_t* __restrict out)
{
    for (int32_t block = 0; block < count; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k) {
            const double alphaWeight = static_cast<double>(sa[k]);
            // The select keeps the loop free of branches, which std::max
            // of doubles is not.
            const double inverse = 1.0 / static_cast<double>(sa[k] > 1 ? sa[k] : 1);
            const auto a = static_cast<uint32_t>(Quotient(alphaWeight, inverseWeight[Uniform ? 0 : k]));
            const auto r = static_cast<uint32_t>(Quotient(static_cast<double>(sr[k]), inverse));
            const auto g = static_cast<uint32_t>(Quotient(static_cast<double>(sg[k]), inverse));
            const auto b = static_cast<uint32_t>(Quotient(static_cast<double>(sb[k]), inverse));
            out[k] = a << 24 | r << 16 | g << 8 | b;
        }
}

template <bool Uniform, class Acc>
inline void Divide8(
    const Acc* __restrict s, const double* __restrict inverseWeight, int32_t count, uint8_t* __restrict out)
{
    for (int32_t block = 0; block < count; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            out[k] = static_cast<uint8_t>(Quotient(static_cast<double>(s[k]), inverseWeight[Uniform ? 0 : k]));
}

template <bool Uniform>
inline void Divide8F(
    const int32_t* __restrict s, const float* __restrict inverseWeight, int32_t count, uint8_t* __restrict out)
{
    for (int32_t block = 0; block < count; block += kBlock8)
        for (int32_t k = block; k < block + kBlock8; ++k)
            out[k] = static_cast<uint8_t>(QuotientF(static_cast<float>(s[k]), inverseWeight[Uniform ? 0 : k]));
}

// One horizontal line. 32 bits: in holds the len pixels and zeros up to
// the next chunk, planes the channel planes (each PlaneLength long: reach
// zeros, the line padded to whole chunks, reach zeros). 8 bits: in itself
// is laid out as such a plane, and the taps read it directly.
template <class P, class Acc> struct TRowWork {
    const TLine* line;
    const int32_t* w;
    const P* in;
    P* out;
    uint16_t* planes;
    Acc* acc;
    // 32 bits with steps: each plane's running sums, PlaneLength + 1 apart.
    uint32_t* run;
};

inline ptrdiff_t PlaneLength(const TLine& line)
{
    return RoundUp(line.len, kChunk) + 2 * ptrdiff_t { line.reach };
}

template <class P, class Acc> void FilterRow(TRowWork<P, Acc> job)
{
    const TLine& line = *job.line;
    const int32_t len = line.len, reach = line.reach;
    if constexpr (sizeof(P) == 1) {
        const bool oneGroup = line.groupEnds.size() == 1 && !line.inverseWeightF.empty();
        for (int32_t start = 0; start < len; start += kChunk) {
            const int32_t count = RoundUp(std::min(kChunk, len - start), kBlock8);
            if (oneGroup) {
                const TStridedTaps taps { job.in + start, 1 };
                // The interior's divisor for all, the float reciprocals
                // where the line's ends cut taps off.
                TDivide8 divide { line.inverseWeightF.data() + start, 0, 0, 0, 0 };
                if (!line.magic.empty() && len > 2 * reach)
                    divide = { divide.inverseWeight, line.magic[static_cast<size_t>(len / 2)],
                        line.magicShift[static_cast<size_t>(len / 2)], reach - start, len - reach - start };
                if (count == kChunk)
                    Blur8OneGroup<kChunk, false>(taps, job.w, reach, divide, job.out + start, kChunk);
                else
                    Blur8OneGroup<0, false>(taps, job.w, reach, divide, job.out + start, count);
                continue;
            }
            Convolve8<0>(TStridedTaps { job.in + start, 1 }, job.w, line.groupEnds.data(), line.groupEnds.size(),
                job.acc, count);
            if (!line.inverseWeightF.empty())
                Divide8F<false>(job.acc, line.inverseWeightF.data() + start, count, job.out + start);
            else
                Divide8<false>(job.acc, line.inverseWeight.data() + start, count, job.out + start);
        }
    } else {
        const ptrdiff_t stride = PlaneLength(line);
        uint16_t* plane[4];
        for (int c = 0; c < 4; ++c)
            plane[c] = job.planes + c * stride + reach;
        Premultiply(job.in, RoundUp(len, kBlock), plane[0], plane[1], plane[2], plane[3]);
        constexpr bool kStepsFit = sizeof(Acc) == 4;
        const bool steps = kStepsFit && !line.stepReach.empty();
        if (steps)
            for (int c = 0; c < 4; ++c)
                RunningSums(job.planes + c * stride, stride, 1, 1, job.run + c * (stride + 1));
        for (int32_t start = 0; start < len; start += kChunk) {
            const int32_t count = RoundUp(std::min(kChunk, len - start), kBlock);
            Acc* acc[4];
            for (int c = 0; c < 4; ++c) {
                acc[c] = job.acc + c * kChunk;
                if constexpr (kStepsFit)
                    if (steps) {
                        ConvolveSteps(job.run + c * (stride + 1) + reach + start, 1, line.stepReach.data(),
                            line.stepWeight.data(), line.stepReach.size(), acc[c], count);
                        continue;
                    }
                Convolve(plane[c] + start, 1, job.w, reach, acc[c], count);
            }
            Divide32<false>(acc[0], acc[1], acc[2], acc[3], line.inverseWeight.data() + start, count, job.out + start);
        }
    }
}

// Output row r of a strip of the vertical pass: row is the strip's row r
// with reach rows before and after it (zeros past the strip's ends and its
// width). 32 bits: each row holds the channels' planes, runs of kStripOf
// values one after another; 8 bits: the pixels themselves.
template <class P, class Acc> struct TColumnWork {
    using In = std::conditional_t<sizeof(P) == 4, uint16_t, uint8_t>;
    const TLine* line;
    const int32_t* w;
    const In* row;
    int32_t r;
    Acc* acc;
    P* out;
    // 32 bits with steps: the running sums at the row, rows kLanes apart.
    const uint32_t* run;
};

template <class P, class Acc> void FilterColumnRow(TColumnWork<P, Acc> job)
{
    constexpr int32_t strip = kStripOf<P>;
    const TLine& line = *job.line;
    if constexpr (sizeof(P) == 4) {
        if constexpr (sizeof(Acc) == 4)
            if (job.run)
                ConvolveSteps(job.run, kLanes, line.stepReach.data(), line.stepWeight.data(), line.stepReach.size(),
                    job.acc, kLanes);
        if (!job.run)
            Convolve(job.row, kLanes, job.w, line.reach, job.acc, kLanes);
        Divide32<true>(job.acc, job.acc + strip, job.acc + 2 * strip, job.acc + 3 * strip, &line.inverseWeight[job.r],
            strip, job.out);
    } else {
        Convolve8<kLanes>(
            TStridedTaps { job.row, kLanes }, job.w, line.groupEnds.data(), line.groupEnds.size(), job.acc, kLanes);
        if (!line.inverseWeightF.empty())
            Divide8F<true>(job.acc, &line.inverseWeightF[job.r], strip, job.out);
        else
            Divide8<true>(job.acc, &line.inverseWeight[job.r], strip, job.out);
    }
}

// Taps in rows of their own: centre[i] is the row i taps from the centre,
// read from offset on.
struct TRowTaps {
    const uint8_t* const* centre;
    ptrdiff_t offset;
    const uint8_t* operator()(ptrdiff_t i) const { return centre[i] + offset; }
};

// One output row of the 8-bit blur down a window of rows: rows[-reach ..
// reach] are the rows around it (each at least len rounded up to a chunk
// long), r its place on the vertical line.
struct TWindowWork {
    const TLine* line;
    const int32_t* w;
    const uint8_t* const* rows;
    int32_t len;
    int32_t r;
    int32_t* acc;
    uint8_t* out;
};

void FilterWindowRow(TWindowWork job)
{
    const TLine& line = *job.line;
    const bool oneGroup = line.groupEnds.size() == 1 && !line.inverseWeightF.empty();
    for (int32_t start = 0; start < job.len; start += kChunk) {
        const int32_t count = RoundUp(std::min(kChunk, job.len - start), kBlock8);
        const TRowTaps taps { job.rows, start };
        if (oneGroup) {
            const auto r = static_cast<size_t>(job.r);
            TDivide8 divide { &line.inverseWeightF[r], 0, 0, 0, 0 };
            if (!line.magic.empty())
                divide = { divide.inverseWeight, line.magic[r], line.magicShift[r], 0, count };
            if (count == kChunk)
                Blur8OneGroup<kChunk, true>(taps, job.w, line.reach, divide, job.out + start, kChunk);
            else
                Blur8OneGroup<0, true>(taps, job.w, line.reach, divide, job.out + start, count);
            continue;
        }
        if (count == kChunk)
            Convolve8<kChunk>(taps, job.w, line.groupEnds.data(), line.groupEnds.size(), job.acc, kChunk);
        else
            Convolve8<0>(taps, job.w, line.groupEnds.data(), line.groupEnds.size(), job.acc, count);
        if (!line.inverseWeightF.empty())
            Divide8F<true>(job.acc, &line.inverseWeightF[job.r], count, job.out + start);
        else
            Divide8<true>(job.acc, &line.inverseWeight[job.r], count, job.out + start);
    }
}

// The hot loops built twice, for the baseline processor and, chosen when
// the processor has it, for AVX2; both give the same integers.
template <class Job> using Kernel = void (*)(Job);

template <auto Body, class Job> [[gnu::flatten]] void RunBaseline(Job job)
{
    Body(job);
}

#if defined(__x86_64__) || defined(__i386__)
template <auto Body, class Job> [[gnu::flatten, gnu::target("avx2")]] void RunAvx2(Job job)
{
    Body(job);
}
#endif

template <auto Body, class Job> Kernel<Job> Choose()
{
#if defined(__x86_64__) || defined(__i386__)
    if (RowOpsUseAvx2())
        return &RunAvx2<Body, Job>;
#endif
    return &RunBaseline<Body, Job>;
}

int BlendChannel(int fresh, int old, int m)
{
    return static_cast<int>(
        RoundingBlend(static_cast<uint32_t>(fresh), static_cast<uint32_t>(old), static_cast<uint32_t>(m)));
}

// The filtered value written through mask strength m over the old one.
uint32_t ThroughMask(uint32_t fresh, uint32_t old, int m)
{
    if (m == 255)
        return fresh;
    if (m == 0)
        return old;
    // A transparent pixel has no colour of its own to keep.
    const uint32_t base = (old >> 24) == 0 ? (old & 0xff000000u) | (fresh & 0x00ffffffu) : old;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int f = static_cast<int>((fresh >> shift) & 0xff);
        const int o = static_cast<int>((base >> shift) & 0xff);
        const int c = shift == 24 || (old >> 24) != 0 ? BlendChannel(f, o, m) : f;
        result |= static_cast<uint32_t>(c) << shift;
    }
    return result;
}

uint8_t ThroughMask(uint8_t fresh, uint8_t old, int m)
{
    return static_cast<uint8_t>(BlendChannel(fresh, old, m));
}

// Pixels x0 .. x1 - 1 of row y, absent tiles as zeros. Read straight from
// the tiles, so workers need no row buffer of the image.
template <class Tiles, class P> void GatherRow(const Tiles& image, int32_t x0, int32_t x1, int32_t y, P* out)
{
    for (int32_t x = x0; x < x1;) {
        const int32_t column = x / kTile;
        const int32_t end = std::min(x1, (column + 1) * kTile);
        const auto* tile = image.FindTile(column, y / kTile);
        if (tile) {
            const P* row = tile->Data() + static_cast<size_t>(y % kTile) * kTile;
            std::copy(row + x % kTile, row + x % kTile + (end - x), out + (x - x0));
        } else {
            std::fill(out + (x - x0), out + (end - x0), P { 0 });
        }
        x = end;
    }
}

// Stores values of pixels x0 .. x1 - 1 of row y; a tile is made only for a
// piece holding a non-zero value. A worker stores only into tiles no other
// worker touches.
template <class Tiles, class P> void StoreRow(Tiles& image, int32_t x0, int32_t x1, int32_t y, const P* values)
{
    for (int32_t x = x0; x < x1;) {
        const int32_t column = x / kTile;
        const int32_t end = std::min(x1, (column + 1) * kTile);
        const P* from = values + (x - x0);
        P* row = image.FindTileRow(column, y);
        if (!row && std::any_of(from, from + (end - x), [](P v) { return v != 0; })
            && image.GetOrCreateTile(column, y / kTile))
            row = image.FindTileRow(column, y);
        if (row)
            std::copy(from, from + (end - x), row + x % kTile);
        x = end;
    }
}

// n is a multiple of kBlock.
template <class P> bool AllZero(const P* p, int32_t n)
{
    P any[kBlock] = {};
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = 0; k < kBlock; ++k)
            any[k] |= p[block + k];
    P all = 0;
    for (int32_t k = 0; k < kBlock; ++k)
        all |= any[k];
    return all == 0;
}

// Horizontal pass: source rows y0 .. y1 - 1 into the intermediate image,
// one band a tile row.
template <class Tiles, class Acc>
void HorizontalPass(
    TFilterScope& scope, const TFilterSpan& span, const TKernel& kernel, const Tiles& source, Tiles& intermediate)
{
    using P = typename Tiles::Pixel;
    constexpr int channels = sizeof(P) == 4 ? 4 : 1;
    const TLine line = MakeLine(kernel, span.x1 - span.x0);
    const int32_t len = line.len;
    // An 8-bit line is read where it is gathered, so it has the plane's
    // zeros on both sides.
    const ptrdiff_t lead = channels == 1 ? line.reach : 0;
    const auto filter = Choose<&FilterRow<P, Acc>, TRowWork<P, Acc>>();
    struct Scratch {
        std::vector<P> in, out;
        std::vector<uint16_t> planes;
        std::vector<uint32_t> run;
        std::vector<Acc> acc;
        std::vector<uint8_t> mask;
    };
    std::vector<Scratch> scratch(static_cast<size_t>(FilterWorkers(scope)));
    const int32_t firstBand = span.y0 / kTile;
    const int32_t bands = (span.y1 - 1) / kTile - firstBand + 1;
    RunBands(scope, bands, 0.0, [&](int32_t band, int32_t worker) {
        Scratch& s = scratch[static_cast<size_t>(worker)];
        if (s.in.empty()) {
            const auto padded = static_cast<size_t>(RoundUp(len, kChunk));
            s.in.assign(padded + 2 * static_cast<size_t>(lead), P { 0 });
            s.out.resize(padded);
            if (channels == 4)
                s.planes.assign(static_cast<size_t>(channels * PlaneLength(line)), 0);
            if (channels == 4 && sizeof(Acc) == 4 && !line.stepReach.empty())
                s.run.resize(static_cast<size_t>(channels * (PlaneLength(line) + 1)));
            s.acc.resize(static_cast<size_t>(channels) * kChunk);
            s.mask.resize(static_cast<size_t>(len));
        }
        CFilterMaskRow masks(scope);
        const int32_t yBegin = std::max(span.y0, (firstBand + band) * kTile);
        const int32_t yEnd = std::min(span.y1, (firstBand + band + 1) * kTile);
        P* in = s.in.data() + lead;
        for (int32_t y = yBegin; y < yEnd; ++y) {
            GatherRow(source, span.x0, span.x1, y, in);
            if (AllZero(in, RoundUp(len, kBlock)))
                continue;
            filter({ &line, kernel.w.data(), in, s.out.data(), s.planes.data(), s.acc.data(), s.run.data() });
            if (scope.mask) {
                masks.Read(s.mask.data(), span.x0, span.x1, y);
                for (int32_t k = 0; k < len; ++k)
                    s.out[k] = ThroughMask(s.out[k], in[k], s.mask[k]);
            }
            StoreRow(intermediate, span.x0, span.x1, y, s.out.data());
        }
    });
}

// Vertical pass: columns x0 .. x1 - 1 of the intermediate image into the
// destination, one band a tile column, in strips of kStripOf columns. A
// column of the intermediate with nothing in it is not written.
template <class Tiles, class Acc>
void VerticalPass(
    TFilterScope& scope, const TFilterSpan& span, const TKernel& kernel, const Tiles& intermediate, Tiles& destination)
{
    using P = typename Tiles::Pixel;
    constexpr int32_t strip = kStripOf<P>;
    const TLine line = MakeLine(kernel, span.y1 - span.y0);
    const int32_t h = line.len, reach = line.reach;
    const auto filter = Choose<&FilterColumnRow<P, Acc>, TColumnWork<P, Acc>>();
    // 8-bit strips are read where they are gathered, so they have the
    // plane's zero rows before and after.
    const ptrdiff_t lead = sizeof(P) == 1 ? reach : 0;
    const bool steps = sizeof(P) == 4 && sizeof(Acc) == 4 && !line.stepReach.empty();
    struct Scratch {
        // The strip's pixels, kTile rows of results, one row of each of
        // the rest.
        std::vector<P> pixels, block;
        std::vector<uint16_t> planes;
        std::vector<uint32_t> run;
        std::vector<Acc> acc;
        std::vector<uint8_t> mask;
    };
    std::vector<Scratch> scratch(static_cast<size_t>(FilterWorkers(scope)));
    const int32_t firstBand = span.x0 / kTile;
    const int32_t bands = (span.x1 - 1) / kTile - firstBand + 1;
    RunBands(scope, bands, 50.0, [&](int32_t band, int32_t worker) {
        Scratch& s = scratch[static_cast<size_t>(worker)];
        if (s.pixels.empty()) {
            // The zero rows around the strip are never written.
            s.pixels.assign(static_cast<size_t>(h + 2 * lead) * strip, P { 0 });
            s.block.resize(static_cast<size_t>(kTile) * strip);
            if (sizeof(P) == 4)
                s.planes.assign(static_cast<size_t>(h + 2 * reach) * kLanes, 0);
            if (steps)
                s.run.resize(static_cast<size_t>(h + 2 * reach + 1) * kLanes);
            s.acc.resize(kLanes);
            s.mask.resize(strip);
        }
        CFilterMaskRow masks(scope);
        const int32_t column = firstBand + band;
        const int32_t xBegin = std::max(span.x0, column * kTile);
        const int32_t xEnd = std::min(span.x1, (column + 1) * kTile);
        for (int32_t sx = xBegin; sx < xEnd; sx += strip) {
            const int32_t width = std::min(strip, xEnd - sx);
            uint8_t done[strip] = {};
            for (int32_t y = span.y0; y < span.y1;) {
                const int32_t end = std::min(span.y1, (y / kTile + 1) * kTile);
                const auto* tile = intermediate.FindTile(column, y / kTile);
                for (; y < end; ++y) {
                    P* cells = s.pixels.data() + static_cast<size_t>(lead + y - span.y0) * strip;
                    if (tile) {
                        const P* from = tile->Data() + static_cast<size_t>(y % kTile) * kTile + sx % kTile;
                        std::copy(from, from + width, cells);
                        std::fill(cells + width, cells + strip, P { 0 });
                        for (int32_t c = 0; c < strip; ++c)
                            done[c] |= cells[c] != 0;
                    } else {
                        std::fill(cells, cells + strip, P { 0 });
                    }
                }
            }
            uint8_t any = 0;
            for (int32_t c = 0; c < strip; ++c)
                any |= done[c];
            if (!any)
                continue;
            if constexpr (sizeof(P) == 4)
                for (int32_t r = 0; r < h; ++r) {
                    const P* cells = s.pixels.data() + static_cast<size_t>(r) * strip;
                    uint16_t* row = s.planes.data() + static_cast<size_t>(reach + r) * kLanes;
                    Premultiply(cells, strip, row, row + strip, row + 2 * strip, row + 3 * strip);
                }
            if (steps)
                RunningSums(s.planes.data(), h + 2 * reach, kLanes, kLanes, s.run.data());
            bool all = true;
            for (int32_t c = 0; c < width; ++c)
                all = all && done[c];
            // A tile row at a time: the results go to the destination's
            // tile whole, which is made only when a value kept is not 0.
            for (int32_t y = span.y0; y < span.y1;) {
                const int32_t first = y;
                const int32_t end = std::min(span.y1, (y / kTile + 1) * kTile);
                uint8_t nonZero = 0;
                for (; y < end; ++y) {
                    const int32_t r = y - span.y0;
                    P* out = s.block.data() + static_cast<size_t>(y - first) * strip;
                    if constexpr (sizeof(P) == 4)
                        filter({ &line, kernel.w.data(), s.planes.data() + static_cast<size_t>(reach + r) * kLanes, r,
                            s.acc.data(), out,
                            steps ? s.run.data() + static_cast<size_t>(reach + r) * kLanes : nullptr });
                    else
                        filter({ &line, kernel.w.data(), s.pixels.data() + static_cast<size_t>(lead + r) * strip, r,
                            s.acc.data(), out, nullptr });
                    if (scope.mask) {
                        masks.Read(s.mask.data(), sx, sx + width, y);
                        const P* old = s.pixels.data() + static_cast<size_t>(lead + r) * strip;
                        for (int32_t c = 0; c < width; ++c)
                            out[c] = ThroughMask(out[c], old[c], s.mask[c]);
                    }
                    for (int32_t c = 0; c < strip; ++c)
                        nonZero |= done[c] & (out[c] != 0);
                }
                if (!destination.FindTileRow(column, first)
                    && !(nonZero && destination.GetOrCreateTile(column, first / kTile)))
                    continue;
                for (int32_t row = first; row < end; ++row) {
                    P* cells = destination.FindTileRow(column, row) + sx % kTile;
                    const P* out = s.block.data() + static_cast<size_t>(row - first) * strip;
                    if (all)
                        std::copy(out, out + width, cells);
                    else
                        for (int32_t c = 0; c < width; ++c)
                            if (done[c])
                                cells[c] = out[c];
                }
            }
        }
    });
}

// The kernel with its weights divided by their greatest common divisor.
// Every sum of products and every sum of weights a quotient divides
// shrinks by the same factor, so the quotients stay as they were, while
// the 8-bit sums fit fewer groups of 16-bit lanes (at radius 2, whose
// weights are all even, one instead of two).
TKernel Reduced(const TKernel& kernel)
{
    int32_t divisor = 0;
    for (int32_t i = 0; i <= kernel.reach; ++i)
        divisor = std::gcd(divisor, kernel.w[i]);
    TKernel reduced = kernel;
    if (divisor > 1) {
        for (int32_t& w : reduced.w)
            w /= divisor;
        reduced.total /= divisor;
    }
    return reduced;
}

// seen |= row for n values, n a multiple of kBlock; whether every one of
// them is now set.
inline bool MarkSeen(const uint8_t* __restrict row, uint8_t* __restrict seen, int32_t n)
{
    uint8_t missing[kBlock] = {};
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = 0; k < kBlock; ++k) {
            const auto v = static_cast<uint8_t>(seen[block + k] | row[block + k]);
            seen[block + k] = v;
            missing[k] |= static_cast<uint8_t>(v == 0);
        }
    uint8_t any = 0;
    for (int32_t k = 0; k < kBlock; ++k)
        any |= missing[k];
    return any == 0;
}

// One more row held back in each column not seen yet; n a multiple of
// kBlock.
inline void CountHeld(const uint8_t* __restrict seen, uint8_t* __restrict held, int32_t n)
{
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            held[k] = static_cast<uint8_t>(held[k] + (seen[k] == 0));
}

// to = values where seen is set, left as it is elsewhere.
inline void StoreSeen(
    const uint8_t* __restrict values, const uint8_t* __restrict seen, int32_t n, uint8_t* __restrict to)
{
    const int32_t whole = n / kBlock * kBlock;
    for (int32_t block = 0; block < whole; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            to[k] = seen[k] != 0 ? values[k] : to[k];
    for (int32_t k = whole; k < n; ++k)
        if (seen[k] != 0)
            to[k] = values[k];
}

// Rows of one length kept in blocks of the tile allocator, whose spare
// chunks stay faulted in from one run to the next: scratch of a page's
// size that a fresh allocation would have the system fault in and zero on
// every run, on every thread at once.
class CRowBlocks {
public:
    CRowBlocks() = default;
    ~CRowBlocks()
    {
        for (uint8_t* block : m_blocks)
            CTileAllocator::Free(block);
    }
    CRowBlocks(const CRowBlocks&) = delete;
    CRowBlocks& operator=(const CRowBlocks&) = delete;

    // Room for count rows of bytes bytes each (at most one block), their
    // contents unset. Throws std::bad_alloc, as a vector would.
    void Reserve(int32_t count, size_t bytes)
    {
        m_bytes = bytes;
        m_perBlock = static_cast<int32_t>(kBlockBytes / bytes);
        const auto blocks = static_cast<size_t>((count + m_perBlock - 1) / m_perBlock);
        while (m_blocks.size() < blocks) {
            auto* block = static_cast<uint8_t*>(CTileAllocator::Instance().Allocate(kBlockBytes));
            if (!block)
                throw std::bad_alloc();
            m_blocks.push_back(block);
        }
    }
    uint8_t* Row(int32_t i) const
    {
        return m_blocks[static_cast<size_t>(i / m_perBlock)] + static_cast<size_t>(i % m_perBlock) * m_bytes;
    }

    // The largest class of the allocator's blocks; a row of the widest
    // page, rounded up to a chunk, is half of it.
    static constexpr size_t kBlockBytes = 65536;

private:
    std::vector<uint8_t*> m_blocks;
    size_t m_bytes = 0;
    int32_t m_perBlock = 1;
};

// The longest reach the 8-bit blur without a mask takes through a window
// of rows (WindowPass8), radius 11.4: the rows within reach of a band's
// edges are filtered across ahead of the others and stored once more,
// up to half of a band's 128 rows.
constexpr int32_t kWindowReach = 32;
static_assert(2 * kWindowReach <= kTile);

// The 8-bit blur without a mask in one sweep over the page. Each band (a
// tile row) filters its rows across into a ring of rows and its output
// rows down out of that window straight into the destination, so no
// intermediate image is stored, faulted in and read back. The rows within
// reach of a band's edges are filtered across first, for every band at
// once: the bands beside it read them too, and where the destination is
// the source a band overwrites its rows while its neighbours may still
// need them. The bytes are the two passes' own: the same truncated
// quotients across, then down.
//
// The two passes leave alone a column whose results across are 0 all the
// way down (the destination keeps what it held there). A band knows a
// column has content once a row of its window holds some; the output rows
// before that are 0, so they are held back and written at the end to the
// columns some band saw content in.
void WindowPass8(TFilterScope& scope, const TFilterSpan& span, const TKernel& unreduced, const CImageTile8& source,
    CImageTile8& destination)
{
    const TKernel kernel = Reduced(unreduced);
    const TLine across = MakeLine(kernel, span.x1 - span.x0);
    const TLine down = MakeLine(kernel, span.y1 - span.y0);
    const int32_t len = across.len, reach = down.reach, window = 2 * reach + 1;
    const ptrdiff_t lead = across.reach;
    const auto rowBytes = static_cast<size_t>(RoundUp(len, kChunk));
    const auto stride = static_cast<size_t>(RoundUp(len, kBlock));
    const auto filterAcross = Choose<&FilterRow<uint8_t, int32_t>, TRowWork<uint8_t, int32_t>>();
    const auto filterDown = Choose<&FilterWindowRow, TWindowWork>();
    const int32_t firstBand = span.y0 / kTile;
    const int32_t bands = (span.y1 - 1) / kTile - firstBand + 1;
    const auto bandTop = [&](int32_t band) { return std::max(span.y0, (firstBand + band) * kTile); };
    const auto bandEnd = [&](int32_t band) { return std::min(span.y1, (firstBand + band + 1) * kTile); };
    // Each band's edge rows across: its first reach rows, then its last
    // reach rows (a short band's rows near both edges count as first).
    // Only rows with content are written, on the workers; the rest are
    // marked empty, so the buffer is never cleared.
    const size_t edgeCount = static_cast<size_t>(bands) * 2 * static_cast<size_t>(reach);
    std::vector<CRowBlocks> edges(static_cast<size_t>(bands));
    std::vector<uint8_t> edgeFull(edgeCount, 0);
    // Row y's place among the edge rows, or -1 in the middle of its band.
    const auto edgeSlot = [&](int32_t y) -> ptrdiff_t {
        const int32_t band = y / kTile - firstBand;
        const int32_t top = bandTop(band), end = bandEnd(band);
        int32_t slot = -1;
        if (y - top < reach)
            slot = y - top;
        else if (end - y <= reach)
            slot = reach + y - (end - reach);
        if (slot < 0)
            return -1;
        return static_cast<ptrdiff_t>(band) * 2 * reach + slot;
    };
    const auto edgeRow = [&](ptrdiff_t slot) {
        return edges[static_cast<size_t>(slot / (2 * reach))].Row(static_cast<int32_t>(slot % (2 * reach)));
    };
    const std::vector<uint8_t> zeros(rowBytes, 0);
    // Per band, two rows: the columns its window held content in, and how
    // many of its first output rows it held back for each column.
    std::vector<CRowBlocks> marks(static_cast<size_t>(bands));
    std::vector<uint8_t> heldAny(static_cast<size_t>(bands), 0);
    struct Scratch {
        std::vector<uint8_t> in, out;
        CRowBlocks ring;
        std::vector<int32_t> acc;
        std::vector<const uint8_t*> rows;
    };
    std::vector<Scratch> scratch(static_cast<size_t>(FilterWorkers(scope)));
    const auto scratchOf = [&](int32_t worker) -> Scratch& {
        Scratch& s = scratch[static_cast<size_t>(worker)];
        if (s.in.empty()) {
            s.in.assign(rowBytes + 2 * static_cast<size_t>(lead), 0);
            s.ring.Reserve(window, rowBytes);
            s.out.resize(rowBytes);
            s.acc.resize(kChunk);
            s.rows.resize(static_cast<size_t>(window));
        }
        return s;
    };
    // Source row y filtered across into to; false, to untouched, for a row
    // without content.
    const auto filterRow = [&](Scratch& s, int32_t y, uint8_t* to) {
        uint8_t* in = s.in.data() + lead;
        GatherRow(source, span.x0, span.x1, y, in);
        if (AllZero(in, static_cast<int32_t>(stride)))
            return false;
        filterAcross({ &across, kernel.w.data(), in, to, nullptr, s.acc.data(), nullptr });
        return true;
    };

    std::atomic<int32_t> finished { 0 };
    RunBands(scope, bands, 0.0, [&](int32_t band, int32_t worker) {
        Scratch& s = scratchOf(worker);
        edges[static_cast<size_t>(band)].Reserve(2 * reach, rowBytes);
        for (int32_t y = bandTop(band); y < bandEnd(band); ++y)
            if (const ptrdiff_t slot = edgeSlot(y); slot >= 0)
                edgeFull[static_cast<size_t>(slot)] = filterRow(s, y, edgeRow(slot));
        finished.fetch_add(1, std::memory_order_relaxed);
    });
    // A stopped run goes no further: its caller drops what it wrote.
    if (finished.load() != bands)
        return;
    finished = 0;
    RunBands(scope, bands, 50.0, [&](int32_t band, int32_t worker) {
        Scratch& s = scratchOf(worker);
        CRowBlocks& mark = marks[static_cast<size_t>(band)];
        mark.Reserve(2, stride);
        uint8_t* seen = mark.Row(0);
        uint8_t* held = mark.Row(1);
        // The padding past the line counts as seen, so it never holds a
        // row back.
        std::fill_n(seen, len, uint8_t { 0 });
        std::fill(seen + len, seen + stride, uint8_t { 1 });
        std::fill_n(held, stride, uint8_t { 0 });
        bool allSeen = false;
        // Row y of the window filtered across.
        const auto bring = [&](int32_t y) -> const uint8_t* {
            if (y < span.y0 || y >= span.y1)
                return zeros.data();
            const uint8_t* row = nullptr;
            if (const ptrdiff_t slot = edgeSlot(y); slot >= 0) {
                if (!edgeFull[static_cast<size_t>(slot)])
                    return zeros.data();
                row = edgeRow(slot);
            } else {
                uint8_t* to = s.ring.Row(y % window);
                if (!filterRow(s, y, to))
                    return zeros.data();
                row = to;
            }
            if (!allSeen)
                allSeen = MarkSeen(row, seen, static_cast<int32_t>(stride));
            return row;
        };
        const int32_t top = bandTop(band), end = bandEnd(band);
        for (int32_t i = 0; i < window; ++i)
            s.rows[static_cast<size_t>(i)] = bring(top - reach + i);
        for (int32_t y = top; y < end; ++y) {
            if (y > top) {
                std::copy(s.rows.begin() + 1, s.rows.end(), s.rows.begin());
                s.rows.back() = bring(y + reach);
            }
            filterDown({ &down, kernel.w.data(), s.rows.data() + reach, len, y - span.y0, s.acc.data(), s.out.data() });
            if (allSeen) {
                StoreRow(destination, span.x0, span.x1, y, s.out.data());
                continue;
            }
            CountHeld(seen, held, static_cast<int32_t>(stride));
            heldAny[static_cast<size_t>(band)] = 1;
            // A value that is not 0 comes from a column with content.
            for (int32_t x = span.x0; x < span.x1;) {
                const int32_t column = x / kTile;
                const int32_t xEnd = std::min(span.x1, (column + 1) * kTile);
                const uint8_t* from = s.out.data() + (x - span.x0);
                const uint8_t* kept = seen + (x - span.x0);
                uint8_t* row = destination.FindTileRow(column, y);
                if (!row && std::any_of(from, from + (xEnd - x), [](uint8_t v) { return v != 0; })
                    && destination.GetOrCreateTile(column, y / kTile))
                    row = destination.FindTileRow(column, y);
                if (row)
                    StoreSeen(from, kept, xEnd - x, row + x % kTile);
                x = xEnd;
            }
        }
        finished.fetch_add(1, std::memory_order_relaxed);
    });
    if (finished.load() != bands)
        return;
    // The held-back rows of the columns with content anywhere, all 0.
    std::vector<uint8_t> content(stride, 0);
    for (int32_t band = 0; band < bands; ++band) {
        const uint8_t* seen = marks[static_cast<size_t>(band)].Row(0);
        for (size_t c = 0; c < stride; ++c)
            content[c] |= seen[c];
    }
    for (int32_t band = 0; band < bands; ++band) {
        if (!heldAny[static_cast<size_t>(band)])
            continue;
        const uint8_t* held = marks[static_cast<size_t>(band)].Row(1);
        for (int32_t c = 0; c < len; ++c) {
            if (held[c] == 0 || content[static_cast<size_t>(c)] == 0)
                continue;
            const int32_t x = span.x0 + c;
            for (int32_t y = bandTop(band); y < bandTop(band) + held[c]; ++y)
                if (uint8_t* row = destination.FindTileRow(x / kTile, y))
                    row[x % kTile] = 0;
        }
    }
}

template <class Tiles>
int BlurPasses(TFilterScope& scope, const Tiles& source, Tiles& intermediate, Tiles& destination, double radius)
{
    // The kernel's weights need a positive radius; anything else (zero,
    // negative, NaN) would give no taps at all, so nothing is changed.
    if (!(radius > 0.0))
        return 1;
    const TKernel kernel = MakeKernel(radius, std::max(source.Width(), source.Height()));
    const TFilterSpan span = ClipFilterArea(scope.area, source.Width(), source.Height());
    // A window's alpha-weighted colour sum reaches 255 x 255 x the weight;
    // past 32 bits (radii above about 200) the sums are 64-bit.
    const bool wide = Tiles::kIs32 && kernel.total * 255 * 255 > INT32_MAX;
    // 8-bit sums (255 x the weight) never need them.
    using Wide = std::conditional_t<Tiles::kIs32, int64_t, int32_t>;
    if (!span.Empty()) {
        if (wide)
            HorizontalPass<Tiles, Wide>(scope, span, kernel, source, intermediate);
        else
            HorizontalPass<Tiles, int32_t>(scope, span, kernel, source, intermediate);
    }
    if (scope.mask) {
        if (scope.pool)
            destination.Assign(intermediate, *scope.pool);
        else
            destination.Assign(intermediate);
    }
    if (span.Empty())
        return 1;
    if (wide)
        VerticalPass<Tiles, Wide>(scope, span, kernel, intermediate, destination);
    else
        VerticalPass<Tiles, int32_t>(scope, span, kernel, intermediate, destination);
    return 1;
}

template <class Tile> int Blur(TFilterScope& scope, const Tile& source, Tile& destination, double radius)
{
    if constexpr (!Tile::kIs32)
        if (!scope.mask && radius > 0.0) {
            const TKernel kernel = MakeKernel(radius, std::max(source.Width(), source.Height()));
            if (kernel.reach <= kWindowReach) {
                const TFilterSpan span = ClipFilterArea(scope.area, source.Width(), source.Height());
                if (!span.Empty())
                    WindowPass8(scope, span, kernel, source, destination);
                return 1;
            }
        }
    Tile intermediate;
    intermediate.Resize(source.Width(), source.Height());
    if (scope.mask) {
        if (scope.pool)
            intermediate.Assign(source, *scope.pool);
        else
            intermediate.Assign(source);
    }
    return BlurPasses(scope, source, intermediate, destination, radius);
}

} // namespace

int GaussianBlurPasses32(TFilterScope& scope, const CImageTile32& source, CImageTile32& intermediate,
    CImageTile32& destination, double radius)
{
    return BlurPasses(scope, source, intermediate, destination, radius);
}

int GaussianBlurPasses8(
    TFilterScope& scope, const CImageTile8& source, CImageTile8& intermediate, CImageTile8& destination, double radius)
{
    return BlurPasses(scope, source, intermediate, destination, radius);
}

int GaussianBlur32(TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, double radius)
{
    return Blur(scope, source, destination, radius);
}

int GaussianBlur8(TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, double radius)
{
    return Blur(scope, source, destination, radius);
}

} // namespace kiln
