#include "commands/EditLayerExtend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "commands/CommandPage.h"
#include "engine/TUndoData.h"
#include "image/CImage1.h"
#include "image/DilateErodeTile1.h"

namespace kiln {
namespace {

// Layer pixels as values: 8 bits as they are, a set bit as 255.
using Grid = std::vector<uint8_t>;

struct LayerPage : CommandPage {
    LayerPage(int32_t w, int32_t h, TLayerKind kind)
        : CommandPage(w, h, kind)
    {
    }
    bool Bits() { return Layer().kind == TLayerKind::Bits1; }
    // A 1-bit layer sets the bit for values from 128.
    void Set(int32_t x, int32_t y, uint8_t v)
    {
        if (Bits())
            Layer().pixels1.SetPixel(x, y, v >= 128);
        else
            Layer().pixels8.SetPixel(x, y, v);
    }
    void Fill(const NRECT& r, uint8_t v)
    {
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                Set(x, y, v);
    }
    uint8_t Get(int32_t x, int32_t y)
    {
        return Bits() ? (Layer().pixels1.GetPixel(x, y) ? 255 : 0) : Layer().pixels8.GetPixel(x, y);
    }
    Grid Pixels()
    {
        Grid g(static_cast<size_t>(doc.width) * doc.height);
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x)
                g[static_cast<size_t>(y) * doc.width + x] = Get(x, y);
        return g;
    }
    NRECT Used()
    {
        NRECT r;
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x)
                if (Get(x, y))
                    r.Union(NRECT(x, y, 1, 1));
        return r;
    }
    void Undo()
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
    }
};

void Apply(LayerPage& page, bool extend, int32_t n, ProgressCallback progress = nullptr)
{
    if (extend)
        EditLayerExtend(page.context, n, progress);
    else
        EditLayerShrink(page.context, n, progress);
}

// The plain square maximum (extend) or minimum (shrink, the outside
// counting as 0) of side 2n + 1: for each value level, a summed-area
// table of the pixels at or above it.
Grid SquareWindow(const Grid& in, int32_t w, int32_t h, int32_t n, bool extend)
{
    const std::set<uint8_t> levels(in.begin(), in.end());
    Grid out(in.size(), 0);
    std::vector<int64_t> sums(static_cast<size_t>(w + 1) * (h + 1));
    const auto at = [w](int32_t x, int32_t y) { return static_cast<size_t>(y) * (w + 1) + x; };
    for (const uint8_t level : levels) {
        if (level == 0)
            continue;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                sums[at(x + 1, y + 1)] = (in[static_cast<size_t>(y) * w + x] >= level) + sums[at(x, y + 1)]
                    + sums[at(x + 1, y)] - sums[at(x, y)];
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const int32_t x0 = std::max(0, x - n), x1 = std::min(w, x + n + 1);
                const int32_t y0 = std::max(0, y - n), y1 = std::min(h, y + n + 1);
                const int64_t count = sums[at(x1, y1)] - sums[at(x0, y1)] - sums[at(x1, y0)] + sums[at(x0, y0)];
                const int64_t side = 2 * static_cast<int64_t>(n) + 1;
                if (extend ? count > 0 : count == side * side)
                    out[static_cast<size_t>(y) * w + x] = level;
            }
        }
    }
    return out;
}

constexpr TLayerKind kDepths[] = { TLayerKind::Bits8, TLayerKind::Bits1 };

std::string Name(TLayerKind kind, bool extend, int32_t n)
{
    return std::string(kind == TLayerKind::Bits1 ? "1-bit " : "8-bit ") + (extend ? "extend " : "shrink ")
        + std::to_string(n);
}

