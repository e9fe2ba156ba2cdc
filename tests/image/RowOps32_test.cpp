#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "RowTestData.h"
#include "image/PixelKernels.h"
#include "image/RowOps.h"
#include "image/TBltInfo32.h"

namespace kiln {
namespace {

using namespace row_test;

// One pixel of BltSpan32 (scaled = false) or BltSpanScaled32, written from
// the rules; kernels stand for themselves where the rules name them.
uint32_t Reference(const TBltInfo32& info, uint32_t s, uint32_t d, bool scaled)
{
    const int a = info.opacity;
    const int sA = int(s >> 24), dA = int(d >> 24);
    const bool white = (s & 0xffffff) == 0xffffff;
    switch (int(info.op)) {
    case 0:
        return s;
    case 1:
        return scaled ? d : d & s;
    case 2:
        return scaled ? d : d | s;
    case 4:
        if (a == 0)
            return d;
        if (!scaled)
            return MapRgb(s, d, [&](int sc, int dc) { return (sc * (a + 1) + dc * (255 - a)) >> 8; });
        if (a == 255)
            return s;
        return MapRgb(s, (d & 0xffffff) | (s & 0xff000000), [&](int sc, int dc) {
            const int c = sc + 2 * int(std::floor((dc - sc) * (128.0 * (255 - a)) / 65536));
            return std::clamp(c, 0, 255);
        });
    case 5:
        if (scaled || a == 0 || s == info.keyColor)
            return d;
        BlendRgbConst(&d, &s, a);
        return d;
    case 6:
        if (scaled || a == 0)
            return d;
        AddRgbConst(&d, &s, a);
        return d;
    case 8: {
        if ((!scaled && a == 0) || white)
            return d;
        const uint32_t out = MapRgb(s, d, [&](int sc, int dc) {
            if (a == 255)
                return (sc * dc) >> 8;
            const int m = std::clamp(sc + 2 * (((255 - sc) * (128 * (255 - a))) >> 16), 0, 255);
            return (m * dc) >> 8;
        });
        return scaled ? out & 0xffffff : out;
    }
    case 12: {
        if (a == 0)
            return d;
        const int t = a * sA / 255;
        if (t == 0)
            return d;
        if (t == 255)
            return (d & 0xff000000) | (s & 0xffffff);
        return MapRgb(s, d, [&](int sc, int dc) {
            const int v = sc * (t + 1) + dc * (255 - t) + 2;
            return std::min(255, (v + (v >> 8)) >> 8);
        });
    }
    case 13:
        if (a == 0 || sA == 0)
            return d;
        if (info.destHasAlpha && !scaled)
            MultiplyOverAlpha(&d, &s, a);
        else
            MultiplyRgbAlpha(&d, &s, a);
        return d;
    case 14:
        if (a == 0 || (!scaled && s == 0) || sA == 0)
            return d;
        AddRgbAlpha(&d, &s, a);
        return d;
    case 21:
    case 22: {
        if (a == 0)
            return d;
        int k = int(info.op) == 21 ? sA : 255 - sA;
        if (k == 0)
            return d;
        if (a != 255)
            k = a * k / 255;
        const int na = k == 255 ? 0 : std::max(0, dA - k);
        return (d & 0xffffff) | uint32_t(na) << 24;
    }
    case 23:
        if (a == 0 || sA == 0)
            return d;
        if (info.destHasAlpha && !scaled) {
            InverseOverAlpha(&d, &s, a);
            return d;
        }
        return MapRgb(s, d, [&](int sc, int dc) {
            if (sA == 255 && a == 255)
                return dc + (255 - 2 * dc) * (255 - sc) / 255;
            const int k = (((sA + 1) * a) >> 8) + 1;
            const int w = ((255 - sc) * k) >> 8;
            return dc + (255 - 2 * dc) * w / 255;
        });
    case 25:
        if (a == 0 || sA == 0)
            return d;
        if (dA == 0) {
            if (a == 255)
                return s;
            const int na = scaled ? (sA * (a + 1)) >> 8 : a * sA / 255;
            return (s & 0xffffff) | uint32_t(na) << 24;
        }
        if (sA == 255 && a == 255)
            return s;
        if (dA == 255) {
            if (scaled) {
                BlendPixel(&d, &s, a);
                return d;
            }
            const int t = a * sA / 255;
            return MapRgb(s, d, [&](int sc, int dc) { return (sc * t + dc * (255 - t)) / 255; });
        }
        BlendOver(&d, &s, a);
        return d;
    default:
        return d;
    }
}

struct BltCase {
    int op;
    int opacity;
    bool destHasAlpha;
};

std::string Describe(const BltCase& c, int32_t n)
{
    return "op " + std::to_string(c.op) + " opacity " + std::to_string(c.opacity) + " destHasAlpha "
        + std::to_string(c.destHasAlpha) + " count " + std::to_string(n);
}

std::vector<BltCase> AllSetups()
{
    std::vector<BltCase> v;
    for (int op = -2; op <= 28; ++op)
        for (int a : kOpacities)
            for (bool alpha : { false, true })
                v.push_back({ op, a, alpha });
    v.push_back({ -128, 255, false });
    v.push_back({ 127, 255, false });
    return v;
}

TBltInfo32 Record(const BltCase& c)
{
    TBltInfo32 info;
    info.op = static_cast<BltOp>(c.op);
    info.opacity = uint8_t(c.opacity);
    info.destHasAlpha = c.destHasAlpha;
    info.keyColor = 0xff000000u;
    return info;
}

TEST(RowOps32, BltSpan32MatchesTheRulesForEveryCode)
{
    ForEachBuild([&] {
        uint32_t seed = 1;
        for (const BltCase& c : AllSetups()) {
            const TBltInfo32 info = Record(c);
            for (int32_t n : kLengths) {
                const std::vector<uint32_t> src = Pixels(size_t(n) + 5, seed++);
                std::vector<uint32_t> dst = Pixels(size_t(n) + 4, seed++);
                std::vector<uint32_t> want = dst;
                for (int32_t i = 0; i < n; ++i)
                    want[size_t(i) + 2] = Reference(info, src[size_t(i) + 3], dst[size_t(i) + 2], false);
                BltSpan32(&info, src.data(), 3, dst.data(), 2, n);
                ASSERT_EQ(dst, want) << Describe(c, n);
            }
        }
    });
}

TEST(RowOps32, BltSpanScaled32MatchesTheRulesForEveryCode)
{
    ForEachBuild([&] {
        uint32_t seed = 1000;
        const int32_t steps[] = { 0x10000, 0x8000, 0x23456 };
        for (const BltCase& c : AllSetups()) {
            const TBltInfo32 info = Record(c);
            for (int32_t n : kLengths)
                for (int32_t step : steps) {
                    const int32_t pos = 0x18000;
                    const std::vector<uint32_t> src
                        = Pixels(size_t((int64_t(pos) + int64_t(step) * n) >> 16) + 2, seed++);
                    std::vector<uint32_t> dst = Pixels(size_t(n) + 4, seed++);
                    std::vector<uint32_t> want = dst;
                    for (int32_t i = 0; i < n; ++i) {
                        const uint32_t s = src[size_t((int64_t(pos) + int64_t(i) * step) >> 16)];
                        want[size_t(i) + 1] = Reference(info, s, dst[size_t(i) + 1], true);
                    }
                    BltSpanScaled32(&info, src.data(), dst.data(), 1, n, pos, step);
                    ASSERT_EQ(dst, want) << Describe(c, n) << " step " << step;
                }
        }
    });
}

TEST(RowOps32, NormalAlphaOntoOpaqueAndClearBases)
{
    // Whole blocks without a half-covered base take a shorter road.
    ForEachBuild([&] {
        for (uint32_t baseAlpha : { 0x00000000u, 0xff000000u })
            for (int a : kOpacities)
                for (bool scaled : { false, true }) {
                    TBltInfo32 info;
                    info.op = BltOp::NormalAlpha;
                    info.opacity = uint8_t(a);
                    const std::vector<uint32_t> src = Pixels(77, 5);
                    std::vector<uint32_t> dst = Pixels(77, 6);
                    for (uint32_t& p : dst)
                        p = (p & 0xffffffu) | baseAlpha;
                    std::vector<uint32_t> want = dst;
                    for (size_t i = 0; i < dst.size(); ++i)
                        want[i] = Reference(info, src[i], dst[i], scaled);
                    if (scaled)
                        BltSpanScaled32(&info, src.data(), dst.data(), 0, 77, 0, 0x10000);
                    else
                        BltSpan32(&info, src.data(), 0, dst.data(), 0, 77);
                    ASSERT_EQ(dst, want) << "opacity " << a << " scaled " << scaled << " base " << baseAlpha;
                }
    });
}

TEST(RowOps32, NormalAlphaOverClearAndSolidRuns)
{
    // Runs of clear and of solid source pixels as long as several blocks,
    // as line art has them, over bases of every kind of alpha.
    ForEachBuild([&] {
        std::vector<uint32_t> src = Pixels(200, 9);
        for (size_t i = 0; i < 70; ++i)
            src[i] &= 0x00ffffffu;
        for (size_t i = 70; i < 150; ++i)
            src[i] |= 0xff000000u;
        for (int a : kOpacities)
            for (bool scaled : { false, true }) {
                TBltInfo32 info;
                info.op = BltOp::NormalAlpha;
                info.opacity = uint8_t(a);
                std::vector<uint32_t> dst = Pixels(200, 10);
                std::vector<uint32_t> want = dst;
                for (size_t i = 0; i < dst.size(); ++i)
                    want[i] = Reference(info, src[i], dst[i], scaled);
                if (scaled)
                    BltSpanScaled32(&info, src.data(), dst.data(), 0, 200, 0, 0x10000);
                else
                    BltSpan32(&info, src.data(), 0, dst.data(), 0, 200);
                ASSERT_EQ(dst, want) << "opacity " << a << " scaled " << scaled;
            }
    });
}

TEST(RowOps32, NormalAlphaOntoTranslucentBasesOverATable)
{
    // A layer under a merge: bases that are half-covered everywhere, or but
    // for one opaque pixel a block or some clear ones, under sources of
    // clear and solid runs only, of soft alphas only, or of every kind, at
    // offsets off the block grid and odd lengths. Each block is told from
    // all its pixels which road it takes, so a pixel of the wrong kind in a
    // block shows.
    struct Kind {
        const char* name;
        uint32_t (*alpha)(uint32_t i);
    };
    const Kind sources[] = {
        { "clear and solid", [](uint32_t i) { return i % 12 < 5 ? 0u : 255u; } },
        { "soft", [](uint32_t i) { return 1 + (i * 37) % 254; } },
        { "every kind", [](uint32_t i) { return i % 7 == 0 ? 0u
                                             : i % 7 == 1  ? 255u
                                                           : 1 + (i * 91) % 254; } },
    };
    const Kind bases[] = {
        { "translucent", [](uint32_t i) { return 1 + (i * 53) % 254; } },
        { "translucent, one opaque a block", [](uint32_t i) { return i % 32 == 13 ? 255u : 1 + (i * 29) % 254; } },
        { "translucent and clear", [](uint32_t i) { return i % 9 == 0 ? 0u : 1 + (i * 71) % 254; } },
        { "opaque", [](uint32_t) { return 255u; } },
    };
    constexpr int32_t kSx = 3, kDx = 5;
    ForEachBuild([&] {
        for (const Kind& source : sources)
            for (const Kind& base : bases)
                for (int32_t n : { 1, 33, 77, 131 })
                    for (int a : { 0, 1, 128, 254, 255 })
                        for (bool scaled : { false, true }) {
                            TBltInfo32 info;
                            info.op = BltOp::NormalAlpha;
                            info.opacity = uint8_t(a);
                            std::vector<uint32_t> src = Pixels(size_t(n + kSx), uint32_t(n)),
                                                  dst = Pixels(size_t(n + kDx + 2), uint32_t(n + 1));
                            for (uint32_t i = 0; i < src.size(); ++i)
                                src[i] = (src[i] & 0xffffffu) | source.alpha(i) << 24;
                            for (uint32_t i = 0; i < dst.size(); ++i)
                                dst[i] = (dst[i] & 0xffffffu) | base.alpha(i) << 24;
                            std::vector<uint32_t> want = dst;
                            for (int32_t i = 0; i < n; ++i)
                                want[size_t(kDx + i)]
                                    = Reference(info, src[size_t(kSx + i)], dst[size_t(kDx + i)], scaled);
                            if (scaled)
                                BltSpanScaled32(&info, src.data(), dst.data(), kDx, n, kSx << 16, 0x10000);
                            else
                                BltSpan32(&info, src.data(), kSx, dst.data(), kDx, n);
                            ASSERT_EQ(dst, want) << source.name << " over " << base.name << ", opacity " << a
                                                 << ", count " << n << (scaled ? ", scaled" : "");
                        }
    });
}

TEST(RowOps32, NormalAlphaOverLineArtRunsOfEveryLength)
{
    // Line art is runs of clear, solid and edge pixels. The kernel tells
    // halves and quarters of a block apart, so runs of lengths that start
    // and end inside a half or a quarter (4 to 21 pixels) are laid over
    // bases of each kind, at offsets that are not whole blocks.
    struct Base {
        const char* name;
        uint32_t alpha; // 0x100: each pixel its own
    };
    const Base bases[] = { { "opaque", 0xff }, { "clear", 0x00 }, { "half", 0x80 }, { "mixed", 0x100 } };
    const int32_t runs[] = { 4, 8, 5, 16, 11, 3, 21, 9 };
    std::vector<uint32_t> src;
    std::mt19937 rng(41);
    for (int round = 0; round < 6; ++round)
        for (int32_t length : runs) {
            const int kind = int(src.size() / 7 + round) % 3;
            for (int32_t i = 0; i < length; ++i) {
                const uint32_t colour = rng() & 0xffffffu;
                const uint32_t alpha = kind == 0 ? 0u : kind == 1 ? 255u : 1u + rng() % 254u;
                src.push_back(colour | alpha << 24);
            }
        }
    ForEachBuild([&] {
        for (const Base& base : bases)
            for (int a : { 0, 1, 128, 200, 255 })
                for (int32_t n : { 45, 77, 133, int32_t(src.size()) - 5 }) {
                    TBltInfo32 info;
                    info.op = BltOp::NormalAlpha;
                    info.opacity = uint8_t(a);
                    std::vector<uint32_t> dst = Pixels(size_t(n) + 9, 77);
                    if (base.alpha <= 0xff)
                        for (uint32_t& p : dst)
                            p = (p & 0xffffffu) | base.alpha << 24;
                    std::vector<uint32_t> want = dst;
                    for (int32_t i = 0; i < n; ++i)
                        want[size_t(i) + 7] = Reference(info, src[size_t(i) + 5], dst[size_t(i) + 7], false);
                    BltSpan32(&info, src.data(), 5, dst.data(), 7, n);
                    ASSERT_EQ(dst, want) << base.name << " base, opacity " << a << ", count " << n;
                }
    });
}

TEST(RowOps32, NormalAlphaCompositingIsExactOverAGrid)
{
    // Half-covered bases composite in single precision; every quotient must
    // still truncate to the integer result of BlendOver.
    ForEachBuild([&] {
        std::vector<uint32_t> src, dst;
        for (int sA = 1; sA < 256; ++sA)
            for (int dA = 1; dA < 255; dA += 2)
                for (int v : { 0, 1, 2, 127, 128, 200, 253, 254, 255 }) {
                    src.push_back(uint32_t(sA) << 24 | uint32_t(v) << 16 | uint32_t(255 - v) << 8 | uint32_t(v / 3));
                    dst.push_back(uint32_t(dA) << 24 | uint32_t(255 - v) << 16 | uint32_t(v) << 8 | uint32_t(dA));
                }
        for (int a : { 1, 77, 128, 200, 254, 255 }) {
            TBltInfo32 info;
            info.op = BltOp::NormalAlpha;
            info.opacity = uint8_t(a);
            std::vector<uint32_t> got = dst, want = dst;
            for (size_t i = 0; i < want.size(); ++i)
                want[i] = Reference(info, src[i], dst[i], false);
            BltSpan32(&info, src.data(), 0, got.data(), 0, int32_t(got.size()));
            ASSERT_EQ(got, want) << "opacity " << a;
        }
    });
}

TEST(RowOps32, NormalAlphaCompositingIsExactForEveryChannelPairAtTheWidestDenominators)
{
    // The quotients nearest to the next integer, and the exact ones, come
    // with the largest denominators sA a + dA (255 - sA a / 255): every
    // source and base channel pair under alphas (sA, a, dA) that make them,
    // each pair in blue and, crossed, in green and red.
    struct Alphas {
        int sA, a, dA;
    };
    const Alphas table[] = { { 254, 255, 254 }, { 1, 255, 254 }, { 128, 255, 254 }, { 255, 254, 253 },
        { 200, 201, 251 }, { 3, 1, 254 } };
    ForEachBuild([&] {
        std::vector<uint32_t> src(65536), dst(65536), want(65536);
        for (const Alphas& alphas : table) {
            TBltInfo32 info;
            info.op = BltOp::NormalAlpha;
            info.opacity = uint8_t(alphas.a);
            for (uint32_t k = 0; k < 65536; ++k) {
                const uint32_t sc = k & 255, dc = k >> 8;
                src[k] = uint32_t(alphas.sA) << 24 | (255 - dc) << 16 | dc << 8 | sc;
                dst[k] = uint32_t(alphas.dA) << 24 | sc << 16 | (255 - sc) << 8 | dc;
                want[k] = Reference(info, src[k], dst[k], false);
            }
            BltSpan32(&info, src.data(), 0, dst.data(), 0, 65536);
            ASSERT_EQ(dst, want) << "source alpha " << alphas.sA << " opacity " << alphas.a << " base alpha "
                                 << alphas.dA;
        }
    });
}

TEST(RowOps32, NormalAlphaIsExactForEveryPairOfAlphasInRowsWithTails)
{
    // Every (sA, dA) pair, each pixel's three channels unlike one another
    // and unlike its partner's, at every class of opacity (full, nearly
    // full, half, the least), blended in rows of odd lengths that start off
    // the block grid, so every block and padded tail meets pairs of every
    // kind: clear, solid, opaque and translucent on both sides; unscaled
    // and scaled (at 100 %, the same samples under the scaled rules).
    std::vector<uint32_t> src(65536), dst(65536);
    std::mt19937 rng(2024);
    for (uint32_t k = 0; k < 65536; ++k) {
        const uint32_t colours = rng();
        src[k] = (k >> 8) << 24 | (colours & 0xffffffu);
        dst[k] = (k & 255) << 24 | (rng() & 0xffffffu);
    }
    const int32_t lengths[] = { 37, 1, 255, 64, 3, 130, 31, 33 };
    ForEachBuild([&] {
        for (int a : { 255, 254, 200, 128, 77, 2, 1 })
            for (bool scaled : { false, true }) {
                TBltInfo32 info;
                info.op = BltOp::NormalAlpha;
                info.opacity = uint8_t(a);
                std::vector<uint32_t> got = dst, want = dst;
                for (size_t i = 0; i < want.size(); ++i)
                    want[i] = Reference(info, src[i], dst[i], scaled);
                for (int32_t at = 0, k = 0; at < 65536; ++k) {
                    const int32_t n = std::min(lengths[k % 8], 65536 - at);
                    if (scaled)
                        BltSpanScaled32(&info, src.data() + at, got.data(), at, n, 0, 0x10000);
                    else
                        BltSpan32(&info, src.data(), at, got.data(), at, n);
                    at += n;
                }
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], want[i])
                        << "opacity " << a << (scaled ? " scaled" : "") << " source alpha " << (i >> 8)
                        << " base alpha " << (i & 255) << " source " << std::hex << src[i] << " base " << dst[i];
            }
    });
}

