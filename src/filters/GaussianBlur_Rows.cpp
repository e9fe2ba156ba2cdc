#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "filters/BlurTileWalk.h"
#include "filters/GaussianBlurImpl.h"
#include "image/RowOpsIsa.h"

namespace kiln::gauss {

namespace {

// trunc(a / b) from the reciprocal of b, exact for 0 <= a < 2^53, 1 <= b <
// 2^31 and quotients below 256: the product lies within 2^-44 of a / b, and
// a quotient that is not whole lies at least 1 / b >= 2^-31 below the next
// integer, so a nudge of 2^-33 puts every product into the right unit.
inline int32_t Quotient(double a, double reciprocal)
{
    return static_cast<int32_t>(a * reciprocal + 0x1p-33);
}

// Taps step values apart in one buffer.
template <class V> struct TStridedTaps {
    const V* centre;
    ptrdiff_t step;
    const V* operator()(ptrdiff_t i) const { return centre + i * step; }
};
template <class V> TStridedTaps(const V*, ptrdiff_t) -> TStridedTaps<V>;

// Taps in rows of their own: centre[i] is the row i taps from the centre,
// read from offset on.
template <class V> struct TRowTaps {
    const V* const* centre;
    ptrdiff_t offset;
    const V* operator()(ptrdiff_t i) const { return centre[i] + offset; }
};
template <class V> TRowTaps(const V* const*, ptrdiff_t) -> TRowTaps<V>;

// acc[k] = w0 v0[k] + sum over i = 1 .. reach of w(i) (v-i[k] + vi[k]) for
// k < count (a multiple of Block), vi = at(i) the values i taps from the
// centre; the positions beyond the line hold zeros. Each block keeps its
// sums in registers while the taps go by.
template <int32_t Block, class Acc, class Taps>
inline void ConvolveBlocks(Taps at, const int32_t* w, int32_t reach, Acc* __restrict acc, int32_t count)
{
    constexpr int32_t half = Block / 2;
    const Acc w0 = w[0];
    for (int32_t block = 0; block < count; block += Block) {
        const auto* __restrict centre = at(0) + block;
        Acc sum[half], more[half];
        for (int32_t k = 0; k < half; ++k) {
            sum[k] = w0 * static_cast<Acc>(centre[k]);
            more[k] = w0 * static_cast<Acc>(centre[half + k]);
        }
        for (int32_t i = 1; i <= reach; ++i) {
            const Acc wi = w[i];
            const auto* __restrict lo = at(-i) + block;
            const auto* __restrict hi = at(i) + block;
            for (int32_t k = 0; k < half; ++k) {
                sum[k] += wi * (static_cast<Acc>(lo[k]) + static_cast<Acc>(hi[k]));
                more[k] += wi * (static_cast<Acc>(lo[half + k]) + static_cast<Acc>(hi[half + k]));
            }
        }
        for (int32_t k = 0; k < half; ++k) {
            acc[block + k] = sum[k];
            acc[block + half + k] = more[k];
        }
    }
}

// ConvolveBlocks in the blocks of the build (kWidestBlock where widest),
// count a multiple of kWidestBlock.
template <class Acc, class Taps>
inline void Convolve(bool widest, Taps at, const int32_t* w, int32_t reach, Acc* __restrict acc, int32_t count)
{
    if (widest)
        ConvolveBlocks<kWidestBlock>(at, w, reach, acc, count);
    else
        ConvolveBlocks<kWideBlock>(at, w, reach, acc, count);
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

// x / d for 0 <= x < 2^31 and 1 <= d with x / d < 256, from the float
// reciprocal of d. Converting x, rounding the reciprocal and rounding the
// product each move the quotient by at most 2^-24 of it, 3 x 255 x 2^-24
// < 2^-14 in all; the nudge of 2^-14 (and its own rounding, at most 2^-17)
// lifts every estimate to or above the true quotient and less than one
// above it, so truncated it is the quotient or one more, and one step
// down mends it. (q + 1) d stays below 2^32: d < 2^31 / 255.
inline uint32_t QuotientAbove(uint32_t x, uint32_t d, float inverse)
{
    auto q
        = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(x)) * inverse + 0x1p-14f));
    q -= static_cast<uint32_t>(q * d > x);
    return q;
}