TEST(EditLayerExtend, GrowsAndShrinksBySquaresAtBothDepths)
{
    for (const TLayerKind kind : kDepths) {
        // One pixel grows to a 5 x 5 square and shrinks back to itself.
        LayerPage page(300, 200, kind);
        page.Set(127, 60, 255);
        Apply(page, true, 2);
        EXPECT_EQ(page.Used(), NRECT(125, 58, 5, 5)) << int(kind);
        EXPECT_EQ(page.Layer().pixels8.CountTiles() + page.Layer().pixels1.CountTiles(), 2) << "across a tile edge";
        Apply(page, false, 2);
        EXPECT_EQ(page.Used(), NRECT(127, 60, 1, 1)) << int(kind);
        EXPECT_EQ(page.undo.GetCount(), 2);
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Layer (Shrink)");
        EXPECT_EQ(page.undo.PeekUndo()->rect, NRECT(0, 0, 300, 200));
        page.Undo();
        EXPECT_EQ(page.Used(), NRECT(125, 58, 5, 5));
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Layer (Extend)");

        // Solid to the border: the border eats a band of n pixels.
        LayerPage solid(300, 200, kind);
        solid.Fill(NRECT(0, 0, 300, 200), 255);
        Apply(solid, false, 3);
        EXPECT_EQ(solid.Used(), NRECT(3, 3, 294, 194)) << int(kind);

        // A whole tile beside empty ones spreads 3 columns and rows into
        // them.
        LayerPage tile(300, 200, kind);
        tile.Fill(NRECT(0, 0, 128, 128), 255);
        Apply(tile, true, 3);
        EXPECT_EQ(tile.Used(), NRECT(0, 0, 131, 131)) << int(kind);
    }
    // At 8 bits the largest value spreads.
    LayerPage page(300, 200, TLayerKind::Bits8);
    page.Set(40, 30, 255);
    page.Set(41, 30, 100);
    page.Set(43, 31, 100);
    Apply(page, true, 1);
    EXPECT_EQ(page.Get(41, 30), 255);
    EXPECT_EQ(page.Get(41, 31), 255);
    EXPECT_EQ(page.Get(42, 31), 100);
    EXPECT_EQ(page.Get(44, 31), 100);
    EXPECT_EQ(page.Get(44, 29), 0);
}

// A 1000 x 420 page: content across tile edges, a block of whole tiles
// (which the shrink takes whole for small n), grey values, pixels near the
// bottom border. Nothing lies right of x = 511, so only a reach of 391 or
// more gets into the last, narrower tile column.
constexpr int32_t kTableWidth = 1000, kTableHeight = 420;

void DrawTablePage(LayerPage& page)
{
    page.Fill(NRECT(0, 0, 400, 390), 255);
    page.Set(395, 100, 0);
    page.Set(130, 389, 0);
    page.Fill(NRECT(300, 395, 150, 20), 100);
    page.Fill(NRECT(420, 10, 90, 60), 255);
    page.Set(505, 200, 255);
    page.Set(500, 419, 255);
    page.Set(450, 300, 100);
    for (int32_t t = 0; t < 100; ++t)
        page.Set(410 + t, 250 + t / 2, t % 3 ? 255 : 100);
}

TEST(EditLayerExtend, MatchesThePlainSquareFilterForEveryReach)
{
    constexpr int32_t kCounts[] = { 1, 3, 127, 128, 255, 256, 384, 400 };
    for (const TLayerKind kind : kDepths) {
        for (const bool extend : { true, false }) {
            for (const int32_t n : kCounts) {
                LayerPage page(kTableWidth, kTableHeight, kind);
                DrawTablePage(page);
                const Grid expected = SquareWindow(page.Pixels(), kTableWidth, kTableHeight, n, extend);
                Apply(page, extend, n);
                const Grid got = page.Pixels();
                const auto miss = std::mismatch(got.begin(), got.end(), expected.begin());
                if (miss.first != got.end()) {
                    const auto i = miss.first - got.begin();
                    ADD_FAILURE() << Name(kind, extend, n) << ": pixel (" << i % kTableWidth << ", " << i / kTableWidth
                                  << ") is " << int(*miss.first) << ", not " << int(*miss.second);
                }
            }
        }
    }
}

// Filling a 1-bit tile sets the bits past the border too; they are no
// pixels, so the block of whole tiles at the border is not taken whole.
TEST(EditLayerExtend, ShrinkOfAFilledLayerLeavesTheBorderOut)
{
    LayerPage page(900, 400, TLayerKind::Bits1);
    page.Layer().pixels1.Fill(1);
    EXPECT_FALSE(IsTileNeighbourhoodFull1(page.Layer().pixels1, 6, 1, 1, 1));
    EXPECT_TRUE(IsTileNeighbourhoodFull1(page.Layer().pixels1, 5, 1, 1, 1));
    EXPECT_EQ(CountNeighbourTiles1(page.Layer().pixels1, 0, 0, 1), 4);
    Apply(page, false, 10);
    EXPECT_EQ(page.Used(), NRECT(10, 10, 880, 380));
}

TEST(EditLayerExtend, TileRadiusFollowsTheReach)
{
    EXPECT_EQ(TileRadius1(1), 1);
    EXPECT_EQ(TileRadius1(127), 1);
    EXPECT_EQ(TileRadius1(128), 2);
    EXPECT_EQ(TileRadius1(255), 2);
    EXPECT_EQ(TileRadius1(256), 3);
    EXPECT_EQ(TileRadius1(384), 3);
    EXPECT_EQ(TileRadius1(385), 4);
}

