/*
 * Checks images stored as a grid of 128 by 128 tiles, where an absent tile reads as zeros and
 * storage appears only once something needs it. The typed tests run the same steps on the 32-bit,
 * 8-bit and 1-bit images, and the plain tests after them cover what depends on the pixel format.
 * Most tests resize first, since the size fixes both the grid and the row buffer, then write
 * pixels or rows and judge the result by pixel values and tile counts. Rows travel between images
 * through the row buffer, which has one piece per tile column.
 */
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "support/ImageCompare.h"
#include "util/NRECT.h"

namespace kiln {
namespace {

// Compares whole rectangles and prints the fields of the actual one on failure. Width and height
// are extents, not far corners.
void ExpectRect(const NRECT& r, int32_t x, int32_t y, int32_t w, int32_t h)
{
    EXPECT_EQ(r, NRECT(x, y, w, h)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

// The grid, tile creation and the row protocol behave alike at every
// depth; these run once per instance.
template <class T> class TiledImageAllDepths : public ::testing::Test {
};
using Depths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TiledImageAllDepths, Depths);

TYPED_TEST(TiledImageAllDepths, ResizeSetsGridAndRowBuffer)
{
    TypeParam t;
    EXPECT_EQ(t.Width(), 0);
    EXPECT_EQ(t.GridSize(), 0);
    EXPECT_EQ(t.RowBuffer(), nullptr);

    t.Resize(0, 0);
    EXPECT_EQ(t.TilesAcross(), 0);
    EXPECT_EQ(t.TilesDown(), 0);

    t.Resize(1, 1);
    EXPECT_EQ(t.GridSize(), 1);
    EXPECT_NE(t.RowBuffer(), nullptr);

    // Column 128 is the first pixel of a second tile, so 129 pixels need two columns, while a
    // height of exactly 128 still fits one row.
    t.Resize(129, 128);
    EXPECT_EQ(t.TilesAcross(), 2);
    EXPECT_EQ(t.TilesDown(), 1);
    // The buffer holds one piece per tile column, zeroed.
    const auto* row = reinterpret_cast<const uint8_t*>(t.RowBuffer());
    const std::vector<uint8_t> zeros(2 * TypeParam::kPieceBytes, 0);
    EXPECT_EQ(std::memcmp(row, zeros.data(), zeros.size()), 0);

    // Sides are capped to the program's limits, negatives to 0.
    t.Resize(-5, 40000);
    EXPECT_EQ(t.Width(), 0);
    EXPECT_EQ(t.Height(), 32760);
    // The capped height survives, but no columns times any number of rows gives an empty grid.
    EXPECT_EQ(t.GridSize(), 0);
}

TYPED_TEST(TiledImageAllDepths, ResizeToTheSameSizeFreesTilesAndKeepsBuffer)
{
    TypeParam t;
    t.Resize(300, 200);
    t.SetPixel(5, 5, 1);
    t.SetPixel(299, 199, 1);
    // Pixel (5, 5) lies in tile (0, 0) and (299, 199) in tile (2, 1), so two separate tiles exist
    // before the second Resize.
    ASSERT_EQ(t.CountTiles(), 2);
    auto* buffer = t.RowBuffer();
    EXPECT_TRUE(t.Resize(300, 200));
    EXPECT_EQ(t.CountTiles(), 0);
    EXPECT_FALSE(t.HasAnyTile());
    EXPECT_EQ(t.RowBuffer(), buffer);
    EXPECT_EQ(t.GridSize(), 6);
    EXPECT_EQ(t.GetPixel(5, 5), 0);
}

TYPED_TEST(TiledImageAllDepths, ZeroPixelsAndZeroRowsAllocateNothing)
{
    TypeParam t;
    t.Resize(300, 200);
    t.SetPixel(10, 10, 0);
    EXPECT_EQ(t.CountTiles(), 0);
    // The buffer still holds the zeros Resize gave it. False here means that no tile was written,
    // not that the row was out of range.
    EXPECT_FALSE(t.WriteRow(t.RowBuffer(), 0, 10, 300));
    EXPECT_EQ(t.CountTiles(), 0);

    // Over an existing tile zeros are stored and the tile stays.
    t.SetPixel(10, 10, 1);
    ASSERT_EQ(t.CountTiles(), 1);
    t.SetPixel(10, 10, 0);
    EXPECT_EQ(t.CountTiles(), 1);
    EXPECT_EQ(t.GetPixel(10, 10), 0);
    t.SetPixel(10, 10, 1);
    std::memset(t.RowBuffer(), 0, 3 * TypeParam::kPieceBytes);
    // The result is true although only zeros are written, because the tile in column 0 exists and
    // must have its old pixel erased. The other two columns still get no tile.
    EXPECT_TRUE(t.WriteRow(t.RowBuffer(), 0, 10, 300));
    EXPECT_EQ(t.GetPixel(10, 10), 0);
    EXPECT_EQ(t.CountTiles(), 1);
}

TYPED_TEST(TiledImageAllDepths, SetPixelOutsideChangesNothing)
{
    TypeParam t;
    t.Resize(300, 200);
    // Each point is one step past one side. Pixel 300 would still fall within tile column 2, which
    // spans 256 to 383, so the check has to be against the image size and not the grid.
    const int32_t outside[][2] = { { -1, 0 }, { 0, -1 }, { 300, 0 }, { 0, 200 } };
    for (const auto& p : outside) {
        t.SetPixel(p[0], p[1], 1);
        EXPECT_EQ(t.GetPixel(p[0], p[1]), 0);
    }
    EXPECT_EQ(t.CountTiles(), 0);
    EXPECT_EQ(t.GetTile(-1, 0), nullptr);
    // These arguments are tile indices, not pixels. A 300 by 200 image has columns 0 to 2 and rows
    // 0 to 1, and GetTile must not create a tile beyond them.
    EXPECT_EQ(t.GetTile(3, 0), nullptr);
    EXPECT_EQ(t.GetTile(0, 2), nullptr);
    EXPECT_FALSE(t.FreeTile(-1, 0));
    EXPECT_FALSE(t.FreeTile(3, 1));
}

TYPED_TEST(TiledImageAllDepths, FreeTileTellsWhetherATileWent)
{
    TypeParam t;
    t.Resize(300, 200);
    t.SetPixel(130, 5, 1);
    EXPECT_FALSE(t.FreeTile(0, 0)) << "absent";
    EXPECT_TRUE(t.FreeTile(1, 0));
    EXPECT_FALSE(t.FreeTile(1, 0)) << "already gone";
    EXPECT_EQ(t.CountTiles(), 0);
}

TYPED_TEST(TiledImageAllDepths, RowsRoundTripThroughTheBuffer)
{
    TypeParam src;
    src.Resize(300, 10);
    src.SetPixel(0, 3, 1);
    src.SetPixel(200, 3, 1);
    EXPECT_TRUE(src.RowHasTiles(0, 3, 300));
    EXPECT_TRUE(src.RowHasTiles(150, 3, 10)); // column 1 holds the pixel at 200
    // Pixels 256 to 299 lie in tile column 2, which has no tile. The query answers for whole
    // tiles, not for the pixels in the span.
    EXPECT_FALSE(src.RowHasTiles(256, 3, 44));
    EXPECT_FALSE(src.RowHasTiles(0, 10, 300));
    EXPECT_FALSE(src.RowHasTiles(0, -1, 300));

    // The row is read into the source's own buffer and written to the target from there. This
    // works because both images are 300 wide, so their pieces line up column for column.
    ASSERT_TRUE(src.ReadRow(src.RowBuffer(), 0, 3, 300));
    TypeParam dst;
    dst.Resize(300, 10);
    EXPECT_TRUE(dst.WriteRow(src.RowBuffer(), 0, 5, 300));
    EXPECT_EQ(dst.GetPixel(0, 5), 1u);
    EXPECT_EQ(dst.GetPixel(200, 5), 1u);
    EXPECT_EQ(dst.GetPixel(1, 5), 0u);
    // The third tile column's piece was all zero: no tile for it.
    EXPECT_EQ(dst.CountTiles(), 2);
}

TYPED_TEST(TiledImageAllDepths, ReadRowOutsideLeavesTheBuffer)
{
    TypeParam t;
    t.Resize(300, 200);
    t.SetPixel(0, 199, 1);
    std::memset(t.RowBuffer(), 0x5a, TypeParam::kPieceBytes);
    EXPECT_FALSE(t.ReadRow(t.RowBuffer(), 0, 200, 300));
    // The span covers x from -300 to -1 and stops just short of the pixel at (0, 199). The marker
    // byte would change if column 0 were read after all.
    EXPECT_FALSE(t.ReadRow(t.RowBuffer(), -300, 199, 300));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(t.RowBuffer())[0], 0x5a);
    // An absent tile reads as zeros.
    EXPECT_FALSE(t.ReadRow(t.RowBuffer(), 0, 0, 10));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(t.RowBuffer())[0], 0);
}

TYPED_TEST(TiledImageAllDepths, WriteRowOutsideTheImageDoesNothing)
{
    TypeParam t;
    t.Resize(300, 200);
    // Non-zero bytes in all three pieces ensure that any piece wrongly accepted below would create
    // a tile and show up in the count.
    std::memset(t.RowBuffer(), 0xff, 3 * TypeParam::kPieceBytes);
    EXPECT_FALSE(t.WriteRow(t.RowBuffer(), 0, 200, 300));
    EXPECT_FALSE(t.WriteRow(t.RowBuffer(), 0, -1, 300));
    EXPECT_FALSE(t.WriteRow(t.RowBuffer(), 0, 1 << 30, 300));
    // A span lying wholly left of the image touches no column.
    EXPECT_FALSE(t.WriteRow(t.RowBuffer(), -400, 0, 100));
    EXPECT_EQ(t.CountTiles(), 0);

    // A zero-width image has rows but no tile columns.
    TypeParam thin;
    thin.Resize(0, 5);
    EXPECT_FALSE(thin.WriteRow(t.RowBuffer(), 0, 0, 0));
    EXPECT_FALSE(thin.RowHasTiles(0, 0, 0));
}

TYPED_TEST(TiledImageAllDepths, BoundsOfTheAllocatedTiles)
{
    TypeParam t;
    t.Resize(1000, 1000);
    EXPECT_TRUE(t.GetTileBounds().IsNull());
    t.GetTile(0, 0);
    // GetTileBounds reaches one pixel past the tiles on each axis, so a single 128-pixel tile
    // gives 129.
    ExpectRect(t.GetTileBounds(), 0, 0, 129, 129);
    t.FreeTiles();
    t.GetTile(1, 0);
    t.GetTile(2, 3);
    // Columns 1 to 2 and rows 0 to 3 span 256 by 512 pixels, and the extra pixel makes 257 by 513.
    ExpectRect(t.GetTileBounds(), 128, 0, 257, 513);
    // The whole-tile form ends on the tile grid; a tile whose outer part
    // lies beyond the image still counts whole.
    ExpectRect(t.GetWholeTileBounds(), 128, 0, 256, 512);
    t.FreeTiles();
    EXPECT_TRUE(t.GetWholeTileBounds().IsNull());
    t.GetTile(7, 2);
    // Tile column 7 starts at 7 * 128 = 896 and runs to 1023, past the image's last column 999,
    // yet its width is not clipped.
    ExpectRect(t.GetWholeTileBounds(), 896, 256, 128, 128);
}

TYPED_TEST(TiledImageAllDepths, AssignCopiesTilesIncludingEmptyOnes)
{
    TypeParam src;
    src.Resize(300, 200);
    // GetTile creates the tile when it is absent, unlike FindTile, which is used below to look
    // without allocating.
    src.GetTile(2, 0); // allocated, all zero
    src.SetPixel(130, 140, 1);
    TypeParam dst;
    dst.Resize(50, 50);
    dst.SetPixel(1, 1, 1);
    dst.Assign(src);
    EXPECT_EQ(dst.Width(), 300);
    EXPECT_EQ(dst.Height(), 200);
    EXPECT_EQ(dst.CountTiles(), 2);
    EXPECT_NE(dst.FindTile(2, 0), nullptr);
    EXPECT_EQ(dst.GetPixel(130, 140), 1u);
    EXPECT_EQ(dst.GetPixel(1, 1), 0u);

    dst.Assign(dst); // onto itself: nothing lost
    EXPECT_EQ(dst.CountTiles(), 2);
    EXPECT_EQ(dst.GetPixel(130, 140), 1u);
}

// Tile and buffer addresses are noted before the swap, so finding them in the other image proves
// that ownership moved and no pixels were copied.
TYPED_TEST(TiledImageAllDepths, SwapExchangesTilesWithoutCopying)
{
    TypeParam a, b;
    a.Resize(300, 200);
    a.SetPixel(130, 140, 1);
    const auto* tile = a.FindTile(1, 1);
    const auto* row = a.RowBuffer();
    b.Resize(50, 60);
    b.SetPixel(1, 1, 1);
    a.Swap(b);
    EXPECT_EQ(b.Width(), 300);
    EXPECT_EQ(b.Height(), 200);
    EXPECT_EQ(b.TilesAcross(), 3);
    EXPECT_EQ(b.FindTile(1, 1), tile) << "the same tile, not a copy";
    EXPECT_EQ(b.RowBuffer(), row);
    EXPECT_EQ(b.GetPixel(130, 140), 1u);
    EXPECT_EQ(a.Width(), 50);
    EXPECT_EQ(a.GridSize(), 1);
    EXPECT_EQ(a.GetPixel(1, 1), 1u);
    EXPECT_EQ(a.GetPixel(130, 140), 0u);

    a.Swap(a); // with itself: nothing changes
    EXPECT_EQ(a.Width(), 50);
    EXPECT_EQ(a.GetPixel(1, 1), 1u);
}

TYPED_TEST(TiledImageAllDepths, AssignShiftedMovesWholeTiles)
{
    TypeParam src;
    src.Resize(300, 300);
    src.SetPixel(5, 130, 1); // tile (0, 1)
    src.SetPixel(260, 0, 1); // tile (2, 0): lands outside
    TypeParam dst;
    dst.Resize(300, 300);
    dst.SetPixel(0, 0, 1);
    // Offsets are cut to whole tiles toward zero: 200 / 128 gives 1 and -100 / 128 gives 0, not
    // -1. The pixel at x = 5 therefore moves by 128 to 133, and tile (2, 0) would land in column
    // 3, outside the grid.
    dst.AssignShifted(200, -100, src); // one column right, no rows
    EXPECT_EQ(dst.CountTiles(), 1);
    EXPECT_EQ(dst.GetPixel(133, 130), 1u);
    EXPECT_EQ(dst.GetPixel(0, 0), 0u);

    // Source and target are the same image here, so its tiles must survive the clearing of the
    // target. Tile (1, 1) moves to (2, 1), taking the pixel from x = 133 to 261.
    dst.AssignShifted(128, 0, dst);
    EXPECT_EQ(dst.CountTiles(), 1);
    EXPECT_EQ(dst.GetPixel(261, 130), 1u);
}

TYPED_TEST(TiledImageAllDepths, PlaceAtPutsEveryPixelAtItsOffset)
{
    using Pixel = typename TypeParam::Pixel;
    // A 1-bit pixel reads back as 0 or 1, so a larger ink value would never compare equal there.
    const Pixel ink = TypeParam::kIsBits ? Pixel(1) : Pixel(0x5a);
    TypeParam src;
    src.Resize(300, 200);
    // An offset that is no whole number of tiles or bytes.
    const int32_t dx = -61, dy = 3;
    // With the offset (-61, 3), (70, 10) lands at (9, 13) and (100, 199) at (39, 202), the last
    // row of the target. Only (5, 5) is lost, since its x becomes -56.
    const struct {
        int32_t x, y;
        bool lands;
    } cases[] = { { 70, 10, true }, { 64, 0, true }, { 5, 5, false }, { 299, 150, true }, { 100, 199, true },
        { 250, 190, true } };
    for (const auto& c : cases)
        src.SetPixel(c.x, c.y, ink);
    TypeParam dst;
    dst.Resize(260, 203);
    dst.SetPixel(200, 100, ink);
    dst.PlaceAt(dx, dy, src);
    EXPECT_EQ(dst.Width(), 260);
    int32_t landed = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(dst.GetPixel(c.x + dx, c.y + dy), c.lands ? ink : Pixel(0)) << c.x << "," << c.y;
        landed += c.lands;
    }
    int32_t count = 0;
    // The full scan catches stray pixels that the checks at the expected places would miss.
    for (int32_t y = 0; y < dst.Height(); ++y)
        for (int32_t x = 0; x < dst.Width(); ++x)
            count += dst.GetPixel(x, y) != 0;
    EXPECT_EQ(count, landed) << "the old pixel went, nothing else came";

