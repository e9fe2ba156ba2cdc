// Selection masks: their outline, their canvas changes and display caches,
// and the deferred refresh of their change stamp.
#include "engine/CMangaSelect.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "engine/CAnts.h"
#include "engine/CMangaLayer.h"
#include "image/TFillInfo8.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using EdgeCounts = std::map<std::tuple<int32_t, int32_t, bool>, int>;

// Turns the edge list into a number of occurrences per edge, so tests can check duplicates without
// depending on the order in which edges are listed.
EdgeCounts Count(const CMangaAnts& ants)
{
    EdgeCounts counts;
    for (const TAntsData& e : ants.edges)
        ++counts[{ e.x, e.y, e.vertical }];
    return counts;
}

// Orders edges by y, x and direction, so two outlines compare equal whatever order they were built
// in. It takes the list by value and leaves the caller's as it was.
std::vector<TAntsData> Sorted(std::vector<TAntsData> edges)
{
    std::sort(edges.begin(), edges.end(), [](const TAntsData& a, const TAntsData& b) {
        return std::tie(a.y, a.x, a.vertical) < std::tie(b.y, b.x, b.vertical);
    });
    return edges;
}

void FillRect8(CImageTile8& mask, uint8_t value, int32_t x, int32_t y, int32_t w, int32_t h)
{
    TFillInfo8 fill;
    fill.value = value;
    mask.FillRect(fill, x, y, w, h);
}

TEST(SelectionOutline, EmptyMaskHasNoEdgesButItsSize)
{
    CImageTile8 mask;
    mask.Resize(300, 200);
    CMangaAnts ants;
    // A stale edge, to show that building an outline replaces the old list instead of adding to
    // it.
    ants.edges.push_back({ 1, 1, true });
    BuildSelectionOutline(ants, mask);
    EXPECT_TRUE(ants.edges.empty());
    EXPECT_EQ(ants.maskWidth, 300);
    EXPECT_EQ(ants.maskHeight, 200);
    // An allocated tile of zeros has no edges either.
    FillRect8(mask, 1, 0, 0, 1, 1);
    mask.SetPixel(0, 0, 0);
    BuildSelectionOutline(ants, mask);
    EXPECT_TRUE(ants.edges.empty());
}

TEST(SelectionOutline, SinglePixelHasItsFourSides)
{
    CImageTile8 mask;
    mask.Resize(1000, 1000);
    // A value of 1 is enough for a pixel to count as selected.
    mask.SetPixel(5, 7, 1);
    CMangaAnts ants;
    BuildSelectionOutline(ants, mask);
    // A vertical edge at (x, y) is the left side of that pixel and a horizontal one its top. The
    // right side is therefore listed at x + 1 = 6 and the bottom at y + 1 = 8.
    EXPECT_EQ(Sorted(ants.edges), Sorted({ { 5, 7, true }, { 5, 7, false }, { 6, 7, true }, { 5, 8, false } }));
}

TEST(SelectionOutline, SelectAllListsEveryBorderEdgeTwice)
{
    CImageTile8 mask;
    mask.Resize(300, 200);
    mask.Fill(255); // whole tiles, past the border too
    CMangaAnts ants;
    BuildSelectionOutline(ants, mask);
    EdgeCounts expected;
    for (int32_t x = 0; x < 300; ++x) {
        expected[{ x, 0, false }] = 2;
        expected[{ x, 200, false }] = 2;
    }
    for (int32_t y = 0; y < 200; ++y) {
        expected[{ 0, y, true }] = 2;
        expected[{ 300, y, true }] = 2;
    }
    // Comparing whole maps also rules out extra edges, for example along the inner tile borders at
    // x = 128 and 256.
    EXPECT_EQ(Count(ants), expected);
}

TEST(SelectionOutline, PixelsPastTheBorderAreNotSelected)
{
    // Select all, then deselect a strip at the right edge: the tile storage
    // past x = 300 still holds 255, yet no edge may appear there.
    CImageTile8 mask;
    mask.Resize(300, 200);
    mask.Fill(255);
    FillRect8(mask, 0, 290, 0, 10, 200);
    CMangaAnts ants;
    BuildSelectionOutline(ants, mask);
    const EdgeCounts counts = Count(ants);
    for (const auto& [edge, n] : counts)
        EXPECT_LT(std::get<0>(edge), 291) << std::get<0>(edge) << ", " << std::get<1>(edge);
    // The new right side lies inside the mask, so it is listed once, unlike sides on the mask's
    // own border.
    EXPECT_EQ(counts.at({ 290, 150, true }), 1);
}

