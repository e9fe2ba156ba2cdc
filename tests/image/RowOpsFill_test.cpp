#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

#include "RowTestData.h"
#include "image/BitRows.h"
#include "image/PixelKernels.h"
#include "image/RowOps.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"

namespace kiln {
namespace {

using namespace row_test;

uint32_t ReferenceFill32(int op, uint32_t c, int a, uint32_t d)
{
    const int cA = int(c >> 24), dA = int(d >> 24);
    switch (op) {
    case 0:
        return c;
    case 1:
        return MapRgb(c, d, [a](int cc, int dc) { return (cc * (a + 1) + dc * (255 - a)) >> 8; });
    case 3:
        if (a == 0)
            return d;
        if (cA == 255 && a == 255)
            return c;
        if (dA == 0)
            return (c & 0xffffffu) | uint32_t(a == 255 ? cA : a * cA / 255) << 24;
        if (dA == 255)
            BlendPixel(&d, &c, a);
        else
            BlendOver(&d, &c, a);
        return d;
    default:
        return d;
    }
}

int ReferenceFill8(int op, int v, int a, int d)
{
    switch (op) {
    case 0:
        return v;
    case 1:
    case 2:
    case 3:
        return a == 255 ? v : (a * v + (255 - a) * d) / 255;
    case 7:
        return d < v ? (a * v + (255 - a) * d) / 255 : d;
    default:
        return d;
    }
}

TEST(RowOpsFill, ConstantFills)
{
    uint32_t seed = 1;
    for (int op = -2; op <= 9; ++op)
        for (int a : kOpacities)
            for (uint32_t colour : { 0xff102030u, 0x80fedcbau, 0u })
                for (int32_t n : kLengths) {
                    TFillInfo32 f32;
                    f32.op = int8_t(op);
                    f32.opacity = uint8_t(a);
                    f32.color = colour;
                    std::vector<uint32_t> row = Pixels(size_t(n) + 2, seed++);
                    std::vector<uint32_t> want = row;
                    for (int32_t i = 0; i < n; ++i)
                        want[size_t(i) + 1] = ReferenceFill32(op, colour, a, row[size_t(i) + 1]);
                    FillSpan32(&f32, row.data(), 1, n);
                    ASSERT_EQ(row, want) << "32 op " << op << " opacity " << a << " count " << n;

                    TFillInfo8 f8;
                    f8.op = int8_t(op);
                    f8.opacity = uint8_t(a);
                    f8.value = uint8_t(colour >> 8);
                    std::vector<uint8_t> bytes = Bytes(size_t(n) + 2, seed++);
                    std::vector<uint8_t> bytesWant = bytes;
                    for (int32_t i = 0; i < n; ++i)
                        bytesWant[size_t(i) + 1] = uint8_t(ReferenceFill8(op, f8.value, a, bytes[size_t(i) + 1]));
                    FillSpan8(&f8, bytes.data(), 1, n);
                    ASSERT_EQ(bytes, bytesWant) << "8 op " << op << " opacity " << a << " count " << n;

                    TFillInfo1 f1;
                    f1.op = int8_t(op);
                    f1.value = uint8_t(colour >> 16) | uint8_t(a & 1); // only bit 0 counts
                    const bool b = f1.value & 1;
                    std::vector<uint8_t> bits = Bytes(size_t(n) / 8 + 3, seed++);
                    std::vector<uint8_t> bitsWant = bits;
                    for (int32_t i = 0; i < n; ++i) {
                        const bool d = TestBit(bitsWant.data(), 3 + i);
                        bool r = d;
                        switch (op) {
                        case 0:
                        case 3:
                            r = b;
                            break;
                        case 4:
                            r = d && b;
                            break;
                        case 5:
                            r = d || b;
                            break;
                        case 6:
                            r = d != b;
                            break;
                        default:
                            break;
                        }
                        SetBit(bitsWant.data(), 3 + i, r);
                    }
                    FillSpan1(&f1, bits.data(), 3, n);
                    ASSERT_EQ(bits, bitsWant) << "1 op " << op << " count " << n;
                }
}

TEST(RowOpsFill, OpacityZeroAgainstFillCodeOne)
{
    // Code 1 has no opacity-0 test: each channel still moves to (c + 255 d) >> 8.
    TFillInfo32 f;
    f.op = 1;
    f.opacity = 0;
    f.color = 0xff000000u;
    uint32_t d = 0x80ffffffu;
    FillSpan32(&f, &d, 0, 1);
    EXPECT_EQ(d, 0x80fefefeu);
    // Code 3 does test it.
    f.op = 3;
    d = 0x80ffffffu;
    FillSpan32(&f, &d, 0, 1);
    EXPECT_EQ(d, 0x80ffffffu);
}

// Weights the anti-aliased fill gave, read back from an 8-bit row of zeros
// filled with 255 (the weight shows directly as the value).
std::vector<int> Weights8(int32_t width, double x0, double x1)
{
    TFillInfo8 f;
    f.value = 255;
    std::vector<uint8_t> row(size_t(width) + 2, 0);
    FillSpanAA8(&f, row.data() + 1, width, x0, x1);
    EXPECT_EQ(row.front(), 0);
    EXPECT_EQ(row.back(), 0);
    return std::vector<int>(row.begin() + 1, row.end() - 1);
}

TEST(RowOpsFill, AntiAliasedSpanWeights)
{
    EXPECT_EQ(Weights8(8, 2.25, 5.5), (std::vector<int> { 0, 0, 192, 255, 255, 127, 0, 0 }));
    EXPECT_EQ(Weights8(8, 5.5, 2.25), (std::vector<int> { 0, 0, 192, 255, 255, 127, 0, 0 }));
    EXPECT_EQ(Weights8(8, 3.25, 3.75), (std::vector<int> { 0, 0, 0, 127, 0, 0, 0, 0 }));
    EXPECT_EQ(Weights8(4, -3.0, -0.5), (std::vector<int>(4, 0)));
    EXPECT_EQ(Weights8(4, 4.0, 9.0), (std::vector<int>(4, 0)));
    // Cut at the right edge: the last pixel is whole.
    EXPECT_EQ(Weights8(4, 2.5, 100.0), (std::vector<int> { 0, 0, 128, 255 }));
    // Ends that are not numbers, or far outside the row, are safe.
    EXPECT_EQ(Weights8(4, std::nan(""), 2.0), (std::vector<int>(4, 0)));
    EXPECT_EQ(Weights8(4, -1e300, 1e300), (std::vector<int>(4, 255)));

    // The 32-bit fill mixes with BlendRgbConst on opaque pixels and composites
    // elsewhere; the weights are the same.
    TFillInfo32 f;
    f.color = 0xff000000u;
    std::vector<uint32_t> row(8, 0xffffffffu);
    row[3] = 0x00ffffffu;
    FillSpanAA32(&f, row.data(), 8, 2.25, 5.5);
    uint32_t p2 = 0xffffffffu, p3 = 0x00ffffffu, p5 = 0xffffffffu;
    const uint32_t c = f.color;
    BlendRgbConst(&p2, &c, 192);
    BlendOver(&p3, &c, 255);
    BlendRgbConst(&p5, &c, 127);
    EXPECT_EQ(row[2], p2);
    EXPECT_EQ(row[3], p3);
    EXPECT_EQ(row[5], p5);
    EXPECT_EQ(row[6], 0xffffffffu);
    // A span inside one pixel composites with BlendOver.
    uint32_t one = 0xffffffffu, expect = 0xffffffffu;
    FillSpanAA32(&f, &one, 1, 0.25, 0.75);
    BlendOver(&expect, &c, 127);
    EXPECT_EQ(one, expect);
}

// The anti-aliased fills pixel by pixel: weight k for every pixel of the
// cut span, the end pixels by their share.
template <typename Apply> void ReferenceSpanAA(int32_t width, double x0, double x1, int a, Apply apply)
{
    if (x1 < x0)
        std::swap(x0, x1);
    if (x1 < 0 || x0 >= width)
        return;
    x0 = std::max(x0, 0.0);
    x1 = std::min(x1, double(width));
    const int32_t i0 = int32_t(x0), i1 = int32_t(x1);
    const double f0 = x0 - i0, f1 = x1 - i1;
    if (i0 == i1) {
        apply(i0, int((f1 - f0) * 255) * a / 255, true);
        return;
    }
    for (int32_t x = i0; x <= std::min(i1, width - 1); ++x) {
        int k = a;
        if (x == i0)
            k = (255 - int(f0 * 255)) * a / 255;
        if (x == i1)
            k = int(f1 * 255) * a / 255;
        apply(x, k, false);
    }
}

TEST(RowOpsFill, AntiAliasedSpansMatchThePixelRuleOverLongRows)
{
    // Spans ending inside, on and past the last pixel, long enough for the
    // covered middle to take its own path.
    const int32_t width = 70;
    const double spans[][2] = { { 0.3, 69.6 }, { 1.0, 69.0 }, { 2.75, 70.0 }, { -4.0, 80.0 }, { 68.2, 69.9 },
        { 5.5, 6.25 }, { 60.0, 3.5 }, { 10.0, 11.0 }, { 68.9, 100.0 } };
    const uint32_t colours[] = { 0xff204060u, 0x80c0a0e0u, 0x00ffffffu };
    uint32_t seed = 77;
    for (int a : { 0, 1, 128, 254, 255 })
        for (const auto& s : spans) {
            TFillInfo8 f8;
            f8.value = 200;
            f8.opacity = uint8_t(a);
            std::vector<uint8_t> row8(width), want8(width);
            for (int32_t i = 0; i < width; ++i)
                row8[size_t(i)] = want8[size_t(i)] = uint8_t(i * 37 + a);
            ReferenceSpanAA(width, s[0], s[1], a, [&](int32_t x, int k, bool single) {
                uint8_t& d = want8[size_t(x)];
                if (single)
                    Blend8(&d, &f8.value, k);
                else
                    d = k == 255 ? f8.value : uint8_t((k * f8.value + (255 - k) * d) / 255);
            });
            FillSpanAA8(&f8, row8.data(), width, s[0], s[1]);
            ASSERT_EQ(row8, want8) << "8-bit opacity " << a << " span " << s[0] << ".." << s[1];
            for (uint32_t c : colours)
                for (bool opaque : { false, true }) {
                    TFillInfo32 f32;
                    f32.color = c;
                    f32.opacity = uint8_t(a);
                    // An opaque row mixes whole blocks at once.
                    std::vector<uint32_t> row = Pixels(size_t(width), seed++);
                    for (uint32_t& p : row)
                        p |= opaque ? 0xff000000u : 0u;
                    std::vector<uint32_t> want = row;
                    ReferenceSpanAA(width, s[0], s[1], a, [&](int32_t x, int k, bool single) {
                        uint32_t& d = want[size_t(x)];
                        if (!single && (d >> 24) == 255)
                            BlendRgbConst(&d, &c, k);
                        else
                            BlendOver(&d, &c, k);
                    });
                    FillSpanAA32(&f32, row.data(), width, s[0], s[1]);
                    ASSERT_EQ(row, want) << "32-bit colour " << std::hex << c << std::dec << " opacity " << a
                                         << " span " << s[0] << ".." << s[1] << " opaque row " << opaque;
                }
        }
}

TEST(RowOpsFill, ColourRunsMatchThePixelRuleInBothBuilds)
{
    // The covered middle of a filled shape: runs over bases of every kind of
    // alpha (a whole opaque run mixes in blocks), of lengths around the
    // blocks, starting off the row's first pixel.
    const uint32_t colours[] = { 0xff204060u, 0x80c0a0e0u, 0x01305070u, 0x00ffffffu };
    const uint32_t bases[] = { 0xff000000u, 0x00000000u, 0x80000000u, 0x100u };
    ForEachBuild([&] {
        uint32_t seed = 5;
        for (uint32_t c : colours)
            for (int a : { 0, 1, 128, 255 })
                for (uint32_t base : bases)
                    for (int32_t n : { 1, 31, 33, 77, 100 }) {
                        std::vector<uint32_t> row = Pixels(size_t(n) + 6, seed++);
                        if (base <= 0xff000000u)
                            for (uint32_t& p : row)
                                p = (p & 0xffffffu) | base;
                        std::vector<uint32_t> paint = row, paintOver = row;
                        std::vector<uint32_t> wantPaint = row, wantOver = row;
                        for (int32_t i = 0; i < n; ++i) {
                            uint32_t& d = wantPaint[size_t(i) + 3];
                            if ((d >> 24) == 255)
                                BlendRgbConst(&d, &c, a);
                            else
                                BlendOver(&d, &c, a);
                            PaintOver(&wantOver[size_t(i) + 3], &c, a);
                        }
                        PaintRun32(paint.data() + 3, n, c, a);
                        PaintOverColourRun32(paintOver.data() + 3, n, c, a);
                        const std::string what = "colour " + std::to_string(c) + " opacity " + std::to_string(a)
                            + " base " + std::to_string(base) + " count " + std::to_string(n);
                        ASSERT_EQ(paint, wantPaint) << "PaintRun32 " << what;
                        ASSERT_EQ(paintOver, wantOver) << "PaintOverColourRun32 " << what;
                    }
    });
}

// BlendOverRun32 of src over dst at every opacity class against the kernel
// pixel by pixel, in runs of odd lengths that start off the block grid.
void ExpectBlendOverRunsAreTheKernel(const std::vector<uint32_t>& src, const std::vector<uint32_t>& dst)
{
    const int32_t lengths[] = { 37, 1, 255, 64, 3, 130, 31, 33 };
    const int32_t total = int32_t(src.size());
    ForEachBuild([&] {
        for (int a : { 255, 254, 200, 128, 77, 2, 1, 0 }) {
            std::vector<uint32_t> got = dst, want = dst;
            for (size_t i = 0; i < want.size(); ++i)
                BlendOver(&want[i], &src[i], a);
            for (int32_t at = 0, k = 0; at < total; ++k) {
                const int32_t n = std::min(lengths[k % 8], total - at);
                BlendOverRun32(got.data() + at, src.data() + at, n, a);
                at += n;
            }
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], want[i]) << "opacity " << a << " colour " << std::hex << src[i] << " base " << dst[i];
        }
    });
}

