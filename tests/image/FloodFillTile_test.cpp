#include "image/FloodFillTile.h"

#include <cstdint>
#include <deque>
#include <vector>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/PixelBufferCounts.h"
#include "image/ProgressRecorder.h"
#include "util/NRECT.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr int32_t kW = 301;
constexpr int32_t kH = 203;
constexpr uint32_t kGrey = 0xff808080u;

int64_t CountSet(const CImageTile8& mask)
{
    int64_t n = 0;
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            n += mask.GetPixel(x, y) != 0;
    return n;
}

// Masks are tiled images, which cannot be copied: each test declares its
// own and sizes it here.
struct Mask : CImageTile8 {
    explicit Mask(int32_t w = kW, int32_t h = kH) { Resize(w, h); }
};

TEST(FloodFillTile, SeedOutsideFillsNothing)
{
    CImageTile32 page;
    page.Resize(kW, kH);
    page.Fill(kGrey);
    const int32_t seeds[][2] = { { -1, 5 }, { kW, 5 }, { 5, -1 }, { 5, kH } };
    for (const auto& seed : seeds) {
        Mask mask;
        EXPECT_FALSE(FloodFillTile32(page, mask, seed[0], seed[1], 255, 16, nullptr, nullptr))
            << seed[0] << ", " << seed[1];
        EXPECT_EQ(mask.CountTiles(), 0);
    }
}

// One pixel at (150, 70) differs from the grey page by the channel deltas;
// it joins the seed's region only when its difference is below the tolerance.
TEST(FloodFillTile, NeighbourJoinsBelowTheTolerance)
{
    struct Case {
        int a, r, g, b;
        int32_t tolerance;
        bool joins;
    };
    const Case cases[] = {
        { 0, 15, 15, 16, 16, true }, // (15 + 15 + 16) / 3 = 15
        { 0, 16, 16, 16, 16, false }, // 48 / 3 = 16
        { -16, 16, 0, 16, 16, false }, // alpha counts too
        { 0, 0, 1, 0, 1, false }, // any difference is at least 1
        { 0, 0, 0, -3, 1, false },
        { 0, 0, 0, 3, 2, true },
    };
    for (const Case& c : cases) {
        CImageTile32 page;
        page.Resize(kW, kH);
        page.Fill(kGrey);
        const uint32_t odd
            = static_cast<uint32_t>((0xff + c.a) << 24 | (0x80 + c.r) << 16 | (0x80 + c.g) << 8 | (0x80 + c.b));
        page.SetPixel(150, 70, odd);
        Mask mask;
        ASSERT_TRUE(FloodFillTile32(page, mask, 10, 20, 200, c.tolerance, nullptr, nullptr));
        EXPECT_EQ(mask.GetPixel(150, 70), c.joins ? 200 : 0) << std::hex << odd;
        EXPECT_EQ(mask.GetPixel(151, 70), 200);
        EXPECT_EQ(CountSet(mask), int64_t { kW } * kH - (c.joins ? 0 : 1));
    }
}

TEST(FloodFillTile, ToleranceZeroMatchesNothing)
{
    CImageTile32 page;
    page.Resize(kW, kH);
    page.Fill(kGrey);
    Mask mask;
    EXPECT_TRUE(FloodFillTile32(page, mask, 7, 9, 255, 0, nullptr, nullptr));
    EXPECT_EQ(mask.CountTiles(), 0);
}

// Two grey squares meeting only at a corner, on white.
TEST(FloodFillTile, CornerContactsStayApart)
{
    CImageTile32 page;
    page.Resize(kW, kH);
    page.Fill(0xffffffffu);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            page.SetPixel(40 + x, 30 + y, kGrey);
            page.SetPixel(50 + x, 40 + y, kGrey);
        }
    Mask mask;
    ASSERT_TRUE(FloodFillTile32(page, mask, 42, 33, 255, 8, nullptr, nullptr));
    EXPECT_EQ(CountSet(mask), 100);
    EXPECT_EQ(mask.GetPixel(49, 39), 255);
    EXPECT_EQ(mask.GetPixel(50, 40), 0);
}

TEST(FloodFillTile, LimitKeepsColumnsAndOneRowMore)
{
    CImageTile32 page;
    page.Resize(kW, kH);
    page.Fill(kGrey);
    Mask mask;
    const NRECT limit(10, 10, 20, 20);
    ASSERT_TRUE(FloodFillTile32(page, mask, 15, 17, 255, 16, &limit, nullptr));
    EXPECT_EQ(mask.GetUsedRect(), NRECT(10, 10, 20, 21));
    EXPECT_EQ(CountSet(mask), 20 * 21);
}

