/*
 * Checks how a tiled image is reduced to seven smaller levels, for 32-bit, 8-bit and 1-bit bases.
 * A test hands the chain a pointer to its base, sizes the levels with Resize and fills them with
 * Rebuild; ResizeAndBuild does both steps by a second path, and the two results are compared pixel
 * by pixel. The row reduction also runs alone against the single-block kernel, which serves as the
 * reference. The rest covers the choice of a level for a drawing scale and an overlay that carries
 * its own image and chain.
 */
#include "image/CMipmapTile2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "RowTestData.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CMipmapTile.h"
#include "image/COverlayImage.h"
#include "image/MipmapLevel.h"
#include "image/MipmapReduce.h"
#include "image/PixelKernels.h"
#include "image/RowOpsIsa.h"

namespace kiln {
namespace {

template <class Chain> void ExpectLevelSizes(const Chain& chain, const int32_t (&w)[7], const int32_t (&h)[7])
{
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(chain.Level(k)->Width(), w[k - 1]) << "level " << k;
        EXPECT_EQ(chain.Level(k)->Height(), h[k - 1]) << "level " << k;
    }
}

TEST(CMangaMipmap, LevelSizesRoundUpToEvenFromTheBase)
{
    CImageTile32 base;
    CMangaMipmap32 chain;
    EXPECT_EQ(chain.Level(0), nullptr);
    EXPECT_EQ(chain.Level(8), nullptr);
    EXPECT_TRUE(chain.Resize()); // without a base: nothing
    EXPECT_EQ(chain.Level(1)->Width(), 0);

    chain.SetBase(&base);
    // The chain holds the base by pointer, so a size set after SetBase still counts, but the
    // levels follow it only at the next Resize.
    base.Resize(1000, 700);
    chain.Resize();
    // A size is the base size shifted right by k, then rounded up to even: 1000 >> 3 = 125 gives
    // 126, while 1000 >> 4 = 62 stays. Halving the rounded 126 instead would give 63 and then 64,
    // so each level has to start from the base.
    ExpectLevelSizes(chain, { 500, 250, 126, 62, 32, 16, 8 }, { 350, 176, 88, 44, 22, 10, 6 });
    base.Resize(3, 1);
    chain.Resize();
    // 3 >> 1 = 1 is rounded up to 2, but a size shifted down to 0 becomes 1, so these levels keep
    // at least one pixel.
    ExpectLevelSizes(chain, { 2, 1, 1, 1, 1, 1, 1 }, { 1, 1, 1, 1, 1, 1, 1 });
}

TEST(CMangaMipmap, WithoutBaseNothingIsBuilt)
{
    CMangaMipmap8 chain;
    // Content put in by hand shows that the refused builds, and Clear too, leave pixels and size
    // alone while there is no base.
    chain.Level(1)->Resize(10, 10);
    chain.Level(1)->SetPixel(1, 1, 5);
    EXPECT_FALSE(chain.Rebuild());
    EXPECT_FALSE(chain.ResizeAndBuild());
    chain.Clear();
    EXPECT_EQ(chain.Level(1)->GetPixel(1, 1), 5);
    EXPECT_EQ(chain.Level(1)->Width(), 10);
}

struct BlockCase {
    uint32_t p[4]; // (0,0), (1,0), (0,1), (1,1)
    uint32_t expected;
};

// The alpha-weighted reduction: colour only from covered pixels.
TEST(CMangaMipmap32, ReducesEachBlockByAlpha)
{
    // Alpha is the plain mean, colour the mean weighted by alpha, both truncated. In the last case
    // the alphas 255 + 85 = 340 give 85 = 0x55, and green is 85 * 255 / 340 = 63 = 0x3f. With an
    // alpha sum of 0 there is nothing to divide by and the result is 0.
    const BlockCase cases[] = {
        { { 0xff000000u, 0xff000000u, 0, 0 }, 0x7f000000u },
        { { 0x80ff0000u, 0x80ff0000u, 0x80ff0000u, 0x80ff0000u }, 0x80ff0000u },
        { { 0x00ffffffu, 0x00123456u, 0x00ffffffu, 0x00000001u }, 0 },
        { { 0xff102030u, 0xff203040u, 0xff304050u, 0xff405060u }, 0xff283848u },
        { { 0xffff0000u, 0x55ffffffu, 0, 0 }, 0x55ff3f3fu },
    };
    for (const BlockCase& c : cases) {
        CImageTile32 base;
        base.Resize(256, 256);
        base.SetPixel(130, 2, 0x01020304u); // keeps the tile from being uniform
        base.SetPixel(0, 0, c.p[0]);
        base.SetPixel(1, 0, c.p[1]);
        base.SetPixel(0, 1, c.p[2]);
        base.SetPixel(1, 1, c.p[3]);
        CMangaMipmap32 chain;
        chain.SetBase(&base);
        chain.Resize();
        ASSERT_TRUE(chain.Rebuild());
        EXPECT_EQ(chain.Level(1)->GetPixel(0, 0), c.expected) << std::hex << c.expected;
    }
}

TEST(CMangaMipmap32, UniformTilesBecomeOneBlockFill)
{
    CImageTile32 base;
    base.Resize(256, 256);
    base.Fill(0x00ffffffu); // every tile uniform, alpha 0
    base.FreeTile(1, 1);
    base.SetPixel(1, 200, 0); // tile (0, 1) no longer uniform
    CMangaMipmap32 chain;
    chain.SetBase(&base);
    chain.Resize();
    ASSERT_TRUE(chain.Rebuild());
    const CImageTile32& l1 = *chain.Level(1);
    // The uniform tile keeps its value, alpha 0 or not ...
    EXPECT_EQ(l1.GetPixel(0, 0), 0x00ffffffu);
    EXPECT_EQ(l1.GetPixel(127, 63), 0x00ffffffu);
    // ... the non-uniform one, all alpha 0, reduces to zeros.
    EXPECT_EQ(l1.GetPixel(0, 100), 0u);
    // Level 1 pixel (70, 70) reads base (140, 140), which lies in the freed tile (1, 1).
    EXPECT_EQ(l1.GetPixel(70, 70), 0u);
}

// The row reduction divides in single precision and skips clear runs;
// every pixel must still equal the kernel's integer result, in both builds.
TEST(ReduceRows32, AgreesWithTheKernelOnLayerLikeRows)
{
    row_test::ForEachBuild([] {
        // The fixed seed sits inside the lambda, so both builds are given the same rows.
        std::mt19937 rng(9);
        std::vector<uint32_t> rows(2 * 512);
        for (int round = 0; round < 2000; ++round) {
            // Kind 0 alternates opaque and clear runs, 1 is fully opaque, 2 has random alpha and 3
            // has alphas 0 to 7.
            const uint32_t kind = round % 4;
            for (size_t i = 0; i < rows.size(); ++i) {
                const uint32_t v = rng();
                // Taking i modulo 512 lines the runs up in both rows, so a clear run of 64 pixels
                // makes 32 neighbouring blocks with no alpha at all.
                const bool runOpaque = ((i % 512) / 64) % 2 == 0;
                const uint32_t low = v >> 29; // alphas near 0 give the smallest divisors
                const uint32_t alpha
                    = kind == 0 ? (runOpaque ? 255 : 0) : (kind == 1 ? 255 : (kind == 2 ? (v >> 24) : low));
                rows[i] = (v & 0x00ffffffu) | alpha << 24;
            }
            uint32_t out[256];
            ReduceRows32(rows.data(), rows.data() + 512, out, 256);
            for (int u = 0; u < 256; ++u)
                ASSERT_EQ(out[u], AverageRgba2x2(rows.data() + 2 * u, 512)) << round << " " << u;
        }
    });
}

// Quotients that are whole numbers, or one weighted step beside one, are
// where a rounded division would land on the wrong side: every alpha sum
// 1 .. 1020 with every channel value, one pixel a step below or above.
TEST(ReduceRows32, ExactAtEveryDivisorAndWholeQuotient)
{
    row_test::ForEachBuild([] {
        constexpr int32_t kBlocks = 256;
        std::vector<uint32_t> rows(4 * kBlocks);
        uint32_t* r0 = rows.data();
        uint32_t* r1 = r0 + 2 * kBlocks;
        int32_t filled = 0;
        const auto check = [&] {
            uint32_t out[kBlocks];
            ReduceRows32(r0, r1, out, filled);
            for (int32_t u = 0; u < filled; ++u)
                ASSERT_EQ(out[u], AverageRgba2x2(r0 + 2 * u, 2 * kBlocks)) << std::hex << r0[2 * u];
            filled = 0;
        };
        for (uint32_t sum = 1; sum <= 1020; ++sum) {
            // The sum is dealt out greedily, at most 255 to a pixel: 300 becomes 255, 45, 0, 0.
            uint32_t alpha[4], left = sum;
            for (uint32_t& a : alpha) {
                a = std::min(left, 255u);
                left -= a;
            }
            for (uint32_t c = 0; c < 256; ++c) {
                for (int step : { -1, 0, 1 }) {
                    // With sum 300 and c = 10, step 0 gives 3000 / 300, exactly 10, where a
                    // quotient slightly too small would truncate to 9. Step -1 gives 2745 / 300 =
                    // 9.15, which must stay 9. The clamp keeps the value inside a byte at c = 0
                    // and 255.
                    const uint32_t first = std::clamp<int32_t>(int32_t(c) + step, 0, 255);
                    const auto pixel = [](uint32_t a, uint32_t v) { return a << 24 | v * 0x010101u; };
                    r0[2 * filled] = pixel(alpha[0], first);
                    r0[2 * filled + 1] = pixel(alpha[1], c);
                    r1[2 * filled] = pixel(alpha[2], c);
                    r1[2 * filled + 1] = pixel(alpha[3], c);
                    if (++filled == kBlocks)
                        check();
                }
            }
        }
        // Flushes a partly filled batch. With the present ranges, 1020 * 256 * 3 blocks make
        // exactly 3060 batches, so this call gets a count of 0.
        check();
    });
}

TEST(CMangaMipmap8, UniformTileOfSeventeenFillsItsBlock)
{
    CImageTile8 base;
    base.Resize(300, 300);
    base.GetTile(1, 1)->Fill(17);
    CMangaMipmap8 chain;
    chain.SetBase(&base);
    chain.Resize();
    ASSERT_TRUE(chain.Rebuild());
    // Base tile (1, 1) starts at 128, so its block in level 1 is 64..127 both ways; the pixels
    // just outside come from tiles that hold nothing.
    EXPECT_EQ(chain.Level(1)->GetPixel(64, 64), 17);
    EXPECT_EQ(chain.Level(1)->GetPixel(127, 127), 17);
    EXPECT_EQ(chain.Level(1)->GetPixel(63, 64), 0);
    EXPECT_EQ(chain.Level(1)->GetPixel(128, 64), 0);
    EXPECT_EQ(chain.Level(2)->GetPixel(32, 32), 17);
}

TEST(CMangaMipmap1, CoverageOfTheSetPixels)
{
    // A set pixel adds 64, and four of them are capped at 255 because 256 does not fit in a byte.
    const int expected[] = { 0, 64, 128, 192, 255 };
    for (int n = 0; n <= 4; ++n) {
        CImageTile1 base;
        base.Resize(256, 256);
        base.SetPixel(200, 200, 1);
        for (int i = 0; i < n; ++i)
            base.SetPixel(i & 1, i >> 1, 1);
        CMangaMipmap1 chain;
        chain.SetBase(&base);
        chain.Resize();
        ASSERT_TRUE(chain.Rebuild());
        EXPECT_EQ(chain.Level(1)->GetPixel(0, 0), expected[n]) << n;
        ASSERT_TRUE(chain.ResizeAndBuild());
        EXPECT_EQ(chain.Level(1)->GetPixel(0, 0), expected[n]) << n;
    }
}

// Both builds give the same value for every level pixel whose source block
// lies inside the level above.
template <class Chain, class Base> void ExpectBuildsAgree(Base& base)
{
    Chain byTiles, byGather;
    byTiles.SetBase(&base);
    byGather.SetBase(&base);
    byTiles.Resize();
    ASSERT_TRUE(byTiles.Rebuild());
    // No Resize comes first here: this path sizes the levels itself, whereas Rebuild above relies
    // on the earlier call.
    ASSERT_TRUE(byGather.ResizeAndBuild());
    for (int k = 1; k <= 7; ++k) {
        const auto& a = *byTiles.Level(k);
        const auto& b = *byGather.Level(k);
        // Rounding up to even can push a level past its source. For a base 1000 wide, level 3 has
        // 126 columns, and its column 125 would read columns 250 and 251 of level 2, which is only
        // 250 wide. Such edge pixels are left out of the comparison.
        const int32_t srcW = k == 1 ? base.Width() : byTiles.Level(k - 1)->Width();
        const int32_t srcH = k == 1 ? base.Height() : byTiles.Level(k - 1)->Height();
        for (int32_t y = 0; y < a.Height() && 2 * y + 1 < srcH; ++y) {
            for (int32_t x = 0; x < a.Width() && 2 * x + 1 < srcW; ++x)
                ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << "level " << k << " at " << x << "," << y;
        }
    }
}

TEST(CMangaMipmap8, GatherBuildMatchesTheTileBuild)
{
    CImageTile8 base;
    base.Resize(1000, 700);
    std::mt19937 rng(3);
    // Noise stops at column 499, so tile columns 4 and up stay untouched apart from the uniform
    // tile filled below. The two builds thus meet mixed, uniform and empty tiles.
    for (int i = 0; i < 20000; ++i)
        base.SetPixel(rng() % 500, rng() % 700, static_cast<uint8_t>(rng()));
    base.GetTile(6, 0)->Fill(200);
    ExpectBuildsAgree<CMangaMipmap8>(base);
}

TEST(CMangaMipmap1, GatherBuildMatchesTheTileBuild)
{
    CImageTile1 base;
    base.Resize(700, 500);
    std::mt19937 rng(5);
    for (int i = 0; i < 30000; ++i)
        base.SetPixel(rng() % 400, rng() % 500, 1);
    base.GetTile(4, 2)->Fill(1);
    ExpectBuildsAgree<CMangaMipmap1>(base);
}

TEST(CMangaMipmap8, GatherFreesLevelTilesWithNothingUnder)
{
    CImageTile8 base;
    base.Resize(512, 512);
    base.SetPixel(300, 300, 9);
    CMangaMipmap8 chain;
    chain.SetBase(&base);
    ASSERT_TRUE(chain.ResizeAndBuild());
    EXPECT_EQ(chain.Level(1)->CountTiles(), 1);
    // One pixel of 9 in a block of four gives 9 / 4, truncated to 2.
    EXPECT_EQ(chain.Level(1)->GetPixel(150, 150), 2);
    // Clear drops the tiles but keeps the level sizes.
    chain.Clear();
    EXPECT_EQ(chain.Level(1)->CountTiles(), 0);
    EXPECT_EQ(chain.Level(1)->Width(), 256);
}

// The factor is 1 / 2^level and the residual is what remains to be scaled when drawing from that
// level, so factor * residual gives back the scale. For 0.3, level 1 has factor 0.5 and leaves
// 0.6; level 2 at 0.25 would already be too small and need enlarging.
struct ScaleCase {
    double scale;
    int level;
    double factor;
    double residual;
};

TEST(MipmapLevelForScale, PicksTheLevelAndResidual)
{
    const ScaleCase cases[] = {
        { 2.0, 0, 1.0, 2.0 },
        { 1.0, 0, 1.0, 1.0 },
        { 0.5, 1, 0.5, 1.0 },
        { 0.3, 1, 0.5, 0.6 },
        { 0.25, 2, 0.25, 1.0 },
        { 0.01, 6, 1.0 / 64, 0.64 },
        // Below every level: the deepest level, outputs set.
        { 1.0 / 128, 7, 1.0 / 128, 1.0 },
        { 0.001, 7, 1.0 / 128, 0.128 },
        { 0.0, 7, 1.0 / 128, 0.0 },
    };
    for (const ScaleCase& c : cases) {
        // Neither output can validly be -1, so one left unset shows up as a failure.
        double factor = -1, residual = -1;
        EXPECT_EQ(MipmapLevelForScale(c.scale, factor, residual), c.level) << c.scale;
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.scale;
        EXPECT_NEAR(residual, c.residual, 1e-12) << c.scale;
    }
}

TEST(COverlayImage, StartsWithOnePixelLevels)
{
    COverlayImage overlay;
    EXPECT_EQ(overlay.Mipmap().Base(), &overlay.Image());
    // A bare chain starts with levels 0 wide; the overlay's are already sized to one pixel before
    // an image is set.
    EXPECT_EQ(overlay.Mipmap().Level(7)->Width(), 1);
    EXPECT_EQ(overlay.OffsetX(), 0);
    overlay.SetOffset(-5, 40);
    EXPECT_EQ(overlay.OffsetX(), -5);
    EXPECT_EQ(overlay.OffsetY(), 40);
}

TEST(COverlayImage, EmptyImageLeavesNoTiles)
{
    CImage32 image(300, 200);
    for (int32_t i = 0; i < 300 * 200; ++i)
        image.Data()[i] = 0;
    COverlayImage overlay;
    EXPECT_TRUE(overlay.SetImage(image));
    EXPECT_EQ(overlay.Image().Width(), 300);
    // The size is taken over, but an image of zeros leaves no tiles behind, and so none in the
    // levels either.
    EXPECT_EQ(overlay.Image().CountTiles(), 0);
    ExpectLevelSizes(overlay.Mipmap(), { 150, 76, 38, 18, 10, 4, 2 }, { 100, 50, 26, 12, 6, 4, 2 });
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(overlay.Mipmap().Level(k)->CountTiles(), 0);

    image.SetPixel(40, 40, 0xff00ff00u);
    EXPECT_TRUE(overlay.SetImage(image));
    EXPECT_EQ(overlay.Image().CountTiles(), 1);
    // One opaque pixel in four gives alpha 255 / 4 = 63 = 0x3f, while the green stays at full
    // strength because the clear pixels carry no weight.
    EXPECT_EQ(overlay.Mipmap().Level(1)->GetPixel(20, 20), 0x3f00ff00u);
}

} // namespace
} // namespace kiln
