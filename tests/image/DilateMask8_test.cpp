/*
 * Checks that widening an 8-bit tiled mask by n gives each pixel the largest value in the square
 * reaching n pixels each way, cut off at the image edge. The tile-counting query is tested first,
 * on a grid with few tiles allocated. Masks with known answers come next, then a brute-force
 * comparison, then the progress reports and a stop part way. Tiles are 128 pixels on a side, which
 * is what the image sizes are chosen around.
 */
#include "image/DilateMask8.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ProgressRecorder.h"
#include "util/NRECT.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

struct Mask : CImageTile8 {
    Mask(int32_t w, int32_t h) { Resize(w, h); }
};

TEST(CountTilesAround, CountsAllocatedTilesOfTheBlockInsideTheGrid)
{
    // 633 x 509 pixels need 5 x 4 tiles, with the last column and row only partly used.
    Mask image(5 * 128 - 7, 4 * 128 - 3);
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 2, 1 }, { 4, 3 } })
        image.GetTile(x, y);
    struct Case {
        int32_t column, row, r, count;
    };
    // Each block spans column - r to column + r and row - r to row + r. For (3, 2) with r 1 that
    // is columns 2 to 4 and rows 1 to 3, which holds (2, 1) and (4, 3).
    const Case cases[] = {
        { 1, 1, 1, 2 },
        { 3, 2, 1, 2 },
        { 4, 3, 0, 1 },
        { 3, 3, 0, 0 },
        { -1, -1, 1, 1 }, // only (0, 0) of the block lies in the grid
        { 2, 2, 3, 3 },
        { 4, 0, 1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.CountTilesAround(c.column, c.row, c.r), c.count) << c.column << ", " << c.row << " r " << c.r;
}

TEST(DilateMask8, APixelBecomesASquare)
{
    Mask mask(300, 200);
    mask.SetPixel(10, 10, 255);
    ASSERT_TRUE(DilateMask8(mask, 2, nullptr));
    EXPECT_EQ(mask.GetUsedRect(), NRECT(8, 8, 5, 5));
    for (int32_t y = 8; y <= 12; ++y)
        for (int32_t x = 8; x <= 12; ++x)
            EXPECT_EQ(mask.GetPixel(x, y), 255) << x << ", " << y;
}

TEST(DilateMask8, GreyValuesKeepTheLarger)
{
    Mask mask(300, 200);
    mask.SetPixel(40, 30, 100);
    mask.SetPixel(43, 31, 200);
    ASSERT_TRUE(DilateMask8(mask, 3, nullptr));
    struct Probe {
        int32_t x, y, value;
    };
    // The 100 covers columns 37 to 43 and rows 27 to 33, the 200 columns 40 to 46 and rows 28 to
    // 34. (41, 30) lies in both and takes 200; the three zeros lie one pixel outside.
    const Probe probes[] = { { 37, 27, 100 }, { 39, 33, 100 }, { 41, 30, 200 }, { 46, 34, 200 }, { 40, 34, 200 },
        { 36, 30, 0 }, { 47, 31, 0 }, { 43, 35, 0 } };
    for (const Probe& p : probes)
        EXPECT_EQ(mask.GetPixel(p.x, p.y), p.value) << p.x << ", " << p.y;
}

TEST(DilateMask8, FullTileSpreadsIntoItsEmptyNeighbour)
{
    Mask mask(256, 128);
    // The tile ends at column 127, so a distance of 3 must reach column 130 in a tile that was
    // never allocated.
    mask.GetTile(0, 0)->Fill(255);
    ASSERT_TRUE(DilateMask8(mask, 3, nullptr));
    for (int32_t y = 0; y < 128; y += 9) {
        EXPECT_EQ(mask.GetPixel(130, y), 255) << y;
        EXPECT_EQ(mask.GetPixel(131, y), 0) << y;
    }
    EXPECT_EQ(mask.GetUsedRect(), NRECT(0, 0, 131, 128));
}

// The square maximum by brute force, for masks with values spread over
// several tiles and the edges.
TEST(DilateMask8, EqualsTheSquareMaximumAcrossTiles)
{
    const int32_t w = 420, h = 290;
    Mask mask(w, h);
    // A fixed start value gives the same points on every run; the unsigned product wraps by
    // definition.
    uint32_t state = 99;
    std::vector<uint8_t> before(static_cast<size_t>(w) * h, 0);
    for (int i = 0; i < 40; ++i) {
        state = state * 22695477u + 1u;
        const int32_t x = static_cast<int32_t>((state >> 8) % w), y = static_cast<int32_t>((state >> 4) % h);
        // The sum runs from 1 to 255, so a point is never 0.
        const uint8_t v = static_cast<uint8_t>(1 + (state >> 24) % 255);
        mask.SetPixel(x, y, v);
        before[static_cast<size_t>(y) * w + x] = v;
    }
    mask.SetPixel(w - 1, h - 1, 77);
    before[static_cast<size_t>(h - 1) * w + w - 1] = 77;
    // 130 is more than a tile side, so values must travel past the adjacent tile.
    for (const int32_t n : { 1, 6, 130 }) {
        // Widening works in place, so each distance starts from a fresh copy.
        Mask widened(w, h);
        widened.Assign(mask);
        ASSERT_TRUE(DilateMask8(widened, n, nullptr));
        // Row maxima first, then column maxima of those.
        std::vector<uint8_t> across(before.size(), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                for (int32_t sx = std::max(0, x - n); sx <= std::min(w - 1, x + n); ++sx)
                    across[static_cast<size_t>(y) * w + x]
                        = std::max(across[static_cast<size_t>(y) * w + x], before[static_cast<size_t>(y) * w + sx]);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t expected = 0;
                for (int32_t sy = std::max(0, y - n); sy <= std::min(h - 1, y + n); ++sy)
                    expected = std::max(expected, across[static_cast<size_t>(sy) * w + x]);
                ASSERT_EQ(widened.GetPixel(x, y), expected) << x << ", " << y << " n " << n;
            }
    }
}

using DilateMask8Progress = ProgressRecorder;

TEST_F(DilateMask8Progress, RunsFromNoughtThroughHalfAndAStopInTheFirstPassKeepsTheMask)
{
    Mask mask(300, 400);
    mask.SetPixel(150, 20, 255);
    mask.SetPixel(20, 380, 90);
    ASSERT_TRUE(DilateMask8(mask, 1, &Record));
    // Four rows of tiles, then three columns.
    const double expected[] = { 0.0, 12.5, 25.0, 37.5, 50.0, 50.0 + 50.0 / 3, 50.0 + 100.0 / 3 };
    ASSERT_EQ(reports.size(), std::size(expected));
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].kind, 0);
        EXPECT_DOUBLE_EQ(reports[i].percent, expected[i]);
    }

    Mask kept(300, 400);
    kept.SetPixel(150, 20, 255);
    kept.SetPixel(20, 380, 90);
    reports.clear();
    stopAt = 1;
    EXPECT_FALSE(DilateMask8(kept, 4, &Record));
    // The untouched points span columns 20 to 150 and rows 20 to 380, hence 131 x 361.
    EXPECT_EQ(kept.GetUsedRect(), NRECT(20, 20, 131, 361));
    EXPECT_EQ(kept.GetPixel(151, 20), 0);
}

} // namespace
} // namespace kiln