// The colour channels of a 32-bit pixel from its 32-bit sums (below 2^31,
// quotients below 256), through one reciprocal of the alpha sum.
inline uint32_t Colours32(int32_t sa, int32_t sr, int32_t sg, int32_t sb)
{
    // A select of integers, which one of floats would not be.
    const auto d = static_cast<uint32_t>(sa > 1 ? sa : 1);
    const float inverse = blur::Inverse(d);
    return QuotientAbove(static_cast<uint32_t>(sr), d, inverse) << 16
        | QuotientAbove(static_cast<uint32_t>(sg), d, inverse) << 8
        | QuotientAbove(static_cast<uint32_t>(sb), d, inverse);
}

// The four channel planes of the pixels of Divide32, as Premultiply would
// make them of its results: where the row goes next, so its quotients are
// not packed to be taken apart again.
struct TPlanes32 {
    uint16_t* a;
    uint16_t* r;
    uint16_t* g;
    uint16_t* b;
};

// The ring's four planes from the pixel at offset on.
template <class Job> TPlanes32 RingPlanesAt(const Job& job, int32_t offset)
{
    uint16_t* at = job.ring + offset;
    return { at, at + job.ringStride, at + 2 * job.ringStride, at + 3 * job.ringStride };
}

// Divide32 for 32-bit sums, alpha by float reciprocals (FloatAlpha) or
// double ones; with Ring the planes too. The choices are made outside the
// loop, which then has no branch and vectorises. count is a multiple of
// Block.
template <bool Uniform, bool FloatAlpha, bool Ring, int32_t Block>
inline void Divide32Sums(const int32_t* __restrict sa, const int32_t* __restrict sr, const int32_t* __restrict sg,
    const int32_t* __restrict sb, const double* __restrict inverseWeight, const float* __restrict inverseWeightF,
    int32_t count, uint32_t* __restrict out, uint16_t* __restrict ringA, uint16_t* __restrict ringR,
    uint16_t* __restrict ringG, uint16_t* __restrict ringB)
{
    for (int32_t block = 0; block < count; block += Block)
        for (int32_t k = block; k < block + Block; ++k) {
            uint32_t a = 0;
            if constexpr (FloatAlpha)
                a = static_cast<uint32_t>(QuotientF(static_cast<float>(sa[k]), inverseWeightF[Uniform ? 0 : k]));
            else
                a = static_cast<uint32_t>(Quotient(static_cast<double>(sa[k]), inverseWeight[Uniform ? 0 : k]));
            const uint32_t colours = Colours32(sa[k], sr[k], sg[k], sb[k]);
            out[k] = a << 24 | colours;
            if constexpr (Ring) {
                ringA[k] = static_cast<uint16_t>(a);
                ringR[k] = static_cast<uint16_t>(a * (colours >> 16));
                ringG[k] = static_cast<uint16_t>(a * ((colours >> 8) & 0xff));
                ringB[k] = static_cast<uint16_t>(a * (colours & 0xff));
            }
        }
}

// The line's float reciprocals from position at on, or null where it has
// none.
inline const float* FloatInverses(const TLine& line, size_t at)
{
    return line.inverseWeightF.empty() ? nullptr : line.inverseWeightF.data() + at;
}

