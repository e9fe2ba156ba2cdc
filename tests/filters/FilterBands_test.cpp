#include "filters/FilterBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FilterTestScope.h"
#include "SamePages.h"
#include "filters/CloudNoise.h"
#include "filters/FilterBalance.h"
#include "filters/FilterHSV.h"
#include "filters/FilterLevel.h"
#include "filters/FilterMono.h"
#include "filters/FilterPosterize.h"
#include "filters/FilterToneCurve.h"
#include "filters/Mosaic.h"
#include "filters/MotionBlur.h"
#include "filters/Noise.h"
#include "filters/RadialBlur.h"
#include "image/CImageTile.h"
#include "image/ProgressRecorder.h"
#include "image/TFilterScope.h"
#include "platform/Random.h"
#include "support/ImageCompare.h"
#include "util/TaskPool.h"

namespace kiln {
namespace {

// Every filter that splits its work over the pool must give the bytes it
// gives on the calling thread alone, and make the same tiles: pools of 1, 3
// and 8 threads against none, on pages whose sizes are not multiples of the
// tile, whose pixels hold alpha 0, 1, 255 and partial values, over the
// whole page and over an area with a non-zero corner, without a mask and
// with a partial one, aligned and at an offset.

using Run32 = std::function<void(TFilterScope&, CImageTile32&)>;
using Run8 = std::function<void(TFilterScope&, CImageTile8&)>;

struct Case {
    std::string name;
    Run32 run32;
    Run8 run8;
};

struct PageSize {
    int32_t w, h;
};
// Five rows of tiles, and nine (more bands than the largest pool has
// threads) on a narrow page.
constexpr PageSize kSizes[] = { { 300, 517 }, { 141, 1030 } };

enum class Selection { None, Aligned, Offset };
constexpr Selection kSelections[] = { Selection::None, Selection::Aligned, Selection::Offset };

std::vector<std::unique_ptr<CTaskPool>>& Pools()
{
    static std::vector<std::unique_ptr<CTaskPool>> pools = [] {
        std::vector<std::unique_ptr<CTaskPool>> made;
        for (const int32_t threads : { 1, 3, 8 })
            made.push_back(std::make_unique<CTaskPool>(threads));
        return made;
    }();
    return pools;
}

template <class Tiles>::testing::AssertionResult SameTiles(const Tiles& a, const Tiles& b)
{
    if (a.TilesAcross() != b.TilesAcross() || a.TilesDown() != b.TilesDown())
        return ::testing::AssertionFailure() << "grids differ";
    for (int32_t row = 0; row < a.TilesDown(); ++row)
        for (int32_t column = 0; column < a.TilesAcross(); ++column)
            if ((a.FindTile(column, row) == nullptr) != (b.FindTile(column, row) == nullptr))
                return ::testing::AssertionFailure() << "tile " << column << ", " << row << " made on one side only";
    return test::SamePixels(a, b);
}

// The page's scope: the whole page, or an area from (37, 21); the mask is
// a partial one under the page, or one read 13 pixels right and 29 down.
TFilterScope Scope(const PageSize& size, bool whole, Selection selection, CImageTile8& mask)
{
    TFilterScope scope = whole ? test::Area(0, 0, size.w, size.h) : test::Area(37, 21, size.w - 60, size.h - 150);
    if (selection == Selection::None)
        return scope;
    const int32_t dx = selection == Selection::Offset ? 13 : 0, dy = selection == Selection::Offset ? 29 : 0;
    test::Mask(mask, size.w + dx, size.h + dy);
    // A hole, so that masked tiles beside unmasked ones show.
    for (int32_t y = 200; y < 330; ++y)
        for (int32_t x = 0; x < size.w + dx; ++x)
            mask.SetPixel(x, y, 0);
    scope.mask = &mask;
    scope.maskX = dx;
    scope.maskY = dy;
    return scope;
}

// The run on each pool, over the page of the seed, gives expected.
template <class Tiles, class Run>
void ExpectPoolsGive(const Tiles& expected, const TFilterScope& scope, const PageSize& size, uint32_t seed,
    const Run& run, const std::string& label)
{
    for (const auto& pool : Pools()) {
        Tiles actual;
        test::Page(actual, size.w, size.h, seed);
        TFilterScope pooled = scope;
        pooled.pool = pool.get();
        run(pooled, actual);
        EXPECT_TRUE(SameTiles(actual, expected)) << label << " on " << pool->Threads() << " threads";
    }
}

template <class Tiles, class Run> void ExpectSameOnEveryPool(const std::string& name, const Run& run)
{
    if (!run)
        return;
    for (const PageSize& size : kSizes)
        for (const bool whole : { true, false })
            for (const Selection selection : kSelections) {
                CImageTile8 mask;
                TFilterScope scope = Scope(size, whole, selection, mask);
                Tiles expected;
                test::Page(expected, size.w, size.h, 77);
                run(scope, expected);
                ExpectPoolsGive<Tiles>(expected, scope, size, 77, run,
                    name + " " + std::to_string(size.w) + " x " + std::to_string(size.h) + (whole ? " whole" : " part")
                        + " selection " + std::to_string(static_cast<int>(selection)));
            }
}

void ExpectSameOnEveryPool(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        ExpectSameOnEveryPool<CImageTile32>(c.name + " 32", c.run32);
        ExpectSameOnEveryPool<CImageTile8>(c.name + " 8", c.run8);
    }
}

TEST(FilterBands, ColourFiltersGiveTheSameBytesOnEveryPool)
{
    TLevelParam level;
    level.low = 17;
    level.mid = 90;
    level.high = 230;
    level.outLow = 5;
    level.gamma = 1.4;
    TBalanceParam balance;
    balance.red = 120;
    balance.cyan = 40;
    balance.mode = 1;
    std::vector<double> curve(256);
    for (int i = 0; i < 256; ++i)
        curve[static_cast<size_t>(i)] = 255.0 - i * 0.75;
    ExpectSameOnEveryPool({
        { "levels", [&](TFilterScope& s, CImageTile32& i) { FilterLevel32(s, i, level, level, level); },
            [&](TFilterScope& s, CImageTile8& i) { FilterLevel8(s, i, level); } },
        { "curve",
            [&](TFilterScope& s, CImageTile32& i) {
                FilterToneCurve32(s, i, curve.data(), curve.data(), curve.data());
            },
            [&](TFilterScope& s, CImageTile8& i) { FilterToneCurve8(s, i, curve.data()); } },
        { "posterize", [](TFilterScope& s, CImageTile32& i) { FilterPosterize32(s, i, 3); },
            [](TFilterScope& s, CImageTile8& i) { FilterPosterize8(s, i, 5); } },
        { "channel", [](TFilterScope& s, CImageTile32& i) { FilterChannel32(s, i, 120, 40, 75); }, nullptr },
        { "hsv", [](TFilterScope& s, CImageTile32& i) { FilterHSV32(s, i, 47.0, 0.6, 1.3); }, nullptr },
        { "balance", [&](TFilterScope& s, CImageTile32& i) { FilterBalance32(s, i, balance); }, nullptr },
        { "mono Y", [](TFilterScope& s, CImageTile32& i) { FilterMonoY32(s, i); }, nullptr },
        { "mono RGB", [](TFilterScope& s, CImageTile32& i) { FilterMonoAverage32(s, i); }, nullptr },
    });
}

// The blurs each as a test of their own: under the sanitizers each takes
// minutes, and the test run's shards take them side by side.
TEST(FilterBands, MotionBlurGivesTheSameBytesOnEveryPool)
{
    ExpectSameOnEveryPool({
        { "motion", [](TFilterScope& s, CImageTile32& i) { MotionBlur32(s, i, 9.0, 0.7); },
            [](TFilterScope& s, CImageTile8& i) { MotionBlur8(s, i, 9.0, 0.7); } },
    });
}

// A reach too long for the window: each tap read from the tiles.
TEST(FilterBands, LongMotionBlurGivesTheSameBytesOnEveryPool)
{
    ExpectSameOnEveryPool({
        { "motion long", [](TFilterScope& s, CImageTile32& i) { MotionBlur32(s, i, 700.0, 1.9); },
            [](TFilterScope& s, CImageTile8& i) { MotionBlur8(s, i, 700.0, 1.9); } },
    });
}

// The same long reach on a page small enough for the sanitizer run, which
// leaves the test above out: every tap of a tile lies beyond the page on
// one side or both, from the whole page and from an area at a corner.
template <class Tiles, class Blur> void ExpectLongReachSameOnEveryPool(const Blur& blur)
{
    constexpr PageSize size { 200, 60 };
    for (const bool whole : { true, false }) {
        const TFilterScope scope = whole ? test::Area(0, 0, size.w, size.h) : test::Area(37, 11, 130, 40);
        Tiles source;
        test::Page(source, size.w, size.h, 91);
        Tiles expected;
        test::Page(expected, size.w, size.h, 91);
        TFilterScope alone = scope;
        blur(alone, expected);
        // The blur changed the page: taps from the tiles were summed.
        EXPECT_FALSE(test::SamePixels(expected, source)) << (whole ? "whole" : "part");
        ExpectPoolsGive<Tiles>(expected, scope, size, 91, blur, whole ? "whole" : "part");
    }
}

TEST(FilterBands, LongMotionBlurOnASmallPageGivesTheSameBytesOnEveryPool)
{
    ExpectLongReachSameOnEveryPool<CImageTile32>(
        [](TFilterScope& s, CImageTile32& i) { MotionBlur32(s, i, 700.0, 1.9); });
    ExpectLongReachSameOnEveryPool<CImageTile8>([](TFilterScope& s, CImageTile8& i) { MotionBlur8(s, i, 700.0, 1.9); });
}

TEST(FilterBands, RadialBlurGivesTheSameBytesOnEveryPool)
{
    ExpectSameOnEveryPool({
        { "radial", [](TFilterScope& s, CImageTile32& i) { RadialBlur32(s, i, 6.0, 90, 310); },
            [](TFilterScope& s, CImageTile8& i) { RadialBlur8(s, i, 6.0, 90, 310); } },
    });
}

TEST(FilterBands, MosaicGivesTheSameBytesOnEveryPool)
{
    std::vector<Case> cases;
    // Cells lower than a tile put several bands' rows of cells in one row
    // of tiles; cells higher than one, one row of cells a band.
    for (const PageSize cell : { PageSize { 7, 10 }, PageSize { 150, 200 }, PageSize { 3, 129 } })
        for (const int type : { 0, 1 }) {
            const auto run32 = [cell, type](TFilterScope& s, CImageTile32& i) {
                CImageTile32 copy;
                copy.Assign(i);
                Mosaic32(s, copy, i, cell.w, cell.h, type);
            };
            const auto run8 = [cell, type](TFilterScope& s, CImageTile8& i) {
                CImageTile8 copy;
                copy.Assign(i);
                Mosaic8(s, copy, i, cell.w, cell.h, type);
            };
            cases.push_back(
                { "mosaic " + std::to_string(cell.w) + " x " + std::to_string(cell.h) + " type " + std::to_string(type),
                    run32, run8 });
        }
    ExpectSameOnEveryPool(cases);
}

TEST(FilterBands, NoiseCloudAndSandGiveTheSameBytesOnEveryPool)
{
    // Each run starts from the same seed, as the filter's own run does.
    ExpectSameOnEveryPool({
        { "noise",
            [](TFilterScope& s, CImageTile32& i) {
                SetNoiseSeed(4321);
                AddNoise32(s, i, 37.0, 0);
            },
            [](TFilterScope& s, CImageTile8& i) {
                SetNoiseSeed(4321);
                AddNoise8(s, i, 37.0);
            } },
        { "noise one term",
            [](TFilterScope& s, CImageTile32& i) {
                SetNoiseSeed(99);
                AddNoise32(s, i, 120.0, 1);
            },
            nullptr },
        { "cloud",
            [](TFilterScope& s, CImageTile32& i) {
                SetCloudSeed(812);
                RenderCloud32(s, i, 0xff2050a0u, 0xfff0e010u);
            },
            [](TFilterScope& s, CImageTile8& i) {
                SetCloudSeed(812);
                RenderCloud8(s, i, 30, 220);
            } },
        { "sand",
            [](TFilterScope& s, CImageTile32& i) {
                SetCloudSeed(5);
                RenderSand32(s, i, 0xff102030u, 0xffc0b0a0u);
            },
            [](TFilterScope& s, CImageTile8& i) {
                SetCloudSeed(5);
                RenderSand8(s, i, 250, 4);
            } },
    });
}

TEST(FilterBands, OneBitNoiseGivesTheSameBitsOnEveryPool)
{
    const auto page = [](CImageTile1& image) {
        image.Resize(300, 1030);
        for (int32_t y = 0; y < 1030; y += 3)
            for (int32_t x = (y * 7) % 11; x < 300; x += 5)
                image.SetPixel(x, y, 1);
    };
    CImageTile8 mask;
    for (const Selection selection : kSelections) {
        TFilterScope scope = Scope({ 300, 1030 }, false, selection, mask);
        CImageTile1 expected;
        page(expected);
        SetNoiseSeed(31337);
        AddNoise1(scope, expected, 60.0);
        for (const auto& pool : Pools()) {
            CImageTile1 actual;
            page(actual);
            TFilterScope pooled = scope;
            pooled.pool = pool.get();
            SetNoiseSeed(31337);
            AddNoise1(pooled, actual, 60.0);
            EXPECT_TRUE(SameTiles(actual, expected)) << static_cast<int>(selection) << " on " << pool->Threads();
        }
    }
}

TEST(FilterBands, NoiseSeedAfterStandsWhereTheDrawsLeaveTheSequence)
{
    for (const uint32_t seed : { 0u, 7u, 0xdeadbeefu })
        for (const uint64_t draws : { 0ull, 1ull, 2ull, 3ull, 128ull, 38405ull, 1000003ull }) {
            RandomSequence drawn(seed);
            for (uint64_t k = 0; k < draws; ++k)
                drawn.Next();
            RandomSequence jumped(NoiseSeedAfter(seed, draws));
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(jumped.Next(), drawn.Next()) << seed << " after " << draws << " draw " << k;
        }
}

// The noise as one stream of draws through the area, row by row from the
// top, pixel by pixel: what the bands must add up to.
struct NoiseReference {
    RandomSequence draws;
    int32_t f, t;
    NoiseReference(uint32_t seed, double strength)
        : draws(seed)
        , f(std::max(static_cast<int32_t>(strength), 1))
        , t(f / 2)
    {
    }
    int32_t Term() { return draws.Next() % f - t; }
    static uint32_t Mixed(uint32_t fresh, uint32_t old, uint32_t m)
    {
        return m == 255 ? fresh : (m * fresh + (255 - m) * old) / 255;
    }
    template <class Tiles> void Run(const TFilterScope& scope, Tiles& image, int mode)
    {
        Tiles source;
        source.Assign(image);
        const NRECT& a = scope.area;
        for (int32_t y = a.y; y < a.y + a.height; ++y)
            for (int32_t x = a.x; x < a.x + a.width; ++x) {
                const uint32_t old = source.GetPixel(x, y);
                const uint32_t m = scope.mask ? scope.mask->GetPixel(x + scope.maskX, y + scope.maskY) : 255;
                if constexpr (Tiles::kIs32) {
                    if ((old >> 24) == 0)
                        continue;
                    const int32_t one = mode == 1 ? Term() : 0;
                    uint32_t out = old & 0xff000000u;
                    for (const int shift : { 16, 8, 0 }) {
                        const auto channel = static_cast<int32_t>((old >> shift) & 0xff);
                        const auto fresh
                            = static_cast<uint32_t>(std::clamp(channel + (mode == 1 ? one : Term()), 0, 255));
                        out |= Mixed(fresh, static_cast<uint32_t>(channel), m) << shift;
                    }
                    image.SetPixel(x, y, out);
                } else if constexpr (Tiles::kIs8) {
                    const auto fresh = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(old) + Term(), 0, 255));
                    image.SetPixel(x, y, static_cast<uint8_t>(Mixed(fresh, old, m)));
                } else {
                    const bool flip = (draws.Next() & 0xff) < std::clamp(f, 1, 128);
                    if (m >= 128 && flip)
                        image.SetPixel(x, y, static_cast<uint8_t>(old ^ 1));
                }
            }
    }
};