    // Placing an image onto itself must read the old pixels before they are replaced. The pixel
    // that landed at (9, 13) moves down one row.
    dst.PlaceAt(0, 1, dst);
    EXPECT_EQ(dst.GetPixel(9, 14), ink);
    EXPECT_EQ(dst.GetPixel(9, 13), Pixel(0));
}

TYPED_TEST(TiledImageAllDepths, FillAllocatesEveryTile)
{
    TypeParam t;
    t.Resize(300, 200);
    // Unlike SetPixel with 0, Fill with 0 does allocate: all 3 * 2 tiles exist afterwards.
    t.Fill(0);
    EXPECT_EQ(t.CountTiles(), 6);
    EXPECT_EQ(t.GetPixel(299, 199), 0u);
}

TEST(CImageTile1, NonZeroByteAllocatesEvenWhenItsBitIsClear)
{
    CImageTile1 t;
    t.Resize(300, 200);
    // Two different tests apply to the value: any non-zero byte creates the tile, but only bit 0
    // is stored, so 2 leaves a clear pixel and 3 sets it.
    t.SetPixel(3, 3, 2);
    EXPECT_EQ(t.CountTiles(), 1);
    EXPECT_EQ(t.GetPixel(3, 3), 0);
    t.SetPixel(3, 3, 3);
    EXPECT_EQ(t.GetPixel(3, 3), 1);
}

