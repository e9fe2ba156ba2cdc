#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "image/CImage32.h"
#include "util/NRECT.h"
#include "view/StrokeRefreshCache.h"

// The stroke cache makes only the cells of its blocks a refresh lacks: a
// small pen's refresh must not composite whole blocks many times its own
// size, which made the cache slower than recompositing. Its blocks hold
// what a whole block would, wherever the parts were made.

namespace kiln {
namespace {

constexpr int32_t kSide = CStrokeRefreshCache::kBlockSide;

// A pixel of the composite the blocks stand for, by its place on the grid.
uint32_t Composite(int32_t x, int32_t y)
{
    return 0xff000000u | (static_cast<uint32_t>(x * 7919 + y * 104729) & 0xffffffu);
}

// Makes parts as the views do and counts how often each grid pixel was
// made.
struct Maker {
    std::map<std::pair<int32_t, int32_t>, int> made;
    int64_t pixels = 0;
    int32_t unit = 1;
    bool misaligned = false;

    bool operator()(CImage32& image, int32_t bx, int32_t by, const NRECT& part)
    {
        misaligned = misaligned || part.x % unit != 0 || part.y % unit != 0 || part.width % unit != 0
            || part.height % unit != 0 || part.x < 0 || part.y < 0 || part.x + part.width > kSide
            || part.y + part.height > kSide;
        for (int32_t y = part.y; y < part.y + part.height; ++y)
            for (int32_t x = part.x; x < part.x + part.width; ++x) {
                image.SetPixel(x, y, Composite(bx * kSide + x, by * kSide + y));
                ++made[{ bx * kSide + x, by * kSide + y }];
            }
        pixels += int64_t { part.width } * part.height;
        return true;
    }
};

// Each case's refreshes in turn; the pixels made are the cells (16 x 16,
// four to a block's side) they reach, each made once, or whole blocks for
// a refresh as wide as a block.
TEST(StrokeRefreshCache, RefreshesMakeOnlyTheCellsTheirBlocksLack)
{
    constexpr int64_t kCell = 16 * 16;
    const struct {
        std::string name;
        std::vector<NRECT> refreshes;
        int32_t unit;
        int64_t cells;
    } cases[] = {
        { "one inside a block", { NRECT(13, 21, 9, 7) }, 1, 2 },
        { "across four blocks", { NRECT(50, 40, 30, 44) }, 1, 8 },
        { "right along a row", { NRECT(3, 70, 20, 16), NRECT(8, 70, 20, 16), NRECT(13, 70, 20, 16) }, 1, 6 },
        { "left, off the grid's origin", { NRECT(-20, -9, 20, 16), NRECT(-30, -9, 20, 16), NRECT(-40, -9, 20, 16) }, 1,
            6 },
        { "down and right", { NRECT(55, 50, 12, 10), NRECT(59, 53, 12, 10), NRECT(63, 56, 12, 10) }, 1, 4 },
        { "back inside what is made", { NRECT(10, 10, 40, 30), NRECT(20, 15, 10, 8) }, 1, 12 },
        { "an L around a made cell", { NRECT(0, 0, 16, 16), NRECT(0, 0, 32, 32) }, 1, 4 },
        // A refresh a block across makes its blocks whole.
        { "a block wide", { NRECT(10, 5, 64, 8) }, 1, 32 },
        // 3200 %: one pixel of the level is larger than a cell.
        { "a unit of two cells", { NRECT(40, 6, 4, 4) }, 32, 4 },
    };
    for (const auto& c : cases) {
        CStrokeRefreshCache cache;
        Maker maker;
        maker.unit = c.unit;
        for (const NRECT& r : c.refreshes) {
            // The target's pixel (0, 0) lies off the area: a non-zero place.
            CImage32 target;
            ASSERT_TRUE(target.Resize(r.width + 11, r.height + 5));
            target.Fill(0);
            ASSERT_TRUE(cache.CopyTo(target, 11, 5, r, c.unit, maker)) << c.name;
            for (int32_t y = 0; y < r.height; ++y)
                for (int32_t x = 0; x < r.width; ++x)
                    ASSERT_EQ(target.GetPixel(11 + x, 5 + y), Composite(r.x + x, r.y + y))
                        << c.name << " at " << x << ", " << y;
        }
        EXPECT_FALSE(maker.misaligned) << c.name;
        EXPECT_EQ(maker.pixels, c.cells * kCell) << c.name;
        EXPECT_EQ(static_cast<int64_t>(maker.made.size()), c.cells * kCell) << c.name;
    }
}

// Warming completes the blocks a refresh made in part, making only their
// missing cells; refreshes over them then make nothing.
TEST(StrokeRefreshCache, WarmingCompletesPartsWithoutMakingThemAgain)
{
    CStrokeRefreshCache cache;
    Maker maker;
    CImage32 target;
    ASSERT_TRUE(target.Resize(kSide * 2, kSide));
    const NRECT dab(kSide - 9, 17, 23, 12);
    ASSERT_TRUE(cache.CopyTo(target, 0, 0, dab, 1, maker));
    EXPECT_EQ(cache.BlockCount(), 2);
    EXPECT_EQ(maker.pixels, 2 * 16 * 16);
    EXPECT_EQ(cache.Warm(dab, maker, [] { return true; }), 2);
    EXPECT_EQ(maker.pixels, 2 * kSide * kSide);
    EXPECT_EQ(static_cast<int64_t>(maker.made.size()), 2 * kSide * kSide);
    EXPECT_EQ(cache.Warm(NRECT(0, 0, 2 * kSide, kSide), maker, [] { return true; }), 0);
    ASSERT_TRUE(cache.CopyTo(target, 0, 0, NRECT(0, 0, 2 * kSide, kSide), 1, maker));
    EXPECT_EQ(maker.pixels, 2 * kSide * kSide);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < 2 * kSide; ++x)
            ASSERT_EQ(target.GetPixel(x, y), Composite(x, y));
}

// A part that cannot be made fails the copy and is made by the next one.
TEST(StrokeRefreshCache, PartNotMadeIsMadeNextTime)
{
    CStrokeRefreshCache cache;
    Maker maker;
    CImage32 target;
    ASSERT_TRUE(target.Resize(30, 20));
    bool fail = true;
    auto make = [&](CImage32& image, int32_t bx, int32_t by, const NRECT& part) {
        return !fail && maker(image, bx, by, part);
    };
    EXPECT_FALSE(cache.CopyTo(target, 0, 0, NRECT(5, 6, 30, 20), 1, make));
    fail = false;
    ASSERT_TRUE(cache.CopyTo(target, 0, 0, NRECT(5, 6, 30, 20), 1, make));
    // Cells 0 to 2 across, 0 and 1 down.
    EXPECT_EQ(maker.pixels, 6 * 16 * 16);
    EXPECT_EQ(target.GetPixel(29, 19), Composite(34, 25));
}

// A pen's refreshes sliding over the grid: each composites (makes cells
// or composites itself) no more rows than it has, so it never costs more
// than compositing it afresh; its pixels are the composite's; and the
// cells fill up, so that over the stroke far fewer rows are composited
// than refreshing afresh would.
TEST(StrokeRefreshCache, RefreshesNeverCompositeMoreRowsThanTheyHave)
{
    const struct {
        std::string name;
        NRECT first;
        int32_t dx, dy, unit;
        // Most rows the whole stroke may composite, in parts of the rows
        // of refreshing afresh.
        double share;
    } cases[] = {
        { "right", NRECT(5, 37, 25, 27), 3, 0, 1, 0.35 },
        { "left, off the grid's origin", NRECT(-9, -70, 25, 25), -2, 0, 1, 0.35 },
        { "down and right", NRECT(40, 11, 26, 29), 2, 3, 1, 0.5 },
        { "up, level pixels of two", NRECT(100, 300, 24, 28), 0, -2, 2, 0.5 },
        // Shorter than a cell: never a cell made, composited afresh.
        { "shorter than a cell", NRECT(3, 21, 9, 8), 1, 0, 1, 1.0 },
    };
    for (const auto& c : cases) {
        CStrokeRefreshCache cache;
        Maker maker;
        maker.unit = c.unit;
        int64_t composedRows = 0, afreshRows = 0;
        for (int step = 0; step < 60; ++step) {
            const NRECT r(c.first.x + c.dx * step, c.first.y + c.dy * step, c.first.width, c.first.height);
            // Whole pixels of the level, as the views ask.
            ASSERT_EQ(r.x % c.unit, 0);
            CImage32 target;
            ASSERT_TRUE(target.Resize(r.width + 7, r.height + 3));
            target.Fill(0);
            int64_t rows = 0;
            auto make = [&](CImage32& image, int32_t bx, int32_t by, const NRECT& part) {
                rows += part.height;
                return maker(image, bx, by, part);
            };
            auto compose = [&](const NRECT& part) {
                EXPECT_EQ(part.x % c.unit + part.y % c.unit + part.width % c.unit + part.height % c.unit, 0) << c.name;
                for (int32_t y = part.y; y < part.y + part.height; ++y)
                    for (int32_t x = part.x; x < part.x + part.width; ++x)
                        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height)
                            target.SetPixel(7 + x - r.x, 3 + y - r.y, Composite(x, y));
                rows += part.height;
                return true;
            };
            ASSERT_EQ(
                cache.CopyOrCompose(target, 7, 3, r, c.unit, false, make, compose), CStrokeRefreshCache::Refresh::Done)
                << c.name;
            for (int32_t y = 0; y < r.height; ++y)
                for (int32_t x = 0; x < r.width; ++x)
                    ASSERT_EQ(target.GetPixel(7 + x, 3 + y), Composite(r.x + x, r.y + y))
                        << c.name << " step " << step << " at " << x << ", " << y;
            EXPECT_LE(rows, r.height) << c.name << " step " << step;
            composedRows += rows;
            afreshRows += r.height;
        }
        EXPECT_FALSE(maker.misaligned) << c.name;
        EXPECT_LE(static_cast<double>(composedRows), c.share * static_cast<double>(afreshRows)) << c.name;
    }
}