// The blurred pixels from the sums: alpha is the mean over the taps'
// weight, colour the mean over the taps' alpha-weighted weight; nothing
// but transparent taps gives 0. count is a multiple of kBlock.
//
// 32-bit sums (below 2^31, quotients below 256) divide in floats, eight
// lanes a vector: each colour by the float reciprocal of its alpha sum,
// one division for the three, whose quotient is off by at most one and
// mended (Colours32); alpha by the line's float reciprocals where there
// are some (inverseWeightF, see QuotientF). 64-bit sums go through
// doubles. With ring, 32-bit sums also give the pixels' planes, in blocks
// of kWideBlock where widest (count a multiple of it then): the 16-bit
// planes fill the AVX-512 build's vectors only so.
template <bool Uniform, class Acc>
inline void Divide32(const Acc* __restrict sa, const Acc* __restrict sr, const Acc* __restrict sg,
    const Acc* __restrict sb, const double* __restrict inverseWeight, const float* __restrict inverseWeightF,
    int32_t count, uint32_t* __restrict out, const TPlanes32* ring = nullptr, bool widest = false)
{
    if constexpr (sizeof(Acc) == 4) {
        const auto divide = [&](auto floatAlpha, auto withRing) {
            constexpr bool kFloatAlpha = decltype(floatAlpha)::value, kRing = decltype(withRing)::value;
            const auto inBlocks = [&](auto block) {
                Divide32Sums<Uniform, kFloatAlpha, kRing, decltype(block)::value>(sa, sr, sg, sb, inverseWeight,
                    inverseWeightF, count, out, kRing ? ring->a : nullptr, kRing ? ring->r : nullptr,
                    kRing ? ring->g : nullptr, kRing ? ring->b : nullptr);
            };
            if (kRing && widest)
                inBlocks(std::integral_constant<int32_t, kWideBlock> {});
            else
                inBlocks(std::integral_constant<int32_t, kBlock> {});
        };
        using Yes = std::true_type;
        using No = std::false_type;
        if (inverseWeightF && ring)
            divide(Yes {}, Yes {});
        else if (inverseWeightF)
            divide(Yes {}, No {});
        else if (ring)
            divide(No {}, Yes {});
        else
            divide(No {}, No {});
        return;
    }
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

// Convolve of a 32-bit blur's alpha plane where its sums fit 16 bits
// (TLine::alpha16): twice the lanes a vector, and nothing to widen on the
// way; at(i) is where the values i taps from the centre start. count is a
// multiple of kWideBlock.
template <class Taps>
inline void ConvolveAlpha16(Taps at, const int32_t* w, int32_t reach, int32_t* __restrict acc, int32_t count)
{
    const auto w0 = static_cast<uint16_t>(w[0]);
    for (int32_t block = 0; block < count; block += kWideBlock) {
        const uint16_t* __restrict centre = at(0) + block;
        uint16_t sum[kWideBlock];
        for (int32_t k = 0; k < kWideBlock; ++k)
            sum[k] = static_cast<uint16_t>(w0 * centre[k]);
        for (int32_t i = 1; i <= reach; ++i) {
            const auto wi = static_cast<uint16_t>(w[i]);
            const uint16_t* __restrict lo = at(-i) + block;
            const uint16_t* __restrict hi = at(i) + block;
            for (int32_t k = 0; k < kWideBlock; ++k)
                sum[k] = static_cast<uint16_t>(sum[k] + wi * static_cast<uint16_t>(lo[k] + hi[k]));
        }
        for (int32_t k = 0; k < kWideBlock; ++k)
            acc[block + k] = sum[k];
    }
}

// The one-alpha road (kAlphaBlock): the bytes of one block of pixels
// blurred as 8-bit values, at(i) where the values i taps from the centre
// start; divide as for Blur8OneGroup, its reciprocals also the road's of
// several groups. The count is fixed: the sums vectorise only so.
constexpr int32_t kAlphaBlockBytes = 4 * kAlphaBlock;
template <bool Uniform, class Taps>
inline void BlurChannels(
    Taps at, const TLine& line, const int32_t* w, const TDivide8& divide, int32_t* acc, uint8_t* out)
{
    if (line.groupEnds.size() == 1) {
        Blur8OneGroup<kAlphaBlockBytes, Uniform>(at, w, line.reach, divide, out, kAlphaBlockBytes);
        return;
    }
    Convolve8<kAlphaBlockBytes>(at, w, line.groupEnds.data(), line.groupEnds.size(), acc, kAlphaBlockBytes);
    Divide8F<Uniform>(acc, divide.inverseWeight, kAlphaBlockBytes, out);
}

// Pixels of n (a multiple of kBlock) whose windows held alpha 0 alone are
// 0, whatever colour their taps held: as the alpha-weighted sums give them.
inline void ClearTransparent(uint32_t* __restrict px, int32_t n)
{
    for (int32_t block = 0; block < n; block += kBlock)
        for (int32_t k = block; k < block + kBlock; ++k)
            px[k] = (px[k] >> 24) != 0 ? px[k] : 0u;
}

} // namespace

