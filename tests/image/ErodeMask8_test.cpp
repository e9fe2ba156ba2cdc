/*
 * Checks that shrinking an 8-bit tiled mask by n gives each pixel the smallest value in the square
 * reaching n pixels each way. Everything outside the image counts as 0, so a mask shrinks from the
 * image border too. The test for a uniform block of tiles and the inversion are checked first, by
 * themselves. Rectangles with known answers, a round trip through widening and a brute-force
 * comparison follow, and last a stop from the progress callback.
 */
#include "image/ErodeMask8.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/DilateMask8.h"
#include "image/ProgressRecorder.h"
#include "util/NRECT.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

struct Mask : CImageTile8 {
    Mask(int32_t w, int32_t h) { Resize(w, h); }
    // Overwrites what was there, so a later call can cut a hole into an earlier rectangle. The
    // right and bottom ends are exclusive.
    void Paint(const NRECT& r, uint8_t v)
    {
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                SetPixel(x, y, v);
    }
};

TEST(IsTileBlockFilled, NeedsEveryTileOfTheBlockPresentInsideTheGridAndUniform)
{
    // Whole multiples of 128 leave no partly used tiles, so only the two changes below spoil the
    // filled grid.
    Mask mask(5 * 128, 4 * 128);
    mask.Fill(255);
    mask.SetPixel(4 * 128 + 5, 3 * 128 + 9, 254);
    mask.FreeTile(0, 3);
    struct Case {
        int32_t column, row, r;
        uint8_t v;
        bool filled;
    };
    // Radius 0 looks at the tile alone. The last block spans columns 0 to 4 and rows -1 to 3, so
    // it leaves the grid at the top and also holds both spoiled tiles.
    const Case cases[] = {
        { 1, 1, 1, 255, true },
        { 2, 1, 1, 255, true },
        { 1, 1, 1, 0, false }, // another value
        { 0, 1, 1, 255, false }, // the block reaches past the left edge
        { 3, 2, 1, 255, false }, // (4, 3) holds a 254
        { 1, 2, 1, 255, false }, // (0, 3) is absent
        { 2, 2, 0, 255, true },
        { 2, 1, 2, 255, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTileBlockFilled(mask, c.column, c.row, c.r, c.v), c.filled)
            << c.column << ", " << c.row << " r " << c.r;
}

TEST(InvertMask8, AllocatesEveryTileAndKeepsTilesLeftEmpty)
{
    Mask mask(300, 200);
    mask.Paint(NRECT(10, 20, 5, 3), 200);
    mask.SetPixel(130, 7, 55);
    InvertMask8(mask);
    // 300 x 200 pixels need 3 x 2 tiles. Absent tiles read as 0 and must become 255, so all six
    // have to exist; painted values become 255 - v, as 200 turns into 55.
    EXPECT_EQ(mask.CountTiles(), 6);
    EXPECT_EQ(mask.GetPixel(10, 20), 55);
    EXPECT_EQ(mask.GetPixel(130, 7), 200);
    EXPECT_EQ(mask.GetPixel(299, 199), 255);
    InvertMask8(mask);
    Mask full(300, 200);
    full.Fill(255);
    InvertMask8(full);
    EXPECT_EQ(full.CountTiles(), 6);
    // Inverting 255 gives 0, yet the tile stays allocated, unlike after an erosion.
    EXPECT_TRUE(full.FindTile(2, 1)->IsClear());
}

TEST(ErodeMask8, ShrinksRectanglesAwayFromTheBorderToo)
{
    struct Case {
        NRECT painted;
        int32_t n;
        NRECT left; // null: nothing left
    };
    // Each side loses n: 30 + 7 = 37 and 100 - 14 = 86. The first rectangle touches the border and
    // still loses its outer row and column there. The third crosses a tile edge in both
    // directions, and in the last 10 - 2 * 5 leaves nothing.
    const Case cases[] = {
        { NRECT(0, 0, 10, 10), 1, NRECT(1, 1, 8, 8) },
        { NRECT(30, 40, 100, 150), 7, NRECT(37, 47, 86, 136) },
        { NRECT(120, 3, 20, 130), 2, NRECT(122, 5, 16, 126) },
        { NRECT(0, 0, 10, 10), 5, NRECT() },
    };
    for (const Case& c : cases) {
        Mask mask(300, 200);
        mask.Paint(c.painted, 255);
        ASSERT_TRUE(ErodeMask8(mask, c.n, nullptr));
        if (c.left.IsNull()) {
            // Stricter than reading zeros: no tile may remain allocated.
            EXPECT_FALSE(mask.HasAnyTile()) << c.n;
            continue;
        }
        EXPECT_EQ(mask.GetUsedRect(), c.left) << c.n;
        EXPECT_EQ(mask.GetPixel(c.left.x, c.left.y), 255);
        EXPECT_EQ(mask.GetPixel(c.left.x + c.left.width - 1, c.left.y + c.left.height - 1), 255);
    }
}

// Select all fills edge tiles beyond the border, so the whole-tile step
// must not take a tile whose window reaches past it.
TEST(ErodeMask8, TilesFilledPastTheBorderShrinkFromTheBorder)
{
    // 900 is 7 * 128 + 4, so the last tiles use only 4 of their 128 columns or rows.
    Mask mask(900, 900);
    mask.Fill(255);
    ASSERT_TRUE(ErodeMask8(mask, 100, nullptr));
    EXPECT_EQ(mask.GetUsedRect(), NRECT(100, 100, 700, 700));
    EXPECT_EQ(mask.GetPixel(450, 450), 255);
    EXPECT_EQ(mask.GetPixel(799, 300), 255);
    EXPECT_EQ(mask.GetPixel(800, 300), 0);

    // An empty mask turned to 255 by inversion must shrink just as the filled one does.
    Mask inverted(900, 900);
    InvertMask8(inverted);
    ASSERT_TRUE(ErodeMask8(inverted, 100, nullptr));
    EXPECT_EQ(inverted.GetUsedRect(), NRECT(100, 100, 700, 700));
}

TEST(ErodeMask8, ExtendThenShrinkGivesTheRectangleBack)
{
    Mask mask(700, 500);
    // The rectangle keeps more than 3 pixels from the border. Nearer than 3, widening would be cut
    // off at the edge and shrinking would then eat into the rectangle itself.
    mask.Paint(NRECT(150, 140, 260, 90), 255);
    ASSERT_TRUE(DilateMask8(mask, 3, nullptr));
    ASSERT_TRUE(ErodeMask8(mask, 3, nullptr));
    EXPECT_EQ(mask.GetUsedRect(), NRECT(150, 140, 260, 90));
    // Columns 150 to 409 touch tile columns 1 to 3, and rows 140 to 229 stay in tile row 1.
    EXPECT_EQ(mask.CountTiles(), 3);
}

// The square minimum by brute force, grey values and both tile steps
// included; outside counts as 0.
TEST(ErodeMask8, EqualsTheSquareMinimumAcrossTiles)
{
    const int32_t w = 700, h = 650;
    Mask mask(w, h);
    std::vector<uint8_t> before(static_cast<size_t>(w) * h, 0);
    // Paints the mask and the plain array alike, so the brute force starts from the same pixels.
    const auto paint = [&](const NRECT& r, uint8_t v) {
        mask.Paint(r, v);
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                before[static_cast<size_t>(y) * w + x] = v;
    };
    paint(NRECT(20, 30, 640, 600), 255);
    paint(NRECT(300, 200, 40, 9), 90);
    paint(NRECT(500, 560, 7, 50), 160);
    // A hole of zeros grows as the mask shrinks: at n = 1 these 3 x 3 pixels become 5 x 5.
    paint(NRECT(100, 400, 3, 3), 0);
    for (const int32_t n : { 1, 6, 130 }) {
        Mask shrunk(w, h);
        shrunk.Assign(mask);
        ASSERT_TRUE(ErodeMask8(shrunk, n, nullptr));
        const auto at = [&](int32_t x, int32_t y) -> uint8_t {
            return x < 0 || y < 0 || x >= w || y >= h ? 0 : before[static_cast<size_t>(y) * w + x];
        };
        // The minimum over a square is the minimum down a column of row minima, which takes 2 *
        // 261 reads a pixel at n = 130 instead of 261 * 261.
        std::vector<uint8_t> across(before.size(), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t m = 255;
                for (int32_t sx = x - n; sx <= x + n; ++sx)
                    m = std::min(m, at(sx, y));
                across[static_cast<size_t>(y) * w + x] = m;
            }
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t expected = 255;
                // The window is not clipped to the image, because rows outside must pull the
                // minimum down to 0.
                for (int32_t sy = y - n; sy <= y + n; ++sy)
                    expected = std::min(
                        expected, sy < 0 || sy >= h ? uint8_t { 0 } : across[static_cast<size_t>(sy) * w + x]);
                ASSERT_EQ(shrunk.GetPixel(x, y), expected) << x << ", " << y << " n " << n;
            }
        // Tiles eroded away are not allocated again.
        for (int32_t ty = 0; ty < shrunk.TilesDown(); ++ty) {
            for (int32_t tx = 0; tx < shrunk.TilesAcross(); ++tx) {
                if (const CImage8* tile = shrunk.FindTile(tx, ty)) {
                    EXPECT_FALSE(tile->IsClear()) << tx << ", " << ty << " n " << n;
                }
            }
        }
    }
}

using ErodeMask8Progress = ProgressRecorder;

TEST_F(ErodeMask8Progress, AStopInTheFirstPassKeepsTheMask)
{
    Mask mask(300, 400);
    mask.Paint(NRECT(10, 20, 200, 300), 255);
    ASSERT_TRUE(ErodeMask8(mask, 2, &Record));
    ASSERT_FALSE(reports.empty());
    EXPECT_DOUBLE_EQ(reports.front().percent, 0.0);
    // Four rows of tiles share the first half of the scale, so the fourth report is 50 * 3 / 4.
    EXPECT_DOUBLE_EQ(reports[3].percent, 37.5);
    EXPECT_GT(reports.back().percent, 50.0);

    Mask kept(300, 400);
    kept.Paint(NRECT(10, 20, 200, 300), 255);
    reports.clear();
    stopAt = 1;
    EXPECT_FALSE(ErodeMask8(kept, 2, &Record));
    // A finished run would leave NRECT(12, 22, 196, 296); the full rectangle shows that the
    // stopped pass wrote nothing back.
    EXPECT_EQ(kept.GetUsedRect(), NRECT(10, 20, 200, 300));
}

} // namespace
} // namespace kiln