// A refresh the cache has nothing for, nor anything to keep from, is left
// to the caller whole when it may be: nothing composited, made or written.
TEST(StrokeRefreshCache, RefreshWithNothingCachedIsLeftAfresh)
{
    using Refresh = CStrokeRefreshCache::Refresh;
    const struct {
        std::string name;
        NRECT area;
        bool afresh;
        Refresh result;
        int32_t blocks;
    } cases[] = {
        { "shorter than a cell", NRECT(5, 21, 40, 9), true, Refresh::Afresh, 0 },
        { "narrower than a cell, across a row of cells", NRECT(70, 10, 9, 14), true, Refresh::Afresh, 0 },
        // A whole row of cells costs the rows it covers: made.
        { "narrow and tall", NRECT(70, 3, 9, 40), true, Refresh::Done, 1 },
        // Not the first band of a refresh: composited here.
        { "shorter, not left", NRECT(5, 21, 40, 9), false, Refresh::Done, 0 },
        // A cell wholly inside is kept.
        { "a whole cell inside", NRECT(13, 30, 25, 27), true, Refresh::Done, 1 },
    };
    for (const auto& c : cases) {
        CStrokeRefreshCache cache;
        Maker maker;
        int64_t composed = 0;
        CImage32 target;
        ASSERT_TRUE(target.Resize(c.area.width + 4, c.area.height + 6));
        target.Fill(0x12345678);
        auto compose = [&](const NRECT& part) {
            for (int32_t y = part.y; y < part.y + part.height; ++y)
                for (int32_t x = part.x; x < part.x + part.width; ++x)
                    target.SetPixel(4 + x - c.area.x, 6 + y - c.area.y, Composite(x, y));
            composed += int64_t { part.width } * part.height;
            return true;
        };
        EXPECT_EQ(cache.CopyOrCompose(target, 4, 6, c.area, 1, c.afresh, maker, compose), c.result) << c.name;
        EXPECT_EQ(cache.BlockCount(), c.blocks) << c.name;
        if (c.result == Refresh::Afresh) {
            EXPECT_EQ(composed + maker.pixels, 0) << c.name;
            EXPECT_EQ(target.GetPixel(4, 6), 0x12345678u) << c.name;
        } else
            EXPECT_EQ(target.GetPixel(4 + c.area.width - 1, 6 + c.area.height - 1),
                Composite(c.area.x + c.area.width - 1, c.area.y + c.area.height - 1))
                << c.name;
    }
}

} // namespace
} // namespace kiln