// Pages of many rows of tiles, so the stream crosses bands.
TEST(FilterBands, NoiseBandsContinueTheOneStreamOfDraws)
{
    constexpr PageSize size { 141, 1030 };
    const auto oneBit = [&](CImageTile1& image) {
        image.Resize(size.w, size.h);
        for (int32_t y = 0; y < size.h; y += 3)
            for (int32_t x = (y * 7) % 11; x < size.w; x += 5)
                image.SetPixel(x, y, 1);
    };
    for (const Selection selection : kSelections) {
        CImageTile8 mask;
        const TFilterScope scope = Scope(size, false, selection, mask);
        CImageTile32 expected32, expectedOne;
        CImageTile8 expected8;
        CImageTile1 expected1;
        test::Page(expected32, size.w, size.h, 3);
        expectedOne.Assign(expected32);
        test::Page(expected8, size.w, size.h, 3);
        oneBit(expected1);
        NoiseReference(4321, 37.0).Run(scope, expected32, 0);
        NoiseReference(4321, 90.0).Run(scope, expectedOne, 1);
        NoiseReference(4321, 37.0).Run(scope, expected8, 0);
        NoiseReference(4321, 60.0).Run(scope, expected1, 0);
        for (CTaskPool* pool : { static_cast<CTaskPool*>(nullptr), Pools()[1].get(), Pools()[2].get() }) {
            TFilterScope pooled = scope;
            pooled.pool = pool;
            SetNoiseSeed(4321);
            CImageTile32 actual32, actualOne;
            CImageTile8 actual8;
            CImageTile1 actual1;
            test::Page(actual32, size.w, size.h, 3);
            actualOne.Assign(actual32);
            test::Page(actual8, size.w, size.h, 3);
            oneBit(actual1);
            AddNoise32(pooled, actual32, 37.0, 0);
            AddNoise32(pooled, actualOne, 90.0, 1);
            AddNoise8(pooled, actual8, 37.0);
            AddNoise1(pooled, actual1, 60.0);
            const int threads = pool ? pool->Threads() : 0;
            EXPECT_TRUE(test::SamePixels(actual32, expected32)) << static_cast<int>(selection) << " on " << threads;
            EXPECT_TRUE(test::SamePixels(actualOne, expectedOne)) << static_cast<int>(selection) << " on " << threads;
            EXPECT_TRUE(test::SamePixels(actual8, expected8)) << static_cast<int>(selection) << " on " << threads;
            EXPECT_TRUE(test::SamePixels(actual1, expected1)) << static_cast<int>(selection) << " on " << threads;
        }
    }
}

