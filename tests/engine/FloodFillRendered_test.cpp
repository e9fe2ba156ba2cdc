/*
 * Checks flood fills that read the page's composite instead of one layer's pixels. The fixture
 * resets the page before each test, a uniform grey layer gives the fill a known ground, and the
 * tests then add obstacles, a selection or a limit. Results are compared with a tile fill over a
 * copy of the composite, or with areas worked out from the page size. Target masks are sized to
 * the page before each fill, and a new one is used for each run so that no earlier result remains
 * in it.
 */
#include "engine/FloodFillRendered.h"

#include <cstdint>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/FloodFillTile.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "support/ImageCompare.h"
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

class FloodFillRenderedTest : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };

    void SetUp() override { doc.Reset(kW, kH); }
    void TearDown() override { doc.ClearOverlay(); }

    // Puts the new layer on top of the stack. The page owns it, so the reference must not be used
    // after the next Reset.
    CMangaLayer& AddUniform(uint32_t colour)
    {
        CMangaLayer& layer = *doc.InsertLayer(doc.GetLayerCount(), TLayerKind::Bits32);
        TFillInfo32 fill;
        fill.color = colour;
        layer.pixels32.FillRect(fill, 0, 0, kW, kH);
        return layer;
    }
};

// Scattered colours, partly transparent, reaching every edge.
void DrawMaze(CImageTile32& pixels)
{
    // A fixed start value makes the maze the same on every run; the unsigned multiplication below
    // wraps by definition.
    uint32_t state = 777;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            state = state * 22695477u + 1u;
            // Gives 0 to 15. Values 0 to 2 draw dark, 3 and 4 half transparent, and 5 to 7 grey
            // with one channel raised by 15, 18 or 21, which lies between the tolerances 12 and 40
            // used below. From 8 up the pixel keeps its ground colour.
            const uint32_t pick = (state >> 16) & 15;
            if (pick < 3)
                pixels.SetPixel(x, y, 0xff202020u);
            else if (pick < 5)
                pixels.SetPixel(x, y, 0x80808080u + pick);
            else if (pick < 8)
                pixels.SetPixel(x, y, kGrey + 0x030000u * pick);
        }
}

// Teeth one pixel wide above a bar, solid below it: the runs above end
// inside the bar's run while the row below matches throughout.
void DrawComb(CImageTile32& pixels)
{
    // Rows 40 to 99 stay grey only at x = 1, 4, 7 and so on; row 100, where the fill starts, is
    // grey throughout.
    for (int32_t y = 40; y < 100; ++y)
        for (int32_t x = 0; x < kW; ++x)
            if (x % 3 != 1)
                pixels.SetPixel(x, y, 0xff202020u);
}

// The rendered fill sees the composite, and so does a tile fill over a
// copy of it.
TEST_F(FloodFillRenderedTest, RenderedFillEqualsTheTileFillOfTheSamePixels)
{
    for (const auto draw : { &DrawMaze, &DrawComb }) {
        doc.ClearOverlay();
        doc.Reset(kW, kH);
        CMangaLayer& layer = AddUniform(kGrey);
        draw(layer.pixels32);
        // The maze may have drawn over the seed, so it is put back to grey for both fills to start
        // from the ground colour.
        layer.pixels32.SetPixel(150, 100, kGrey);
        CImageTile32 rendered;
        rendered.Resize(kW, kH);
        for (int32_t y = 0; y < kH; ++y) {
            // The copy is made from composite rows and not from the layer, because the maze's
            // half-transparent pixels have to be read as the page shows them.
            const uint32_t* row = doc.GetCompositeRow(y, false);
            ASSERT_NE(row, nullptr);
            for (int32_t x = 0; x < kW; ++x)
                rendered.SetPixel(x, y, row[x]);
        }
        for (const int32_t tolerance : { 1, 12, 40 }) {
            CImageTile8 expected, mask;
            expected.Resize(kW, kH);
            mask.Resize(kW, kH);
            ASSERT_TRUE(FloodFillTile32(rendered, expected, 150, 100, 255, tolerance, nullptr, nullptr));
            // Two nearly empty masks would also match, so the widest tolerance must reach a good
            // part of the 61103 pixels.
            if (tolerance == 40) {
                EXPECT_GT(CountSet(expected), 10000);
            }
            ASSERT_TRUE(FloodFillRendered(doc, mask, 150, 100, 255, tolerance, false, nullptr, nullptr));
            EXPECT_TRUE(test::SamePixels(mask, expected)) << tolerance;
        }
    }
}