TEST(FloodFillTile, EmptyLayerFillsEverything)
{
    CImageTile32 page;
    page.Resize(kW, kH);
    page.SetPixel(300, 202, 0); // no tile anywhere
    Mask mask;
    ASSERT_TRUE(FloodFillTile32(page, mask, 290, 5, 255, 1, nullptr, nullptr));
    EXPECT_EQ(CountSet(mask), int64_t { kW } * kH);
}

// A mask tile the heap refuses keeps its pixels unmarked; the fill must
// end there rather than seed the same run again and again.
TEST(FloodFillTile, AMaskTileMemoryRefusesEndsTheFill)
{
    CImageTile32 page;
    page.Resize(kW, kH);
    for (const int64_t granted : { 0, 1 }) {
        SCOPED_TRACE(granted);
        Mask mask;
        SetPixelBufferCountLimit(granted);
        const bool filled = FloodFillTile32(page, mask, 290, 5, 255, 1, nullptr, nullptr);
        SetPixelBufferCountLimit(-1);
        EXPECT_FALSE(filled);
        EXPECT_LT(CountSet(mask), int64_t { kW } * kH);
    }
}

TEST(FloodFillTile, EightBitUsesTheValueDistance)
{
    CImageTile8 page;
    page.Resize(kW, kH);
    page.Fill(100);
    for (int32_t x = 0; x < kW; ++x) {
        page.SetPixel(x, 60, 110); // within 11
        page.SetPixel(x, 120, 89); // 11 away
    }
    for (const auto& [tolerance, rows] : { std::pair { 11, 120 }, std::pair { 12, kH } }) {
        Mask mask;
        ASSERT_TRUE(FloodFillTile8(page, mask, 3, 5, 255, tolerance, nullptr, nullptr));
        EXPECT_EQ(CountSet(mask), int64_t { kW } * rows) << tolerance;
    }
}

TEST(FloodFillTile, OneBitFillsTheSeedsBitAtAnyTolerance)
{
    CImageTile1 page;
    page.Resize(kW, kH);
    for (int32_t x = 0; x < kW; ++x)
        page.SetPixel(x, 90, 1);
    for (const int32_t tolerance : { 1, 255 }) {
        Mask below, line;
        ASSERT_TRUE(FloodFillTile1(page, below, 4, 150, 255, tolerance, nullptr, nullptr));
        ASSERT_TRUE(FloodFillTile1(page, line, 4, 90, 255, tolerance, nullptr, nullptr));
        EXPECT_EQ(CountSet(below), int64_t { kW } * (kH - 91));
        EXPECT_EQ(below.GetPixel(4, 89), 0);
        EXPECT_EQ(CountSet(line), kW);
    }
}

// An 8-bit page of scattered values, a maze of holes and bridges.
void Maze(CImageTile8& page, int32_t w, int32_t h)
{
    page.Resize(w, h);
    uint32_t state = 12345;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            state = state * 22695477u + 1u;
            page.SetPixel(x, y, ((state >> 16) & 7) < 1 ? 200 : 40 + ((state >> 20) & 7));
        }
}

// The fill marks exactly the 4-connected component: checked against a plain
// breadth-first search.
TEST(FloodFillTile, FillsExactlyTheConnectedComponent)
{
    const int32_t w = 260, h = 140;
    CImageTile8 page;
    Maze(page, w, h);
    const int32_t tolerance = 6, seedX = 131, seedY = 70;
    const int seed = page.GetPixel(seedX, seedY);
    ASSERT_NE(seed, 200);
    std::vector<uint8_t> expected(static_cast<size_t>(w) * h, 0);
    std::deque<std::pair<int32_t, int32_t>> open { { seedX, seedY } };
    expected[static_cast<size_t>(seedY) * w + seedX] = 1;
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop_front();
        const int32_t next[][2] = { { x - 1, y }, { x + 1, y }, { x, y - 1 }, { x, y + 1 } };
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            uint8_t& done = expected[static_cast<size_t>(ny) * w + nx];
            if (!done && std::abs(page.GetPixel(nx, ny) - seed) < tolerance) {
                done = 1;
                open.push_back({ nx, ny });
            }
        }
    }
    Mask mask(w, h);
    ASSERT_TRUE(FloodFillTile8(page, mask, seedX, seedY, 255, tolerance, nullptr, nullptr));
    int64_t filled = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            ASSERT_EQ(mask.GetPixel(x, y), expected[static_cast<size_t>(y) * w + x] ? 255 : 0) << x << ", " << y;
            filled += expected[static_cast<size_t>(y) * w + x];
        }
    EXPECT_GT(filled, 1000); // the maze really branches
}