class FilterBandsStop : public ProgressRecorder { };

// The first band's report answers Stop: alone, the later rows of tiles are
// left as they were; on a pool each row of tiles is whole or untouched.
TEST_F(FilterBandsStop, AStoppedRunStartsNoFurtherBand)
{
    CImageTile8 before;
    test::Page(before, 141, 1030, 5);
    for (const int32_t threads : { 0, 3 }) {
        CImageTile8 image;
        image.Assign(before);
        CTaskPool pool(threads == 0 ? 1 : threads);
        TFilterScope scope = test::Area(0, 0, 141, 1030);
        scope.pool = threads == 0 ? nullptr : &pool;
        scope.progress = &Record;
        reports.clear();
        stopAt = 0;
        FilterPosterize8(scope, image, 2);
        int32_t untouched = 0;
        for (int32_t row = 0; row < image.TilesDown(); ++row) {
            int32_t changed = 0, total = 0;
            for (int32_t y = row * 128; y < std::min(1030, row * 128 + 128); ++y)
                for (int32_t x = 0; x < 141; ++x) {
                    const uint8_t old = before.GetPixel(x, y);
                    // Posterize in two keeps 0 and 255 alone.
                    if (old == 0 || old == 255)
                        continue;
                    ++total;
                    changed += image.GetPixel(x, y) != old;
                }
            EXPECT_TRUE(changed == 0 || changed == total) << "row " << row << " on " << threads;
            untouched += changed == 0;
        }
        if (threads == 0) {
            EXPECT_EQ(untouched, image.TilesDown() - 1);
            EXPECT_EQ(reports.size(), 1u);
        }
    }
}

} // namespace
} // namespace kiln