TEST(RowOpsFill, BlendOverRunsAreTheKernelForEveryPairOfAlphas)
{
    // Every (colour alpha, base alpha) pair, each pixel's three channels
    // unlike one another and unlike its partner's: clear, solid, opaque and
    // translucent on both sides. The colour alphas run from 128 up, so
    // solid colours meet others inside a block.
    std::vector<uint32_t> src(65536), dst(65536);
    std::mt19937 rng(2025);
    for (uint32_t k = 0; k < 65536; ++k) {
        src[k] = (((k >> 8) + 128) & 255) << 24 | (rng() & 0xffffffu);
        dst[k] = (k & 255) << 24 | (rng() & 0xffffffu);
    }
    ExpectBlendOverRunsAreTheKernel(src, dst);
}

TEST(RowOpsFill, BlendOverRunsAreTheKernelAtTheWidestDenominators)
{
    // The quotients nearest to the next integer, and the exact ones, come
    // with the largest denominators: every colour and base channel pair
    // under alphas that make them, in blue and, crossed, in green and red.
    const int alphas[][2] = { { 254, 254 }, { 1, 254 }, { 128, 253 }, { 255, 251 } };
    std::vector<uint32_t> src, dst;
    for (const auto& pair : alphas)
        for (uint32_t k = 0; k < 65536; ++k) {
            const uint32_t sc = k & 255, dc = k >> 8;
            src.push_back(uint32_t(pair[0]) << 24 | (255 - dc) << 16 | dc << 8 | sc);
            dst.push_back(uint32_t(pair[1]) << 24 | sc << 16 | (255 - sc) << 8 | dc);
        }
    ExpectBlendOverRunsAreTheKernel(src, dst);
}

