/*
 * Checks the in-place quarter turns, half turns and flips of three tiled pixel depths, and the
 * flips of a rectangle inside such an image. The usual path is to draw sparse pixels into one
 * image, copy it with Assign, run the operation on the copy and compare the two pixel by pixel and
 * by tile count. Whole-image operations have to restore the image when a callback stops them or
 * memory runs out, while a stopped rectangle flip keeps the rows it has done. The progress reports
 * and the stop index live in the fixture's base and carry over between operations within one test.
 */
#include "image/TileRectFlips.h"
#include "image/TileRotations.h"

#include <gtest/gtest.h>

#include "AllocationLimit.h"
#include "ProgressRecorder.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/PixelBufferCounts.h"
#include "support/HeapPeak.h"
#include "support/ImageCompare.h"

#include <new>

namespace kiln {
namespace {

// The test bodies reach `reports`, `stopAt` and the helpers through `this->`, because the base
// class depends on the template parameter and plain names would not be looked up there.
template <class Tiled> class TileRotationTest : public ProgressRecorder {
protected:
    using Pixel = typename Tiled::Pixel;

    // A non-zero value that differs from pixel to pixel where the depth
    // allows.
    static Pixel Value(int32_t x, int32_t y)
    {
        // One-bit pixels have a single non-zero value. Otherwise the row goes into the top byte as
        // 1 to 200, so it can't overflow 32 bits. An 8-bit cast drops that byte, and the final `|
        // 1u` keeps the rest from becoming zero: column 3 gives 22, then 23.
        if constexpr (Tiled::kIsBits)
            return 1;
        else
            return static_cast<Pixel>(0x01000000u * (y % 200 + 1) + 7u * x + 1u) | 1u;
    }

    // Pixels scattered over every tile, edge tiles included.
    static void Scatter(Tiled& image, int32_t w, int32_t h)
    {
        // Steps of 13 rows and 17 columns are far below the tile side of 128, so each tile gets
        // ink. The start column shifts from row to row: row 13 starts at 91 % 11 = 3, a pixel the
        // stop test below relies on.
        image.Resize(w, h);
        for (int32_t y = 0; y < h; y += 13)
            for (int32_t x = (y * 7) % 11; x < w; x += 17)
                image.SetPixel(x, y, Value(x, y));
        // The far corner is set by hand, as the steps may miss it: in a height of 200 the last
        // stepped row is 195.
        image.SetPixel(w - 1, h - 1, Value(w - 1, h - 1));
    }

    // Tiles exist exactly where a non-zero pixel lies.
    static void ExpectTilesOnlyUnderInk(const Tiled& image)
    {
        // The inner bounds are cut at the image edge: at a width of 300, tile column 2 covers 256
        // to 299 and not 256 to 383.
        for (int32_t r = 0; r < image.TilesDown(); ++r)
            for (int32_t c = 0; c < image.TilesAcross(); ++c) {
                bool ink = false;
                for (int32_t y = r * 128; y < std::min(image.Height(), r * 128 + 128); ++y)
                    for (int32_t x = c * 128; x < std::min(image.Width(), c * 128 + 128); ++x)
                        ink = ink || image.GetPixel(x, y) != 0;
                // Compares in both directions: a missing tile under ink means lost pixels, and a
                // present tile without ink means memory kept for zeros.
                EXPECT_EQ(image.FindTile(c, r) != nullptr, ink) << "tile " << c << ", " << r;
            }
    }

    // Every turn of a scattered image, each failed by `fail` (which runs the
    // turn and expects it refused): the image must come back as it was.
    template <class Fail> void ExpectFailedTurnsLeaveTheImageUnturned(Fail fail)
    {
        using Turn = bool (*)(Tiled&, ProgressCallback);
        // `before` is never handed to a turn. Each turn gets a fresh copy, so a failure in one
        // can't disturb the next.
        Tiled before;
        Scatter(before, 300, 300);
        // The casts to Turn pick the function that takes this tiled type, which a bare name in the
        // list could not do.
        for (Turn turn :
            { Turn(&Rotate90CW), Turn(&Rotate90CCW), Turn(&Rotate180), Turn(&FlipHorizontal), Turn(&FlipVertical) }) {
            Tiled image;
            image.Assign(before);
            fail(turn, image);
            EXPECT_TRUE(test::SamePixels(image, before));
            // Equal pixels don't prove equal tiles, since a leftover tile of zeros reads the same
            // as an absent one.
            EXPECT_EQ(image.CountTiles(), before.CountTiles());
        }
    }
};

using TiledImages = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TileRotationTest, TiledImages);

template <class Tiled> using TurnFn = bool (*)(Tiled&, ProgressCallback);

TYPED_TEST(TileRotationTest, SinglePixelLandsWhereTheTurnPutsIt)
{
    using Turn = TurnFn<TypeParam>;
    struct Case {
        Turn turn;
        int32_t x, y, w, h;
    };
    // Each row holds the place where pixel (0, 0) of a 300 x 100 image lands, then the size
    // afterwards. Clockwise, the top row becomes the last column: x = 100 - 1 - 0 = 99, y = 0.
    const Case cases[] = {
        { Turn(&Rotate90CW), 99, 0, 100, 300 },
        { Turn(&Rotate90CCW), 0, 299, 100, 300 },
        { Turn(&Rotate180), 299, 99, 300, 100 },
        { Turn(&FlipHorizontal), 299, 0, 300, 100 },
        { Turn(&FlipVertical), 0, 99, 300, 100 },
    };
    for (const Case& c : cases) {
        TypeParam image;
        image.Resize(300, 100);
        image.SetPixel(0, 0, 1);
        EXPECT_TRUE(c.turn(image, nullptr));
        EXPECT_EQ(image.Width(), c.w);
        EXPECT_EQ(image.Height(), c.h);
        EXPECT_EQ(image.GetPixel(c.x, c.y), 1u) << c.x << ", " << c.y;
        EXPECT_EQ(image.CountTiles(), 1);
        // With the landed pixel cleared the whole image has to read zero, which catches a turn
        // that copies the pixel to a second place.
        image.SetPixel(c.x, c.y, 0);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                ASSERT_EQ(image.GetPixel(x, y), 0u) << x << ", " << y;
    }
}

TYPED_TEST(TileRotationTest, EveryPixelMovesToItsTurnedPlace)
{
    TypeParam before;
    this->Scatter(before, 300, 200);
    const int32_t w = 300;
    const int32_t h = 200;
    using Turn = TurnFn<TypeParam>;
    const Turn turns[]
        = { Turn(&Rotate90CW), Turn(&Rotate90CCW), Turn(&Rotate180), Turn(&FlipHorizontal), Turn(&FlipVertical) };
    for (int kind = 0; kind < 5; ++kind) {
        TypeParam image;
        image.Assign(before);
        EXPECT_TRUE(turns[kind](image, nullptr));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Both tables are indexed in the order of `turns`. In the 300 x 200 image, pixel
                // (10, 20) goes to (179, 10), (20, 289), (289, 179), (289, 20) and (10, 179).
                const int32_t txs[] = { h - 1 - y, y, w - 1 - x, w - 1 - x, x };
                const int32_t tys[] = { x, w - 1 - x, h - 1 - y, y, h - 1 - y };
                const int32_t tx = txs[kind];
                const int32_t ty = tys[kind];
                ASSERT_EQ(image.GetPixel(tx, ty), before.GetPixel(x, y)) << "turn " << kind << " of " << x << ", " << y;
            }
        this->ExpectTilesOnlyUnderInk(image);
    }
}