// Every source alpha against every base channel value, 256 pixels a row:
// source(sA, v, d) and base(d) make row v's pixel d. At full opacity every
// v is taken, at the others every step-th.
template <typename Source, typename Base>
void ExpectExactOverAlphaAndChannels(
    BltOp op, std::initializer_list<int> opacities, uint32_t step, Source source, Base base)
{
    ForEachBuild([&] {
        std::vector<uint32_t> src(256), dst(256), want(256);
        for (int a : opacities) {
            TBltInfo32 info;
            info.op = op;
            info.opacity = uint8_t(a);
            for (uint32_t sA = 0; sA < 256; ++sA)
                for (uint32_t v = 0; v < 256; v += a == 255 ? 1 : step) {
                    for (uint32_t d = 0; d < 256; ++d) {
                        src[d] = source(sA, v, d);
                        dst[d] = base(d);
                        want[d] = Reference(info, src[d], dst[d], false);
                    }
                    BltSpan32(&info, src.data(), 0, dst.data(), 0, 256);
                    ASSERT_EQ(dst, want) << "opacity " << a << " source alpha " << sA << " channel " << v;
                }
        }
    });
}

TEST(RowOps32, NormalIsExactForEveryWeightAndChannelPair)
{
    // Every source alpha against every source and destination channel value
    // at full opacity (the mix divides without a table, so each (t, s, d) is
    // checked, not sampled), and a spread of them at one other opacity.
    ExpectExactOverAlphaAndChannels(
        BltOp::Normal, { 255, 200 }, 7,
        [](uint32_t sA, uint32_t s, uint32_t) { return sA << 24 | s << 16 | (255 - s) << 8 | s; },
        [](uint32_t d) { return (d ^ 0x5a) << 24 | d << 16 | d << 8 | (255 - d); });
}