TEST(SelectionOutline, UniformTilesOfDifferentValuesKeepTheirSharedEdge)
{
    // Subtracting a tile-aligned square leaves its tile allocated and 0.
    CImageTile8 mask;
    mask.Resize(512, 512);
    mask.Fill(255);
    // The hole covers tile (1, 1) exactly, so its right and bottom sides at 256 run between two
    // tiles that are each uniform. Skipping uniform tiles without comparing them to their
    // neighbours would lose these sides.
    FillRect8(mask, 0, 128, 128, 128, 128);
    // If the tile were freed, the test would no longer cover an allocated tile of zeros.
    ASSERT_NE(mask.FindTile(1, 1), nullptr);
    CMangaAnts ants;
    BuildSelectionOutline(ants, mask);
    const EdgeCounts counts = Count(ants);
    for (int32_t k = 0; k < 128; ++k) {
        EXPECT_EQ(counts.count({ 256, 128 + k, true }), 1u) << k; // right side of the hole
        EXPECT_EQ(counts.count({ 128 + k, 256, false }), 1u) << k; // its bottom
    }
    // A point well inside the selected area, where no edge belongs.
    EXPECT_EQ(counts.count({ 300, 300, true }), 0u);
}

// A selection from the top-left corner whose right and bottom sides fall on
// tile borders: each side is listed once along its whole length, whether
// the selection is wider or taller.
TEST(SelectionOutline, SidesOnTileBordersOfWideAndTallSelections)
{
    struct Case {
        int32_t maskW, maskH, w, h;
    };
    // 128 and 384 are one and three tiles, so the bottom side lies on a tile border in the first
    // two cases and the right side in the third.
    for (const Case& c : { Case { 300, 300, 100, 128 }, Case { 200, 500, 100, 384 }, Case { 500, 200, 384, 100 } }) {
        CImageTile8 mask;
        mask.Resize(c.maskW, c.maskH);
        FillRect8(mask, 255, 0, 0, c.w, c.h);
        CMangaAnts ants;
        BuildSelectionOutline(ants, mask);
        const EdgeCounts counts = Count(ants);
        int bottom = 0, right = 0;
        for (const auto& [edge, n] : counts) {
            const auto [x, y, vertical] = edge;
            // Sides on the mask's own border are listed twice.
            const bool border = vertical ? x == 0 : y == 0;
            EXPECT_EQ(n, border ? 2 : 1) << x << ", " << y;
            bottom += !vertical && y == c.h;
            right += vertical && x == c.w;
        }
        EXPECT_EQ(bottom, c.w) << c.w << " x " << c.h;
        EXPECT_EQ(right, c.h) << c.w << " x " << c.h;
        // Left and top lie on the mask border and count twice, right and bottom once: 2(w + h) +
        // (w + h). For 100 x 128 that is 684 edges.
        EXPECT_EQ(ants.edges.size(), 3u * static_cast<size_t>(c.w + c.h)) << c.w << " x " << c.h;
    }
}

TEST(SelectionOutline, RectangleOutlineMatchesTheMaskOutline)
{
    CImageTile8 mask;
    mask.Resize(400, 400);
    // The rectangle crosses the tile borders at x = 128 and y = 128 but stays clear of the mask
    // border, where edges would be doubled and the two outlines would differ.
    FillRect8(mask, 255, 120, 3, 20, 130);
    CMangaAnts fromMask;
    BuildSelectionOutline(fromMask, mask);
    CMangaAnts fromRect;
    BuildRectOutline(fromRect, 120, 3, 20, 130);
    EXPECT_EQ(fromRect.edges.size(), 2u * (20 + 130));
    EXPECT_EQ(Sorted(fromRect.edges), Sorted(fromMask.edges));
    // A rectangle without width has no outline, and the edges of the previous one must go.
    BuildRectOutline(fromRect, 0, 0, 0, 5);
    EXPECT_TRUE(fromRect.edges.empty());
}

class Selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mask is sized first because the mipmap levels take their size from it.
        select.mask.Resize(256, 256);
        select.mipmap.Resize();
        select.ResizeThumbnail();
        select.ClearThumbnail();
    }
    CMangaSelect select;
};

TEST_F(Selection, ResampleScalesTheMaskAndRebuildsEverything)
{
    // Nothing is selected yet, so the mask just takes its new size, and level 1 is half of 512
    // wide.
    select.Resample(512, 128, nullptr);
    EXPECT_EQ(select.mask.Width(), 512);
    EXPECT_EQ(select.mask.CountTiles(), 0);
    EXPECT_TRUE(select.ants.edges.empty()) << "an empty mask is only resized";
    EXPECT_EQ(select.mipmap.Level(1)->Width(), 256);

    select.mask.Resize(256, 256);
    // Selects the left half. At 128 wide the half ends after column 63, in level 1 after column
    // 31, and in the 50-pixel thumbnail at 25, which is why columns 10 and 40 are read.
    FillRect8(select.mask, 255, 0, 0, 128, 256);
    select.Resample(128, 128, nullptr);
    EXPECT_EQ(select.mask.GetPixel(0, 0), 255);
    EXPECT_EQ(select.mask.GetPixel(63, 127), 255);
    EXPECT_EQ(select.mask.GetPixel(64, 0), 0);
    EXPECT_EQ(select.mipmap.Level(1)->GetPixel(31, 0), 255);
    EXPECT_EQ(select.thumbnail.width, 50) << "the thumbnail keeps its size";
    EXPECT_EQ(select.thumbnail.GetPixel(10, 10), 255);
    EXPECT_EQ(select.thumbnail.GetPixel(40, 10), 0);
    EXPECT_EQ(select.ants.maskWidth, 128);
    EXPECT_FALSE(select.ants.edges.empty());
}

TEST_F(Selection, CanvasRectangleMovesTheMask)
{
    select.mask.SetPixel(100, 100, 255);
    // The first two arguments are the new canvas's origin within the old one, so the pixel at
    // (100, 100) moves to (50, 40).
    select.SetCanvasRect(50, 60, 200, 100);
    EXPECT_EQ(select.mask.Width(), 200);
    EXPECT_EQ(select.mask.Height(), 100);
    EXPECT_EQ(select.mask.GetPixel(50, 40), 255);
    EXPECT_EQ(select.ants.edges.size(), 4u);
    // One selected pixel in a 2 x 2 block averages to 255 / 4, rounded down to 63.
    EXPECT_EQ(select.mipmap.Level(1)->GetPixel(25, 20), 255 / 4);
}

// A canvas grown round a wide and a tall selection: the selected pixels past
// the shorter side come along, moved by the canvas's own x and y.
TEST(SelectionCanvas, AGrownCanvasKeepsTheSelectionPastTheShorterSide)
{
    struct Case {
        int32_t width, height, x, y;
    };
    for (const Case& c : { Case { 300, 140, 270, 20 }, Case { 140, 300, 20, 270 } }) {
        CMangaSelect select;
        select.mask.Resize(c.width, c.height);
        select.mipmap.Resize();
        select.ResizeThumbnail();
        select.ClearThumbnail();
        // The block starts at 270 on the longer axis, well beyond the 140 of the shorter one.
        FillRect8(select.mask, 255, c.x, c.y, 9, 5);
        // A negative origin adds space on the left and top, so the block moves by +13 and +7; the
        // first case ends up at (283, 27).
        select.SetCanvasRect(-13, -7, c.width + 20, c.height + 30);
        EXPECT_EQ(select.mask.Width(), c.width + 20);
        EXPECT_EQ(select.mask.Height(), c.height + 30);
        EXPECT_EQ(select.mask.GetUsedRect(), NRECT(c.x + 13, c.y + 7, 9, 5)) << c.width << " x " << c.height;
    }
}