namespace {

// The blocks on each side of a block that FilterRowByAlpha looks into:
// reaches of up to this many blocks take the one-alpha road.
constexpr int32_t kAlphaSides = 4;

// A 32-bit line taps one by one, each block of kAlphaBlock pixels by its
// road: its pixels' bytes blurred as they lie where its windows hold one
// alpha, otherwise the channel planes weighted by alpha, made only as far
// as those blocks' taps reach.
void FilterRowByAlpha(const TRowWork<uint32_t, int32_t>& job, uint16_t* const plane[4])
{
    const TLine& line = *job.line;
    const int32_t len = line.len, reach = line.reach;
    const auto* bytes = reinterpret_cast<const uint8_t*>(job.in);
    auto* outBytes = reinterpret_cast<uint8_t*>(job.out);
    // The interior's divisor for all, the float reciprocals where the
    // line's ends cut taps off.
    uint16_t magic = 0;
    uint8_t shift = 0;
    if (!line.magic.empty() && len > 2 * reach) {
        magic = line.magic[static_cast<size_t>(len / 2)];
        shift = line.magicShift[static_cast<size_t>(len / 2)];
    }
    const int32_t planeEnd = RoundUp(len, kAlphaBlock);
    // The planes are made as far as this; the runs go left to right, so
    // each makes only what lies past it.
    int32_t planesMade = 0;
    for (int32_t start = 0; start < len; start += kChunk) {
        const int32_t count = RoundUp(std::min(kChunk, len - start), kAlphaBlock);
        const int32_t blocks = count / kAlphaBlock;
        // The one alpha of each block the chunk's taps reach into (those
        // past the line's ends are none), then whether each block's taps
        // lie in blocks of one alpha, the same for all: then every tap of
        // its windows holds it.
        const int32_t firstBlock = std::max(0, start - reach) / kAlphaBlock;
        const int32_t endBlock = std::min(planeEnd, start + count + RoundUp(reach, kAlphaBlock)) / kAlphaBlock;
        uint16_t alpha[kChunk / kAlphaBlock + 2 * kAlphaSides];
        for (int32_t b = firstBlock; b < endBlock; ++b)
            alpha[b - firstBlock] = BlockAlpha(job.in + b * kAlphaBlock, std::min(kAlphaBlock, len - b * kAlphaBlock));
        uint8_t one[kChunk / kAlphaBlock];
        for (int32_t b = 0; b < blocks; ++b) {
            const int32_t x = start + b * kAlphaBlock;
            const int32_t lo = std::max(0, x - reach) / kAlphaBlock;
            const int32_t hi = (std::min(len, x + kAlphaBlock + reach) - 1) / kAlphaBlock;
            const uint16_t first = alpha[lo - firstBlock];
            bool same = first != kMixedAlpha;
            for (int32_t k = lo + 1; k <= hi; ++k)
                same = same && alpha[k - firstBlock] == first;
            one[b] = same ? 1 : 0;
        }
        ForRuns(one, blocks, [&](int32_t first, int32_t end, bool oneAlpha) {
            const int32_t p0 = start + first * kAlphaBlock, p1 = start + end * kAlphaBlock, n = p1 - p0;
            if (oneAlpha) {
                for (int32_t q = p0; q < p1; q += kAlphaBlock) {
                    const TDivide8 divide { line.inverseWeightF4.data() + 4 * ptrdiff_t { q }, magic, shift,
                        4 * (reach - q), 4 * (len - reach - q) };
                    BlurChannels<false>(TStridedTaps { bytes + 4 * ptrdiff_t { q }, 4 }, line, job.w, divide, job.acc,
                        outBytes + 4 * ptrdiff_t { q });
                }
                ClearTransparent(job.out + p0, n);
                if (job.ring) {
                    const TPlanes32 ring = RingPlanesAt(job, p0);
                    Premultiply(job.out + p0, n, ring.a, ring.r, ring.g, ring.b);
                }
                return;
            }
            // The planes as far as these blocks' taps reach, in whole
            // blocks (the pixels past the line are zeros).
            const int32_t b0 = std::max(planesMade, std::max(0, p0 - reach) / kAlphaBlock * kAlphaBlock);
            const int32_t b1 = std::max(b0, std::min(planeEnd, RoundUp(p1 + reach, kAlphaBlock)));
            planesMade = b1;
            if (job.widest)
                Premultiply<kWideBlock>(
                    job.in + b0, b1 - b0, plane[0] + b0, plane[1] + b0, plane[2] + b0, plane[3] + b0);
            else
                Premultiply(job.in + b0, b1 - b0, plane[0] + b0, plane[1] + b0, plane[2] + b0, plane[3] + b0);
            int32_t* acc[4];
            for (int c = 0; c < 4; ++c) {
                acc[c] = job.acc + c * kChunk + (p0 - start);
                if (c == 0 && line.alpha16)
                    ConvolveAlpha16(TStridedTaps { plane[0] + p0, 1 }, job.w, reach, acc[0], n);
                else
                    Convolve(job.widest, TStridedTaps { plane[c] + p0, 1 }, job.w, reach, acc[c], n);
            }
            TPlanes32 ring {};
            if (job.ring)
                ring = RingPlanesAt(job, p0);
            Divide32<false>(acc[0], acc[1], acc[2], acc[3], line.inverseWeight.data() + p0,
                FloatInverses(line, static_cast<size_t>(p0)), n, job.out + p0, job.ring ? &ring : nullptr, job.widest);
        });
    }
}

} // namespace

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
        constexpr bool kStepsFit = sizeof(Acc) == 4;
        // A line without a block of one alpha (a page whose alpha changes
        // every few pixels) has no window of one alpha either, and goes
        // the plain road whole.
        const auto anyAlike = [&] {
            for (int32_t x = 0; x < len; x += kAlphaBlock)
                if (BlockAlpha(job.in + x, std::min(kAlphaBlock, len - x)) != kMixedAlpha)
                    return true;
            return false;
        };
        if constexpr (kStepsFit)
            if (line.stepReach.empty() && !line.inverseWeightF.empty() && line.reach <= kAlphaSides * kAlphaBlock
                && anyAlike()) {
                FilterRowByAlpha(job, plane);
                return;
            }
        if (job.widest)
            Premultiply<kWideBlock>(job.in, RoundUp(len, kWideBlock), plane[0], plane[1], plane[2], plane[3]);
        else
            Premultiply(job.in, RoundUp(len, kWideBlock), plane[0], plane[1], plane[2], plane[3]);
        const bool steps = kStepsFit && !line.stepReach.empty();
        if (steps)
            for (int c = 0; c < 4; ++c)
                RunningSums(job.planes + c * stride, stride, 1, 1, job.run + c * (stride + 1));
        // Whole wide blocks, the pixels and planes past the line too (the
        // buffers are padded to whole chunks).
        for (int32_t start = 0; start < len; start += kChunk) {
            const int32_t count = RoundUp(std::min(kChunk, len - start), kWidestBlock);
            Acc* acc[4];
            for (int c = 0; c < 4; ++c) {
                acc[c] = job.acc + c * kChunk;
                if constexpr (kStepsFit)
                    if (steps) {
                        ConvolveSteps(job.run + c * (stride + 1) + reach + start, 1, line.stepReach.data(),
                            line.stepWeight.data(), line.stepReach.size(), acc[c], count);
                        continue;
                    }
                if constexpr (sizeof(Acc) == 4)
                    if (c == 0 && line.alpha16) {
                        ConvolveAlpha16(TStridedTaps { plane[0] + start, 1 }, job.w, reach, acc[0], count);
                        continue;
                    }
                Convolve(job.widest, TStridedTaps { plane[c] + start, 1 }, job.w, reach, acc[c], count);
            }
            TPlanes32 ring {};
            if (job.ring)
                ring = RingPlanesAt(job, start);
            Divide32<false>(acc[0], acc[1], acc[2], acc[3], line.inverseWeight.data() + start,
                FloatInverses(line, static_cast<size_t>(start)), count, job.out + start, job.ring ? &ring : nullptr,
                job.widest);
        }
    }
}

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
            Convolve(job.widest, TStridedTaps { job.row, kLanes }, job.w, line.reach, job.acc, kLanes);
        Divide32<true>(job.acc, job.acc + strip, job.acc + 2 * strip, job.acc + 3 * strip, &line.inverseWeight[job.r],
            FloatInverses(line, static_cast<size_t>(job.r)), strip, job.out);
    } else {
        Convolve8<kLanes>(
            TStridedTaps { job.row, kLanes }, job.w, line.groupEnds.data(), line.groupEnds.size(), job.acc, kLanes);
        if (!line.inverseWeightF.empty())
            Divide8F<true>(job.acc, &line.inverseWeightF[job.r], strip, job.out);
        else
            Divide8<true>(job.acc, &line.inverseWeight[job.r], strip, job.out);
    }
}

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