TYPED_TEST(TileRotationTest, FourQuarterTurnsGiveTheImageBack)
{
    TypeParam before;
    this->Scatter(before, 300, 200);
    TypeParam image;
    image.Assign(before);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Rotate90CW(image, nullptr));
    EXPECT_TRUE(test::SamePixels(image, before));
    EXPECT_EQ(image.CountTiles(), before.CountTiles());

    // Goes on with the same image without resetting it. Four quarter turns and two half turns each
    // add up to no turn, so the comparison comes after both.
    for (int i = 0; i < 4; ++i)
        Rotate90CCW(image, nullptr);
    Rotate180(image, nullptr);
    Rotate180(image, nullptr);
    EXPECT_TRUE(test::SamePixels(image, before));

    FlipHorizontal(image, nullptr);
    FlipHorizontal(image, nullptr);
    FlipVertical(image, nullptr);
    FlipVertical(image, nullptr);
    EXPECT_TRUE(test::SamePixels(image, before));
    EXPECT_EQ(image.CountTiles(), before.CountTiles());
}

TYPED_TEST(TileRotationTest, AllocatedZeroTileDoesNotSurviveATurn)
{
    TypeParam image;
    image.Resize(300, 200);
    image.SetPixel(0, 0, 1);
    // GetTile allocates a tile although no pixel in it is set. The half turn carries its zeros to
    // the top left, where they must not create a tile.
    image.GetTile(2, 1);
    EXPECT_EQ(image.CountTiles(), 2);
    EXPECT_TRUE(Rotate180(image, nullptr));
    EXPECT_EQ(image.CountTiles(), 1);
    EXPECT_EQ(image.GetPixel(299, 199), 1u);
}