TEST_F(Selection, ClearEmptiesMaskLevelsAndOutlineButLeavesTheStamp)
{
    select.mask.Fill(255);
    // State, levels and outline are given contents first, so the checks after Clear see values
    // that were really reset.
    select.state = 3;
    select.RebuildMipmap();
    BuildSelectionOutline(select.ants, select.mask);
    select.MarkChanged();
    select.Clear();
    EXPECT_EQ(select.state, 0);
    EXPECT_TRUE(select.IsChanged());
    EXPECT_EQ(select.mask.CountTiles(), 0);
    EXPECT_EQ(select.mipmap.Level(1)->CountTiles(), 0);
    EXPECT_TRUE(select.ants.edges.empty());
    EXPECT_EQ(select.thumbnail.GetPixel(0, 0), 255) << "the thumbnail is the caller's";
}

TEST_F(Selection, CachesFollowTheMaskOverTheEditedBlock)
{
    // Thumbnail pixel (40, 2) samples mask pixel (204, 10).
    FillRect8(select.mask, 255, 200, 10, 6, 6);
    select.UpdateRect(200, 10, 6, 6);
    // Pixel (100, 5) of level 1 averages mask pixels 200 to 201 by 10 to 11, all inside the filled
    // block.
    EXPECT_EQ(select.mipmap.Level(1)->GetPixel(100, 5), 255);
    EXPECT_EQ(select.thumbnail.GetPixel(40, 2), 255);

    // Sets the caches to fully selected without consulting the mask, which still holds just the
    // small block. Level 7 is 2 x 2 here, so (1, 1) is its last pixel.
    select.FillCaches();
    EXPECT_EQ(select.mipmap.Level(7)->GetPixel(1, 1), 255);
    EXPECT_EQ(select.thumbnail.GetPixel(0, 49), 255);

    // Everything set lies in the block: the rest of the caches is emptied.
    select.ReplaceRect(200, 10, 6, 6);
    EXPECT_EQ(select.mipmap.Level(1)->GetPixel(0, 0), 0);
    EXPECT_EQ(select.mipmap.Level(1)->GetPixel(100, 5), 255);
    EXPECT_EQ(select.thumbnail.GetPixel(0, 49), 0);
    EXPECT_EQ(select.thumbnail.GetPixel(40, 2), 255);

    select.ClearCaches();
    EXPECT_EQ(select.mipmap.Level(1)->CountTiles(), 0);
    EXPECT_EQ(select.thumbnail.GetPixel(40, 2), 0);
}

uint32_t g_now = 0;
// The tick source is a plain function pointer and cannot carry state, so the time it returns is
// kept in a variable outside the fixture.
uint32_t FakeClock()
{
    return g_now;
}

class ChangeStamp : public ::testing::Test {
protected:
    void SetUp() override { SetTickSource(&FakeClock); }
    // The tick source outlives the test, so the fake is withdrawn before other tests read the
    // time.
    void TearDown() override { SetTickSource(nullptr); }
};

TEST_F(ChangeStamp, RefreshIsDueMoreThanFiveSecondsAfterTheLastChangeAcrossTheWrap)
{
    CMangaSelect select;
    CMangaLayer layer;
    const auto due = [&] { return std::pair { select.IsRefreshDue(), layer.IsHistogramDue() }; };
    EXPECT_EQ(due(), std::pair(false, false)) << "never changed";
    // The second start is 4096 ticks below the 32-bit limit. The last change falls 96 ticks before
    // the wrap and the due check at 4905 after it, yet the unsigned difference is still 5001.
    for (uint32_t start : { 1000u, 0xfffff000u }) {
        g_now = start;
        select.MarkChanged();
        layer.MarkChanged();
        g_now = start + 4000; // an edit every four seconds keeps it waiting
        EXPECT_EQ(due(), std::pair(false, false));
        select.MarkChanged();
        layer.MarkChanged();
        // Exactly 5000 ticks after the last change is not yet due; one more tick is.
        g_now += 5000;
        EXPECT_EQ(due(), std::pair(false, false)) << start;
        g_now += 1;
        EXPECT_EQ(due(), std::pair(true, true)) << start;
        // Counting the histogram drops the layer's change mark by itself, while the selection's is
        // dropped by hand.
        layer.UpdateHistogram();
        select.SetChanged(false);
        EXPECT_EQ(due(), std::pair(false, false));
    }
}

} // namespace
} // namespace kiln