TEST(CImageTile1, SetByteStoresEightPixels)
{
    CImageTile1 t;
    t.Resize(300, 200);
    t.SetByte(133, 1, 0);
    EXPECT_EQ(t.CountTiles(), 0);
    // The x is a pixel position rounded down to its byte: 133 / 8 = 16, which starts at pixel 128.
    // In 0x81 only the two end bits are set, hence pixels 128 and 135.
    t.SetByte(133, 1, 0x81); // pixels 128 .. 135 of row 1
    EXPECT_EQ(t.GetPixel(128, 1), 1);
    EXPECT_EQ(t.GetPixel(129, 1), 0);
    EXPECT_EQ(t.GetPixel(135, 1), 1);
    // Here x = 300 is just past the width, so the byte is dropped even though tile column 2 would
    // have room for it. The one tile counted is the earlier one.
    t.SetByte(300, 1, 0xff);
    EXPECT_EQ(t.CountTiles(), 1);
}

TEST(CImageTile1, FillSetsEveryBitFromBitZero)
{
    CImageTile1 t;
    t.Resize(130, 10);
    t.Fill(3);
    EXPECT_EQ(t.GetPixel(0, 0), 1);
    EXPECT_EQ(t.GetPixel(129, 9), 1);
    // The parts of the edge tiles beyond the size are set too.
    uint8_t bit = 0;
    // Only 2 columns and 10 rows of this tile belong to the image, so uniformity can hold only if
    // Fill wrote the whole tile. IsUniform reports the shared value through its argument.
    EXPECT_TRUE(t.FindTile(1, 0)->IsUniform(bit));
    EXPECT_EQ(bit, 1);
}