TYPED_TEST(TileRotationTest, ImageWithoutTilesTakesTheTurnedSize)
{
    TypeParam image;
    image.Resize(300, 100);
    EXPECT_TRUE(Rotate90CCW(image, nullptr));
    EXPECT_EQ(image.Width(), 100);
    EXPECT_EQ(image.Height(), 300);
    EXPECT_FALSE(image.HasAnyTile());
    // A default image has had no Resize. Turning it has to succeed and leave the width at 0.
    TypeParam empty;
    EXPECT_TRUE(Rotate180(empty, nullptr));
    EXPECT_EQ(empty.Width(), 0);
}

TYPED_TEST(TileRotationTest, ReportsEachTileRowOfTheUnturnedImage)
{
    TypeParam image;
    image.Resize(1000, 300);
    // The single pixel lies in the middle tile row, yet the empty rows 0 and 2 are reported as
    // well. The total of 3 comes from the height of 300. The turned image is 1000 high and would
    // give 8.
    image.SetPixel(500, 200, 1);
    EXPECT_TRUE(Rotate90CW(image, &this->Record));
    ASSERT_EQ(this->reports.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(this->reports[i].kind, 1);
        EXPECT_EQ(this->reports[i].current, i);
        EXPECT_EQ(this->reports[i].total, 3);
    }
}

TYPED_TEST(TileRotationTest, StopRequestLeavesTheImageUnturned)
{
    this->ExpectFailedTurnsLeaveTheImageUnturned([this](TurnFn<TypeParam> turn, TypeParam& image) {
        // The fixture is shared by the five turns, so earlier reports are dropped first. The
        // report with index 1 asks for the stop, which makes two reports out of the three tile
        // rows.
        this->reports.clear();
        this->stopAt = 1;
        EXPECT_FALSE(turn(image, &this->Record));
        EXPECT_EQ(this->reports.size(), 2u) << "no report after the stop";
    });
}

// A turned tile the heap refuses would lose that part of the layer; the
// turn is reported failed and the layer put back as it was.
TYPED_TEST(TileRotationTest, TileTheHeapRefusesLeavesTheImageUnturned)
{
    this->ExpectFailedTurnsLeaveTheImageUnturned([](TurnFn<TypeParam> turn, TypeParam& image) {
        // The limit is local to the lambda, so it has ended before the helper compares the images.
        // Without a callback, the false result can't come from a stop request.
        const AllocationLimit limit(1);
        EXPECT_FALSE(turn(image, nullptr));
    });
}

