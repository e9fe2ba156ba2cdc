#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "filters/GaussianBlurImpl.h"
#include "util/SafeTrunc.h"

namespace kiln::gauss {

namespace {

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

} // namespace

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
        line.inverseWeightF4.resize(4 * line.inverseWeightF.size());
        for (size_t x = 0; x < line.inverseWeightF4.size(); ++x)
            line.inverseWeightF4[x] = line.inverseWeightF[x / 4];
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
    line.alpha16 = k.total * 255 <= UINT16_MAX;
    if (line.groupEnds.size() == 1 && line.alpha16) {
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

} // namespace kiln::gauss