TEST_F(FloodFillRenderedTest, SelectionEdgeSplitsAnEvenPageWhenMarked)
{
    AddUniform(kGrey);
    TFillInfo8 select;
    select.value = 255;
    doc.GetActiveSelection()->mask.FillRect(select, 0, 0, 140, kH);
    for (const bool mark : { false, true }) {
        CImageTile8 mask;
        mask.Resize(kW, kH);
        ASSERT_TRUE(FloodFillRendered(doc, mask, 200, 60, 255, 8, mark, nullptr, nullptr));
        // The selection covers x 0 to 139. Started at x = 200, the marked fill stops at its edge
        // and takes 161 x 203 = 32683 pixels; the unmarked one takes all 61103.
        EXPECT_EQ(CountSet(mask), int64_t { mark ? kW - 140 : kW } * kH) << mark;
        EXPECT_EQ(mask.GetPixel(139, 60), mark ? 0 : 255);
    }
}

TEST_F(FloodFillRenderedTest, SeedOutsideAndLimit)
{
    AddUniform(kGrey);
    const NRECT limit(10, 10, 20, 20);
    struct Case {
        int32_t x, y;
        const NRECT* limit;
        bool result;
        NRECT used; // null: nothing filled
    };
    // The first two seeds lie just outside the page, left of column 0 and below the last row, and
    // are refused. The limited fill spans x 10 to 29 and y 10 to 30, 420 pixels.
    const Case cases[] = {
        { -1, 4, nullptr, false, NRECT() },
        { 4, kH, nullptr, false, NRECT() },
        { 15, 17, &limit, true, NRECT(10, 10, 20, 21) },
        { kW - 1, kH - 1, nullptr, true, NRECT(0, 0, kW, kH) },
    };
    for (const Case& c : cases) {
        CImageTile8 mask;
        mask.Resize(kW, kH);
        CImageTile1 bits;
        bits.Resize(kW, kH);
        EXPECT_EQ(FloodFillRendered(doc, mask, c.x, c.y, 255, 16, false, c.limit, nullptr), c.result);
        EXPECT_EQ(FloodFillRenderedExact(doc, bits, c.x, c.y, 1, c.limit, nullptr), c.result);
        EXPECT_EQ(mask.GetUsedRect(), c.used) << c.x << ", " << c.y;
        EXPECT_EQ(bits.GetOpaqueBounds(), c.used) << c.x << ", " << c.y;
        // Bounds alone would accept a fill with holes; a count equal to their area shows that it
        // is solid.
        if (!c.used.IsNull()) {
            EXPECT_EQ(CountSet(mask), int64_t { c.used.width } * c.used.height);
        }
    }
}

TEST_F(FloodFillRenderedTest, ToleranceZeroFillsNothingEvenAtTheEdges)
{
    AddUniform(kGrey);
    for (const int32_t x : { 0, kW - 1 }) {
        CImageTile8 mask;
        mask.Resize(kW, kH);
        // A tolerance of 0 still reports success for a seed on the page, but leaves the mask
        // without a single tile.
        EXPECT_TRUE(FloodFillRendered(doc, mask, x, 7, 255, 0, false, nullptr, nullptr));
        EXPECT_EQ(mask.CountTiles(), 0);
    }
}

// A single channel off by one stops the exact fill; the tolerance fill with
// 2 crosses it.
TEST_F(FloodFillRenderedTest, ExactFillTakesEqualPixelsOnly)
{
    CMangaLayer& layer = AddUniform(kGrey);
    for (int32_t y = 0; y < kH; ++y)
        layer.pixels32.SetPixel(100, y, kGrey + 1);
    CImageTile1 bits;
    bits.Resize(kW, kH);
    ASSERT_TRUE(FloodFillRenderedExact(doc, bits, 250, 30, 1, nullptr, nullptr));
    // The wall at x = 100 runs the full height, so the fill keeps to its right: 200 columns, x 101
    // to 300.
    EXPECT_EQ(bits.GetOpaqueBounds(), NRECT(101, 0, kW - 101, kH));
    EXPECT_EQ(bits.GetPixel(100, 30), 0);
    CImageTile8 mask;
    mask.Resize(kW, kH);
    ASSERT_TRUE(FloodFillRendered(doc, mask, 250, 30, 255, 2, false, nullptr, nullptr));
    EXPECT_EQ(CountSet(mask), int64_t { kW } * kH);
}

} // namespace
} // namespace kiln