TEST(RowOps32, NormalAlphaOntoAnOpaqueBaseIsExactForEveryWeightAndChannelPair)
{
    // The whole-page compositor's blend: every source alpha, source and base
    // channel at full opacity, a spread of them at partial opacities, on
    // bases opaque over whole blocks (the rows start on a block). The
    // channel values differ per channel, so a swapped channel fails too.
    ExpectExactOverAlphaAndChannels(
        BltOp::NormalAlpha, { 255, 254, 128, 1 }, 5,
        [](uint32_t sA, uint32_t v, uint32_t d) { return sA << 24 | v << 16 | (255 - v) << 8 | ((v * 7 + d) & 255); },
        [](uint32_t d) { return 0xff000000u | d << 16 | (d ^ 0x3c) << 8 | (255 - d); });
}

TEST(RowOps32, NormalAlphaOntoAnOpaqueBaseOverEveryMixOfRuns)
{
    // Runs of 8 clear, solid or soft source pixels in every order over four
    // blocks, at offsets on and off the block grid and lengths with tails,
    // onto opaque bases and onto bases with one clear or half-covered pixel.
    ForEachBuild([&] {
        std::vector<uint32_t> src;
        for (int k = 0; k < 81; ++k)
            for (int run = 0, code = k; run < 4; ++run, code /= 3) {
                const uint32_t alpha[] = { 0, 255, 0 };
                for (uint32_t j = 0; j < 8; ++j) {
                    const uint32_t soft = 1 + (k * 37 + run * 11 + j * 29) % 254;
                    const uint32_t sA = code % 3 == 2 ? soft : alpha[code % 3];
                    src.push_back(sA << 24 | (k * 3 + j) << 16 | (255 - j * 9) << 8 | (run * 60 + j));
                }
            }
        struct Case {
            int32_t sx, dx, count;
            uint32_t oddBase; // replaces base pixel 40 (0: none)
        };
        const Case cases[] = { { 0, 0, 32 * 81 * 4 / 8, 0 }, { 3, 0, 1000, 0 }, { 0, 5, 1001, 0 },
            { 8, 8, 777, 0x00123456u }, { 0, 0, 2000, 0x80abcdefu } };
        for (const Case& c : cases)
            for (int a : { 255, 200 }) {
                TBltInfo32 info;
                info.op = BltOp::NormalAlpha;
                info.opacity = uint8_t(a);
                std::vector<uint32_t> dst = Pixels(size_t(c.dx + c.count + 3), uint32_t(c.count));
                for (uint32_t& p : dst)
                    p |= 0xff000000u;
                if (c.oddBase)
                    dst[size_t(c.dx) + 40] = c.oddBase;
                std::vector<uint32_t> want = dst;
                for (int32_t i = 0; i < c.count; ++i)
                    want[size_t(c.dx + i)] = Reference(info, src[size_t(c.sx + i)], dst[size_t(c.dx + i)], false);
                BltSpan32(&info, src.data(), c.sx, dst.data(), c.dx, c.count);
                ASSERT_EQ(dst, want) << "opacity " << a << " sx " << c.sx << " dx " << c.dx << " count " << c.count;
            }
    });
}