TEST(CImageTile8, UsedRectOfTheNonZeroPixels)
{
    CImageTile8 t;
    t.Resize(1000, 1000);
    EXPECT_TRUE(t.GetUsedRect().IsNull());
    t.GetTile(3, 3);
    ExpectRect(t.GetUsedRect(), 0, 0, 1, 1); // only zeros allocated
    t.SetPixel(200, 300, 9);
    ExpectRect(t.GetUsedRect(), 200, 300, 1, 1);
    t.SetPixel(900, 10, 1);
    t.SetPixel(20, 999, 1);
    // The far pixels are included: x runs from 20 to 900, which is 881 columns, and y from 10 to
    // 999, which is 990 rows.
    ExpectRect(t.GetUsedRect(), 20, 10, 881, 990);
}

TEST(CImageTile8, UsedRectIgnoresPixelsBeyondTheSize)
{
    CImageTile8 t;
    t.Resize(130, 130);
    t.SetPixel(5, 6, 1);
    // Writing through the tile uses tile-local coordinates and bypasses the image's own range
    // check, which is how a pixel can exist beyond the size.
    t.GetTile(1, 1)->SetPixel(100, 100, 7); // at (228, 228), outside
    ExpectRect(t.GetUsedRect(), 5, 6, 1, 1);
}