void FilterWindowRow32(TWindowWork32 job)
{
    const TLine& line = *job.line;
    const auto r = static_cast<size_t>(job.r);
    for (int32_t start = job.p0; start < job.p1; start += kChunk) {
        const int32_t count = RoundUp(std::min(kChunk, job.p1 - start), kWidestBlock);
        if (line.alpha16)
            ConvolveAlpha16(TRowTaps { job.planes, start }, job.w, line.reach, job.acc, count);
        else
            Convolve(job.widest, TRowTaps { job.planes, start }, job.w, line.reach, job.acc, count);
        for (int c = 1; c < 4; ++c)
            Convolve(job.widest, TRowTaps { job.planes, c * job.planeStride + start }, job.w, line.reach,
                job.acc + c * kChunk, count);
        Divide32<true>(job.acc, job.acc + kChunk, job.acc + 2 * kChunk, job.acc + 3 * kChunk, &line.inverseWeight[r],
            FloatInverses(line, r), count, job.out + start);
    }
}

void FilterWindowOneAlpha32(TWindowWork32 job)
{
    const TLine& line = *job.line;
    const auto r = static_cast<size_t>(job.r);
    auto* outBytes = reinterpret_cast<uint8_t*>(job.out);
    TDivide8 divide { &line.inverseWeightF[r], 0, 0, 0, 0 };
    if (!line.magic.empty())
        divide = { divide.inverseWeight, line.magic[r], line.magicShift[r], 0, kAlphaBlockBytes };
    for (int32_t q = job.p0; q < job.p1; q += kAlphaBlock)
        BlurChannels<true>(
            TRowTaps { job.pixels, 4 * ptrdiff_t { q } }, line, job.w, divide, job.acc, outBytes + 4 * ptrdiff_t { q });
    ClearTransparent(job.out + job.p0, job.p1 - job.p0);
}