using FloodFillProgress = ProgressRecorder;

// White columns between one-pixel lines, joined along the top row: every
// row of every column is a run of its own, so the fill takes many seeds.
void Hatching(CImageTile8& page, int32_t w, int32_t h)
{
    page.Resize(w, h);
    for (int32_t y = 1; y < h; ++y)
        for (int32_t x = 1; x < w; x += 2)
            page.SetPixel(x, y, 255);
}

TEST_F(FloodFillProgress, ActivityEvery256SeedsAndAStopEndsTheFill)
{
    CImageTile8 page;
    Hatching(page, 64, 40);
    Mask whole(64, 40);
    ASSERT_TRUE(FloodFillTile8(page, whole, 0, 0, 255, 1, nullptr, &Record));
    ASSERT_GE(reports.size(), 3u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].kind, 2);
        EXPECT_EQ(reports[i].tick, static_cast<int32_t>(i + 1) % 100);
    }

    reports.clear();
    stopAt = 0;
    Mask stopped(64, 40);
    EXPECT_FALSE(FloodFillTile8(page, stopped, 0, 0, 255, 1, nullptr, &Record));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_GT(CountSet(stopped), 0);
    EXPECT_LT(CountSet(stopped), CountSet(whole));
}

// The exact fills take only pixels equal to the seed in every bit, where
// the tolerance fills join near neighbours: a pixel one step off on one
// channel stays out, a stop request still answers false, and empty tiles
// read as 0 (a click on nothing takes the whole empty area).
TEST_F(FloodFillProgress, ExactFillsTakeOnlyEqualPixels)
{
    CImageTile32 page32;
    page32.Resize(kW, kH);
    page32.Fill(kGrey);
    page32.SetPixel(150, 70, kGrey + 1); // blue one up: difference 1 rounds up
    Mask mask32;
    ASSERT_TRUE(FloodFillTile32(page32, mask32, 5, 7, 255, 2, nullptr, nullptr));
    EXPECT_EQ(mask32.GetPixel(150, 70), 255) << "the tolerance fill joins it";
    Mask exact32;
    ASSERT_TRUE(FloodFillTileExact32(page32, exact32, 5, 7, 200, nullptr));
    EXPECT_EQ(exact32.GetPixel(150, 70), 0);
    EXPECT_EQ(exact32.GetPixel(300, 202), 200);
    EXPECT_EQ(CountSet(exact32), int64_t(kW) * kH - 1);

    CImageTile8 page8;
    page8.Resize(kW, kH);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 140; x < kW; ++x)
            page8.SetPixel(x, y, x < 200 ? 100 : 101);
    Mask exact8;
    ASSERT_TRUE(FloodFillTileExact8(page8, exact8, 160, 3, 255, nullptr));
    EXPECT_EQ(CountSet(exact8), int64_t(60) * kH);
    Mask empty8;
    ASSERT_TRUE(FloodFillTileExact8(page8, empty8, 3, 160, 255, nullptr));
    EXPECT_EQ(CountSet(empty8), int64_t(140) * kH) << "absent tiles count as 0";

    CImageTile1 page1;
    page1.Resize(kW, kH);
    for (int32_t x = 0; x < kW; ++x)
        page1.SetPixel(x, 90, 1);
    Mask exact1;
    ASSERT_TRUE(FloodFillTileExact1(page1, exact1, 7, 200, 255, nullptr));
    EXPECT_EQ(CountSet(exact1), int64_t(kW) * (kH - 91));
    EXPECT_EQ(exact1.GetPixel(7, 10), 0) << "the line of set bits splits the page";

    Mask outside;
    EXPECT_FALSE(FloodFillTileExact1(page1, outside, kW, 0, 255, nullptr));
    EXPECT_EQ(outside.CountTiles(), 0);

    stopAt = 0;
    CImageTile8 hatching;
    Hatching(hatching, 64, 40);
    Mask stopped(64, 40);
    EXPECT_FALSE(FloodFillTileExact8(hatching, stopped, 0, 0, 255, &Record));
    EXPECT_GT(CountSet(stopped), 0) << "the mask keeps what was filled";
}

} // namespace
} // namespace kiln