TEST(CImageTile32, OpaqueBoundsCountOnlyAlpha)
{
    CImageTile32 t;
    t.Resize(1000, 700);
    EXPECT_TRUE(t.GetOpaqueBounds().IsNull());
    t.SetPixel(300, 300, 0x00ffffffu); // colour without alpha
    EXPECT_TRUE(t.GetOpaqueBounds().IsNull());
    t.SetPixel(200, 310, 0x01000000u);
    t.SetPixel(901, 650, 0xff000000u);
    ExpectRect(t.GetOpaqueBounds(), 200, 310, 702, 341);
}

TEST(CImageTile1, OpaqueBoundsOfTheSetBits)
{
    CImageTile1 t;
    t.Resize(203, 140);
    EXPECT_TRUE(t.GetOpaqueBounds().IsNull());
    t.GetTile(0, 0);
    EXPECT_TRUE(t.GetOpaqueBounds().IsNull()); // zeros allocated
    t.SetPixel(9, 7, 1);
    ExpectRect(t.GetOpaqueBounds(), 9, 7, 1, 1);
    t.SetPixel(202, 139, 1);
    ExpectRect(t.GetOpaqueBounds(), 9, 7, 194, 133);
    // Bits past the width in the last byte of a row are not pixels.
    CImageTile1 edge;
    edge.Resize(131, 10);
    edge.GetTile(1, 0)->SetByte(0, 3, 0xff);
    // The byte sets pixels 128 to 135, but a width of 131 leaves only 128, 129 and 130, so the
    // bounds are 3 wide.
    ExpectRect(edge.GetOpaqueBounds(), 128, 3, 3, 1);
}

TEST(CImageTile32, CopyFromImageMakesTilesOnlyWhereThereArePixels)
{
    CImage32 image(300, 200);
    // Clears all pixels at 4 bytes each, so that only the two set below can cause tiles.
    std::memset(image.Data(), 0, 300 * 200 * 4);
    image.SetPixel(5, 5, 0x01000000u);
    image.SetPixel(299, 199, 0xff123456u);
    CImageTile32 t;
    t.Resize(10, 10);
    t.SetPixel(1, 1, 7);
    // The copy takes over the image's size and returns 200, equal to its height. The old pixel at
    // (1, 1) shares tile (0, 0) with a new one, so the tile count could not reveal a leftover; the
    // pixel comparison does.
    EXPECT_EQ(t.CopyFromImage(image), 200);
    EXPECT_EQ(t.Width(), 300);
    EXPECT_EQ(t.Height(), 200);
    EXPECT_EQ(t.CountTiles(), 2);
    EXPECT_NE(t.FindTile(0, 0), nullptr);
    EXPECT_NE(t.FindTile(2, 1), nullptr);
    EXPECT_TRUE(test::SamePixels(t, image));
}

} // namespace
} // namespace kiln