// The heap running out at any point of a turn or flip: at the k-th turned
// tile's buffer (the turn then fails), or at the k-th allocation of any
// kind, the grid, the scratch blocks and each tile's own object included
// (which throws). Either way the image comes back exactly as it was, its
// tiles where they were; with enough memory the turn goes through.
TYPED_TEST(TileRotationTest, MemoryRunningOutAtAnyAllocationLeavesTheImageUnturned)
{
    using Turn = bool (*)(TypeParam&, ProgressCallback);
    TypeParam before;
    // 2 x 3 tiles, some of them empty.
    before.Resize(270, 300);
    // x is a multiple of 5 below 130, so at most 125: these pixels fill one tile in each of three
    // rows of the first column. The pixel at 269 adds the fourth tile, in column 2.
    for (int32_t y = 5; y < 300; y += 9)
        before.SetPixel((y * 5) % 130, y, this->Value(y, y));
    before.SetPixel(269, 40, this->Value(269, 40));
    ASSERT_EQ(before.CountTiles(), 4);
    for (Turn turn :
        { Turn(&Rotate90CW), Turn(&Rotate90CCW), Turn(&Rotate180), Turn(&FlipHorizontal), Turn(&FlipVertical) }) {
        // k is the number of pixel buffers granted. It grows until the turn succeeds, so each
        // possible point of refusal is visited once.
        for (int64_t k = 0;; ++k) {
            TypeParam image;
            image.Assign(before);
            // Set after Assign, so that the copy itself isn't limited, and lifted right after the
            // turn, before the comparisons.
            SetPixelBufferCountLimit(k);
            const bool turned = turn(image, nullptr);
            SetPixelBufferCountLimit(-1);
            if (!turned) {
                EXPECT_TRUE(test::SamePixels(image, before)) << k << " buffers";
                EXPECT_EQ(image.CountTiles(), before.CountTiles()) << k << " buffers";
                continue;
            }
            // Success with no buffer granted would mean that the loop tested no refusal at all.
            EXPECT_GT(k, 0);
            break;
        }
        int64_t k = 0;
        for (;; ++k) {
            TypeParam image;
            image.Assign(before);
            bool threw = false, turned = false;
            heap_peak::grantsLeft = k;
            try {
                turned = turn(image, nullptr);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            // The grant is lifted before anything else runs, since the comparisons and the test
            // messages may allocate too.
            heap_peak::grantsLeft = -1;
            if (turned)
                break;
            // Without a callback or a buffer limit, a turn that doesn't succeed must have ended by
            // throwing.
            EXPECT_TRUE(threw) << k << " allocations";
            EXPECT_TRUE(test::SamePixels(image, before)) << k << " allocations";
            EXPECT_EQ(image.CountTiles(), before.CountTiles()) << k << " allocations";
        }
        EXPECT_GE(k, 5) << "the grid, its row buffer, two scratch blocks and the tiles";
    }
}

// The rectangle flips: over the whole image they agree with the whole-image
// forms; inside a rectangle each pixel takes its mirror's old value and the
// rest stays; twice gives the image back.
TYPED_TEST(TileRotationTest, RectangleFlipsMoveOnlyTheRectangle)
{
    using Rect = bool (*)(TypeParam&, const NRECT&, ProgressCallback);
    TypeParam before;
    this->Scatter(before, 300, 200);
    struct Case {
        Rect flip;
        TurnFn<TypeParam> whole;
        bool mirror;
    };
    const Case cases[] = { { Rect(&MirrorRect), TurnFn<TypeParam>(&FlipHorizontal), true },
        { Rect(&UpsideDownRect), TurnFn<TypeParam>(&FlipVertical), false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirror ? "mirror" : "upside down");
        TypeParam image, whole;
        image.Assign(before);
        whole.Assign(before);
        EXPECT_TRUE(c.flip(image, NRECT(0, 0, 300, 200), nullptr));
        EXPECT_TRUE(c.whole(whole, nullptr));
        EXPECT_TRUE(test::SamePixels(image, whole));
        this->ExpectTilesOnlyUnderInk(image);

        // Columns 100 to 149 cross the tile border at 128. The odd height, rows 61 to 101, leaves
        // row 81 as its own mirror.
        const NRECT r(100, 61, 50, 41);
        image.Assign(before);
        EXPECT_TRUE(c.flip(image, r, nullptr));
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 300; ++x) {
                const bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                // For this rectangle the mirrored column is 249 - x, so 100 and 149 swap. The
                // mirrored row is 162 - y, so 61 and 101 swap.
                const int32_t fx = in && c.mirror ? 2 * r.x + r.width - 1 - x : x;
                const int32_t fy = in && !c.mirror ? 2 * r.y + r.height - 1 - y : y;
                ASSERT_EQ(image.GetPixel(x, y), before.GetPixel(fx, fy)) << x << ", " << y;
            }
        EXPECT_TRUE(c.flip(image, r, nullptr));
        EXPECT_TRUE(test::SamePixels(image, before));
    }
}