TEST(RowOps32, NormalAlphaTellsEveryPixelOfABlockApart)
{
    // A block that is clear or solid but for one pixel, or whose opaque base
    // has one pixel that is not, at every place in the block: the block and
    // its quarters are told clear, solid or mixed, and the base opaque, from
    // all of their pixels, so a pixel left out of a test takes the wrong
    // path.
    ForEachBuild([&] {
        struct Case {
            uint32_t rest, odd; // source alphas
            uint32_t baseOdd; // base alpha at the odd place
        };
        const Case cases[] = { { 0, 77, 255 }, { 0, 255, 255 }, { 255, 200, 255 }, { 255, 0, 255 }, { 255, 255, 0 },
            { 90, 90, 0 }, { 90, 90, 128 }, { 0, 255, 0 } };
        constexpr int32_t kBlock = 32, kAt = 3;
        for (const Case& c : cases)
            for (int a : { 255, 140 })
                for (int32_t odd = 0; odd < kBlock; ++odd) {
                    TBltInfo32 info;
                    info.op = BltOp::NormalAlpha;
                    info.opacity = uint8_t(a);
                    std::vector<uint32_t> src(kBlock), dst(kAt + kBlock + 2);
                    for (int32_t j = 0; j < kBlock; ++j)
                        src[size_t(j)]
                            = (j == odd ? c.odd : c.rest) << 24 | uint32_t(j * 7) << 16 | 0x5a00u | uint32_t(200 - j);
                    for (int32_t j = 0; j < int32_t(dst.size()); ++j)
                        dst[size_t(j)] = 0xff000000u | uint32_t(j * 5) << 16 | uint32_t(255 - j) << 8 | 0x31u;
                    dst[size_t(kAt + odd)] = (dst[size_t(kAt + odd)] & 0xffffffu) | c.baseOdd << 24;
                    std::vector<uint32_t> want = dst;
                    for (int32_t j = 0; j < kBlock; ++j)
                        want[size_t(kAt + j)] = Reference(info, src[size_t(j)], dst[size_t(kAt + j)], false);
                    BltSpan32(&info, src.data(), 0, dst.data(), kAt, kBlock);
                    ASSERT_EQ(dst, want) << "opacity " << a << " odd pixel " << odd << " alphas " << c.rest << "/"
                                         << c.odd << " base " << c.baseOdd;
                }
    });
}