TEST(RowOpsFill, AntiAliasedSpanStartingJustLeftOfTheRow)
{
    // From -0.5: cut to 0 first, so pixel 0 is fully covered (its weight
    // would otherwise pass 255 and wrap).
    EXPECT_EQ(Weights8(4, -0.5, 2.5), (std::vector<int> { 255, 255, 127, 0 }));
    // From -0.5 to 0.5: half of pixel 0.
    EXPECT_EQ(Weights8(4, -0.5, 0.5), (std::vector<int> { 127, 0, 0, 0 }));
    // From -1.5 to 0.5: also half of pixel 0.
    EXPECT_EQ(Weights8(4, -1.5, 0.5), (std::vector<int> { 127, 0, 0, 0 }));
}

std::vector<uint8_t> Range1(int32_t width, double x0, double x1)
{
    TFillInfo1 f;
    f.op = 6; // not read
    f.value = 1;
    std::vector<uint8_t> row(size_t(width + 7) / 8 + 1, 0);
    FillSpan1Range(&f, row.data(), width, x0, x1);
    return row;
}

TEST(RowOpsFill, FillSpan1RangeSetsAndClips)
{
    // trunc(5.2 - 2.7 + 1) = 3 bits from bit 2.
    EXPECT_EQ(Range1(16, 2.7, 5.2), (std::vector<uint8_t> { 0x1c, 0x00, 0x00 }));
    EXPECT_EQ(Range1(16, 5.2, 2.7), (std::vector<uint8_t> { 0x1c, 0x00, 0x00 }));
    // 23 bits from -20: only bits 0..2 lie in the row.
    EXPECT_EQ(Range1(16, -20.0, 2.0), (std::vector<uint8_t> { 0x07, 0x00, 0x00 }));
    EXPECT_EQ(Range1(16, -5.0, 2.0), (std::vector<uint8_t> { 0x07, 0x00, 0x00 }));
    EXPECT_EQ(Range1(12, 9.0, 40.0), (std::vector<uint8_t> { 0x00, 0x0e, 0x00 })); // stops at bit 11
    EXPECT_EQ(Range1(12, 1e30, 2e30), (std::vector<uint8_t> { 0x00, 0x00, 0x00 }));
    EXPECT_EQ(Range1(12, std::numeric_limits<double>::infinity(), 0.0), (std::vector<uint8_t> { 0xff, 0x0f, 0x00 }));

    TFillInfo1 f;
    f.value = 0;
    std::vector<uint8_t> row { 0xff, 0xff };
    FillSpan1Range(&f, row.data(), 16, 4.0, 11.0);
    EXPECT_EQ(row, (std::vector<uint8_t> { 0x0f, 0xf0 }));
}

TEST(RowOpsFill, NothingForNullRowsOrCountsBelowOne)
{
    TFillInfo32 f32;
    TFillInfo8 f8;
    TFillInfo1 f1;
    f1.value = 1;
    uint32_t p = 7;
    uint8_t b = 7;
    FillSpan32(&f32, &p, 0, 0);
    FillSpan32(&f32, &p, 0, -2);
    FillSpan32(&f32, nullptr, 0, 1);
    FillSpan8(&f8, &b, 0, -1);
    FillSpan1(&f1, &b, 0, -9);
    FillSpanAA32(&f32, &p, 0, 0.0, 1.0);
    FillSpanAA8(&f8, &b, -1, 0.0, 1.0);
    EXPECT_EQ(p, 7u);
    EXPECT_EQ(b, 7);
}

} // namespace
} // namespace kiln