// Outside the image reads as zero and writes nothing; zeros landing on an
// absent tile allocate none.
TYPED_TEST(TileRotationTest, RectangleFlipsBeyondTheImageAndOverAbsentTiles)
{
    const typename TypeParam::Pixel v = this->Value(95, 0), w = this->Value(99, 1);
    TypeParam image;
    image.Resize(100, 300);
    image.SetPixel(95, 0, v);
    image.SetPixel(99, 1, w);
    // Column 92 mirrors to 194 - 92 = 102, beyond the width of 100, so this value is dropped and a
    // zero takes its place.
    image.SetPixel(92, 0, v);
    // Columns 90 .. 104 of rows 0 .. 1: 95 and 99 swap, 90 .. 94 take zeros.
    EXPECT_TRUE(MirrorRect(image, NRECT(90, 0, 15, 2), nullptr));
    EXPECT_EQ(image.GetPixel(99, 0), v);
    EXPECT_EQ(image.GetPixel(95, 1), w);
    EXPECT_EQ(image.GetPixel(95, 0), 0u);
    EXPECT_EQ(image.GetPixel(92, 0), 0u);
    // Rows -2 .. 1: row 0 takes row -1's zeros, row 1 row -2's.
    EXPECT_TRUE(UpsideDownRect(image, NRECT(0, -2, 100, 4), nullptr));
    EXPECT_EQ(image.GetPixel(99, 0), 0u);
    EXPECT_EQ(image.GetPixel(95, 1), 0u);

    image.SetPixel(5, 5, v);
    EXPECT_EQ(image.CountTiles(), 1);
    EXPECT_TRUE(UpsideDownRect(image, NRECT(0, 130, 100, 170), nullptr)) << "only absent tiles";
    EXPECT_TRUE(MirrorRect(image, NRECT(0, 200, 100, 50), nullptr));
    EXPECT_EQ(image.CountTiles(), 1);
    // Row 5 goes to 255 - 5 = 250, which lies in the second tile row and needs a new tile there.
    EXPECT_TRUE(UpsideDownRect(image, NRECT(0, 0, 100, 256), nullptr));
    EXPECT_EQ(image.GetPixel(5, 250), v);
    EXPECT_EQ(image.CountTiles(), 2) << "the zeros left behind keep their tile";
    // A rectangle without width is refused, unlike one that merely covers absent tiles, which
    // succeeds.
    EXPECT_FALSE(MirrorRect(image, NRECT(0, 0, 0, 10), nullptr));
}

TYPED_TEST(TileRotationTest, RectangleFlipsReportRowsAndStop)
{
    TypeParam image;
    this->Scatter(image, 300, 200);
    TypeParam before;
    before.Assign(image);
    // The third report stops the flip. Unlike a whole-image turn, the rectangle flip isn't undone.
    this->stopAt = 2;
    EXPECT_FALSE(MirrorRect(image, NRECT(0, 0, 300, 200), &ProgressRecorder::Record));
    ASSERT_EQ(this->reports.size(), 3u);
    EXPECT_EQ(image.GetPixel(299, 0), before.GetPixel(0, 0)) << "the rows before the stop are flipped";
    // Makes the next check mean something: (3, 13) is inked and its mirror (296, 13) is not, so a
    // flipped row 13 would read zero here.
    ASSERT_NE(before.GetPixel(3, 13), 0u);
    EXPECT_EQ(image.GetPixel(3, 13), before.GetPixel(3, 13)) << "the rows after it are not";
    this->reports.clear();
    this->stopAt = -1;
    EXPECT_TRUE(UpsideDownRect(image, NRECT(0, 0, 300, 200), &ProgressRecorder::Record));
    // An image 200 high has two tile rows, so a count above 50 shows that reports come by much
    // smaller steps.
    EXPECT_GT(this->reports.size(), 50u);
}

} // namespace
} // namespace kiln