TEST(RowOps32, BltRows32IsBltSpan32OnEachRow)
{
    // Strides unlike each other and unlike the width, offsets on both sides.
    ForEachBuild([&] {
        constexpr int32_t kRows = 5, kSrcStride = 131, kDstStride = 77, kCount = 70;
        for (const BltCase& c : { BltCase { 25, 255, true }, BltCase { 25, 130, true }, BltCase { 12, 255, false },
                 BltCase { 13, 200, true }, BltCase { 21, 255, true } }) {
            const TBltInfo32 info = Record(c);
            const std::vector<uint32_t> src = Pixels(kSrcStride * kRows, 77);
            std::vector<uint32_t> dst = Pixels(kDstStride * kRows, 78);
            for (size_t i = 0; i < dst.size(); i += 3)
                dst[i] |= 0xff000000u;
            std::vector<uint32_t> want = dst;
            for (int32_t r = 0; r < kRows; ++r)
                BltSpan32(&info, src.data() + r * kSrcStride, 4, want.data() + r * kDstStride, 6, kCount);
            BltRows32(&info, src.data(), 4, kSrcStride, dst.data(), 6, kDstStride, kCount, kRows);
            ASSERT_EQ(dst, want) << Describe(c, kCount);
            // No rows, or no pixels, change nothing.
            BltRows32(&info, src.data(), 0, kSrcStride, dst.data(), 0, kDstStride, kCount, 0);
            BltRows32(&info, src.data(), 0, kSrcStride, dst.data(), 0, kDstStride, 0, kRows);
            BltRows32(&info, nullptr, 0, kSrcStride, dst.data(), 0, kDstStride, kCount, kRows);
            ASSERT_EQ(dst, want) << Describe(c, kCount);
        }
    });
}