// The hot loops built three times, for the baseline processor and, chosen
// when the processor has them, for AVX2 and for AVX-512; all give the same
// integers. The AVX-512 build also has fused multiply-adds, which the
// compiler may use for a product and its nudge in the quotients: one
// rounding fewer keeps every product nearer than the bounds of Quotient
// and QuotientF allow for, and the colours are mended to the exact quotient
// either way.
// Whether the build sums in blocks of kWidestBlock, known where the body
// is built in, so each build keeps only its own loops.
template <class Job> void SetWidest(Job& job, bool widest)
{
    if constexpr (requires { job.widest; })
        job.widest = widest;
}

template <auto Body, class Job> [[gnu::flatten]] void RunBaseline(Job job)
{
    SetWidest(job, false);
    Body(job);
}

#if defined(__x86_64__) || defined(__i386__)
template <auto Body, class Job> [[gnu::flatten, gnu::target("avx2")]] void RunAvx2(Job job)
{
    SetWidest(job, false);
    Body(job);
}

template <auto Body, class Job> [[gnu::flatten, gnu::target(PW_AVX512_TARGET)]] void RunAvx512(Job job)
{
    SetWidest(job, true);
    Body(job);
}
#endif

template <auto Body, class Job> Kernel<Job> Choose()
{
    switch (TakenBuild()) {
#if defined(__x86_64__) || defined(__i386__)
    case EGaussianBuild::kAvx512:
        return &RunAvx512<Body, Job>;
    case EGaussianBuild::kAvx2:
        return &RunAvx2<Body, Job>;
#endif
    default:
        return &RunBaseline<Body, Job>;
    }
}