TEST(EditLayerExtend, OtherKindsRecordNothingButAreRefreshed)
{
    for (const TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Vector }) {
        CommandPage page(300, 200, kind);
        if (kind == TLayerKind::Bits32)
            page.Layer().pixels32.SetPixel(50, 60, 0xff102030);
        EditLayerExtend(page.context, 3, nullptr);
        EditLayerShrink(page.context, 3, nullptr);
        EXPECT_EQ(page.undo.GetCount(), 0) << int(kind);
        EXPECT_TRUE(page.doc.modified) << int(kind);
        EXPECT_EQ(page.doc.dirtyRect, NRECT(0, 0, 300, 200)) << int(kind);
        EXPECT_FALSE(page.system.busy);
        if (kind == TLayerKind::Bits32) {
            EXPECT_EQ(page.Layer().pixels32.GetPixel(50, 60), 0xff102030u);
            EXPECT_EQ(page.Layer().pixels32.GetPixel(51, 60), 0u);
        }
    }
}

// The progress reports seen, whether the busy flag was held at each, and
// the report at which to stop (-1: never).
struct Reports {
    static inline std::vector<double> percents;
    static inline bool busyThroughout = true;
    static inline int stopAt = -1;
    static inline CMangaSystem* system = nullptr;
    static bool Callback(TProgressInfo info)
    {
        busyThroughout = busyThroughout && system->busy;
        percents.push_back(info.percent);
        return static_cast<int>(percents.size()) - 1 != stopAt;
    }
    static void Reset(CMangaSystem& s, int stop)
    {
        percents.clear();
        busyThroughout = true;
        stopAt = stop;
        system = &s;
    }
};

TEST(EditLayerExtend, BusyHiddenAndLockedLayers)
{
    for (const TLayerKind kind : kDepths) {
        LayerPage page(300, 200, kind);
        page.Set(100, 100, 255);
        page.system.busy = true;
        Apply(page, true, 2);
        EXPECT_EQ(page.undo.GetCount(), 0);
        EXPECT_EQ(page.Used(), NRECT(100, 100, 1, 1));
        EXPECT_FALSE(page.doc.modified);

        // Neither visibility nor the lock is asked; the busy flag is held
        // all along and given back.
        page.system.busy = false;
        page.Layer().prop.visible = false;
        page.Layer().prop.locked = true;
        SteppedClock clock;
        Reports::Reset(page.system, -1);
        Apply(page, true, 2, &Reports::Callback);
        EXPECT_EQ(page.Used(), NRECT(98, 98, 5, 5)) << int(kind);
        EXPECT_TRUE(Reports::busyThroughout);
        EXPECT_FALSE(Reports::percents.empty());
        EXPECT_FALSE(page.system.busy);
    }
}

// A stop in the first pass leaves the layer; in the second it keeps what
// was done, 1-bit layers by tile rows, 8-bit ones by tile columns. The
// undo step restores the layer either way.
TEST(EditLayerExtend, StopInEitherPass)
{
    SteppedClock clock;
    for (const TLayerKind kind : kDepths) {
        for (const bool extend : { true, false }) {
            LayerPage page(kTableWidth, kTableHeight, kind);
            DrawTablePage(page);
            const Grid before = page.Pixels();
            const Grid done = SquareWindow(before, kTableWidth, kTableHeight, 5, extend);
            // Pass 1 reports after each of 4 tile rows; pass 2 after each
            // tile row (1 bit) or column (8 bits).
            Reports::Reset(page.system, 0);
            Apply(page, extend, 5, &Reports::Callback);
            EXPECT_EQ(page.Pixels(), before) << Name(kind, extend, 5);
            EXPECT_FALSE(page.system.busy);
            page.Undo();

            Reports::Reset(page.system, 5);
            Apply(page, extend, 5, &Reports::Callback);
            ASSERT_EQ(Reports::percents.size(), 6u);
            EXPECT_GE(Reports::percents.back(), 50.0);
            const Grid got = page.Pixels();
            const bool bits = kind == TLayerKind::Bits1;
            // The two tiles done first in the second pass.
            for (const auto& [x, y] : { std::pair { 10, 10 }, std::pair { bits ? 300 : 10, bits ? 10 : 300 } }) {
                const size_t i = static_cast<size_t>(y) * kTableWidth + x;
                EXPECT_EQ(got[i], done[i]) << Name(kind, extend, 5) << " at " << x << ", " << y;
            }
            EXPECT_NE(got, done) << Name(kind, extend, 5);
            EXPECT_EQ(page.undo.GetCount(), 1) << "the step undone before gave way";
            page.Undo();
            EXPECT_EQ(page.Pixels(), before) << Name(kind, extend, 5);
        }
    }
}

} // namespace
} // namespace kiln