TEST(RowOps32, ListedCases)
{
    TBltInfo32 info;
    // Blend at opacity 0 leaves the row alone.
    info.op = BltOp::Blend;
    info.opacity = 0;
    uint32_t s = 0xff000000u, d = 0xff808080u;
    BltSpan32(&info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0xff808080u);

    // Normal: an opaque source copies the colour and keeps the base alpha;
    // a clear one changes nothing.
    info.op = BltOp::Normal;
    info.opacity = 255;
    s = 0xff123456u;
    d = 0x80abcdefu;
    BltSpan32(&info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0x80123456u);
    s = 0x00123456u;
    BltSpan32(&info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0x80123456u);

    // NormalAlpha onto a clear pixel copies the source; at opacity 128 an
    // opaque source gives alpha 128 in both forms.
    info.op = BltOp::NormalAlpha;
    s = 0x7f102030u;
    d = 0x00ffffffu;
    BltSpan32(&info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, s);
    info.opacity = 128;
    s = 0xff102030u;
    d = 0;
    BltSpan32(&info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d >> 24, 128u);
    d = 0;
    BltSpanScaled32(&info, &s, &d, 0, 1, 0, 0x10000);
    EXPECT_EQ(d >> 24, 128u);

    // Erase at full strength clears alpha and keeps the colour.
    info.op = BltOp::Erase;
    info.opacity = 255;
    s = 0xff000000u;
    d = 0xc0112233u;
    BltSpan32(&info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0x00112233u);

    // The scaled Blend copies the source alpha; its white-keyed multiply
    // clears the alpha of the pixels it changes.
    info.op = BltOp::Blend;
    s = 0x40102030u;
    d = 0xff000000u;
    BltSpanScaled32(&info, &s, &d, 0, 1, 0, 0x10000);
    EXPECT_EQ(d, 0x40102030u);
    info.op = BltOp::MultiplyWhiteKey;
    s = 0xff808080u;
    d = 0xffffffffu;
    BltSpanScaled32(&info, &s, &d, 0, 1, 0, 0x10000);
    EXPECT_EQ(d, 0x007f7f7fu); // (128 * 255) >> 8
    d = 0xffffffffu;
    BltSpan32(&info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 0xff7f7f7fu);
}

TEST(RowOps32, NothingForNullRowsOrCountsBelowOne)
{
    TBltInfo32 info;
    info.op = BltOp::Normal;
    uint32_t s[2] = { 0xff000000u, 0xff000000u }, d[2] = { 0xffffffffu, 0xffffffffu };
    BltSpan32(&info, s, 0, d, 0, 0);
    BltSpan32(&info, s, 0, d, 0, -5);
    BltSpanScaled32(&info, s, d, 0, -1, 0, 0x10000);
    BltSpan32(&info, nullptr, 0, d, 0, 2);
    BltSpan32(nullptr, s, 0, d, 0, 2);
    BltSpanScaled32(&info, s, nullptr, 0, 2, 0, 0x10000);
    EXPECT_EQ(d[0], 0xffffffffu);
    EXPECT_EQ(d[1], 0xffffffffu);
}

} // namespace
} // namespace kiln