EGaussianBuild TakenBuild()
{
    if (!RowOpsUseAvx2())
        return EGaussianBuild::kBaseline;
    return RowOpsUseAvx512() ? EGaussianBuild::kAvx512 : EGaussianBuild::kAvx2;
}

} // namespace kiln::gauss

namespace kiln {

EGaussianBuild LimitGaussianBlurBuild(EGaussianBuild widest)
{
    AllowRowOpsAvx2(widest != EGaussianBuild::kBaseline);
    AllowRowOpsAvx512(widest == EGaussianBuild::kAvx512);
    return gauss::TakenBuild();
}

} // namespace kiln

namespace kiln::gauss {

// The builds the passes and the sweep choose from.
template Kernel<TRowWork<uint32_t, int32_t>> Choose<&FilterRow<uint32_t, int32_t>, TRowWork<uint32_t, int32_t>>();
template Kernel<TRowWork<uint32_t, int64_t>> Choose<&FilterRow<uint32_t, int64_t>, TRowWork<uint32_t, int64_t>>();
template Kernel<TRowWork<uint8_t, int32_t>> Choose<&FilterRow<uint8_t, int32_t>, TRowWork<uint8_t, int32_t>>();
template Kernel<TColumnWork<uint32_t, int32_t>>
Choose<&FilterColumnRow<uint32_t, int32_t>, TColumnWork<uint32_t, int32_t>>();
template Kernel<TColumnWork<uint32_t, int64_t>>
Choose<&FilterColumnRow<uint32_t, int64_t>, TColumnWork<uint32_t, int64_t>>();
template Kernel<TColumnWork<uint8_t, int32_t>>
Choose<&FilterColumnRow<uint8_t, int32_t>, TColumnWork<uint8_t, int32_t>>();
template Kernel<TWindowWork> Choose<&FilterWindowRow, TWindowWork>();
template Kernel<TWindowWork32> Choose<&FilterWindowRow32, TWindowWork32>();
template Kernel<TWindowWork32> Choose<&FilterWindowOneAlpha32, TWindowWork32>();

} // namespace kiln::gauss
