#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "image/CBltTable.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "support/ImageCompare.h"
#include "util/NRECT.h"

// Blits and fills over tiled images: the tile-to-tile members of
// CImageTile and the tile-to-image members of CImage32 and CImage1 share
// one row loop.

namespace kiln {
namespace {

constexpr uint32_t kBase = 0xff102030u;
constexpr uint32_t kInk = 0xff0000ffu;

void ExpectDirty(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const NRECT& r = *GetBltDirtyRect();
    EXPECT_EQ(r, NRECT(x, y, w, h)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

CImage32 Solid(int32_t w, int32_t h, uint32_t v)
{
    CImage32 image(w, h);
    for (int32_t i = 0; i < w * h; ++i)
        image.Data()[i] = v;
    return image;
}

// A 300 x 300 layer with ink only on rows 0 .. 127 (tile row 0).
class TileToImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        layer.Resize(300, 300);
        for (int32_t x = 0; x < 300; ++x)
            layer.SetPixel(x, 20, kInk);
    }
    CImageTile32 layer;
    CImage32 view = Solid(300, 300, kBase);
};

TEST_F(TileToImage, NormalSkipsEmptyRowsWhereCopyWritesZeros)
{
    TBltInfo32 normal;
    normal.op = BltOp::Normal;
    ASSERT_TRUE(view.BltTile32(&normal, 0, 0, layer, 0, 20, 300, 200));
    EXPECT_EQ(view.GetPixel(7, 0), kInk);
    EXPECT_EQ(view.GetPixel(7, 150), kBase); // source row 170 has no tile
    ExpectDirty(0, 0, 302, 108); // rows 20 .. 127 of the source only

    TBltInfo32 copy; // op 0 reads the empty rows as zeros
    ASSERT_TRUE(view.BltTile32(&copy, 0, 0, layer, 0, 20, 300, 200));
    EXPECT_EQ(view.GetPixel(7, 150), 0u);
    ExpectDirty(0, 0, 302, 200);
}

TEST_F(TileToImage, DirtyRectangleCoversTwoColumnsMore)
{
    ASSERT_TRUE(view.BltTile32(nullptr, 5, 7, layer, 0, 19, 10, 3));
    ExpectDirty(5, 7, 12, 3);
    EXPECT_EQ(view.GetPixel(5, 8), kInk);
    EXPECT_EQ(view.GetPixel(15, 8), kBase);
}

TEST_F(TileToImage, BlitOutsideReturnsFalseAndLeavesDirtyEmpty)
{
    ASSERT_TRUE(view.BltTile32All(nullptr, 0, 0, layer));
    EXPECT_FALSE(GetBltDirtyRect()->IsNull());
    EXPECT_FALSE(view.BltTile32(nullptr, 300, 0, layer, 0, 0, 10, 10));
    EXPECT_TRUE(GetBltDirtyRect()->IsNull());
    EXPECT_FALSE(view.BltTile32(nullptr, 0, 0, layer, 0, 0, 0, 10));
}

TEST_F(TileToImage, CoverageSourcesPaintTheirColour)
{
    TBltInfo32 info;
    info.op = BltOp::Normal;
    info.paintColor = 0xffff0000u;
    CImageTile8 cover;
    cover.Resize(300, 300);
    cover.SetPixel(3, 4, 255);
    ASSERT_TRUE(view.BltTile8All(&info, 0, 0, cover));
    EXPECT_EQ(view.GetPixel(3, 4), 0xffff0000u);
    EXPECT_EQ(view.GetPixel(4, 4), kBase);

    CImageTile1 bits;
    bits.Resize(300, 300);
    bits.SetPixel(9, 9, 1);
    info.paintColor = 0xff00ff00u;
    ASSERT_TRUE(view.BltTile1All(&info, 0, 0, bits));
    EXPECT_EQ(view.GetPixel(9, 9), 0xff00ff00u);
    ExpectDirty(0, 0, 302, 128);
}

TEST(CopyTile1, ReproducesEveryBitIncludingAbsentTiles)
{
    CImageTile1 bits;
    bits.Resize(300, 140);
    for (int32_t i = 0; i < 140; i += 3)
        bits.SetPixel((i * 7) % 300, i, 1);
    CImage1 plain;
    plain.Resize(300, 140);
    plain.Fill(1);
    ASSERT_TRUE(plain.CopyTile1(0, 0, bits));
    EXPECT_TRUE(test::SamePixels(plain, bits));
}

TEST(CImage1BltTile1, CombinesBitsAtAnyOffset)
{
    CImageTile1 bits;
    bits.Resize(300, 10);
    bits.SetPixel(3, 2, 1);
    bits.SetPixel(130, 2, 1);
    CImage1 plain;
    plain.Resize(50, 10);
    plain.Fill(0);
    plain.SetPixel(8, 5, 1);
    TBltInfo1 info;
    info.op = BltOp::Xor;
    ASSERT_TRUE(plain.BltTile1(&info, 5, 3, bits, 0, 0, 140, 5));
    EXPECT_EQ(plain.GetPixel(8, 5), 0); // 1 xor the source bit at (3, 2)
    EXPECT_EQ(plain.GetPixel(7, 5), 0);
    ExpectDirty(5, 3, 47, 5);
    EXPECT_FALSE(plain.BltTile1(&info, 50, 0, bits, 0, 0, 10, 10));
    EXPECT_TRUE(GetBltDirtyRect()->IsNull());
}

TEST(TileToTile, CopyFromEmptyRowsStoresZerosOnlyIntoExistingTiles)
{
    CImageTile32 src, dst;
    src.Resize(300, 300);
    dst.Resize(300, 300);
    dst.SetPixel(10, 10, kInk);
    ASSERT_TRUE(dst.Blt(TBltInfo32(), 0, 0, src, 0, 0, 300, 300));
    EXPECT_EQ(dst.GetPixel(10, 10), 0u);
    EXPECT_EQ(dst.CountTiles(), 1);
}

TEST(TileToTile, NormalCombinesThroughBothRowBuffers)
{
    CImageTile32 src, dst;
    src.Resize(300, 300);
    dst.Resize(300, 300);
    src.SetPixel(130, 5, kInk);
    TBltInfo32 info;
    info.op = BltOp::Or;
    ASSERT_TRUE(dst.Blt(info, 100, 100, src, 128, 0, 10, 10));
    EXPECT_EQ(dst.GetPixel(102, 105), kInk);
    EXPECT_EQ(dst.CountTiles(), 1);
}

TEST(TileToTile, TrackingFormsRecordTheRowsWritten)
{
    CImageTile8 src, dst;
    src.Resize(300, 300);
    dst.Resize(300, 300);
    for (int32_t y = 0; y < 300; ++y)
        src.SetPixel(1, y, 50);
    TBltInfo8 info;
    info.op = BltOp::Or;
    ASSERT_TRUE(dst.BltTrack(info, 5, 7, src, 0, 0, 10, 3));
    ExpectDirty(5, 7, 12, 3);
    EXPECT_EQ(dst.GetPixel(6, 8), 50);
    ASSERT_TRUE(dst.BltTrackAll(info, 0, 0, src));
    ExpectDirty(0, 0, 302, 300);

    CImageTile32 colour;
    colour.Resize(300, 300);
    TBltInfo32 paint;
    paint.op = BltOp::Normal;
    paint.paintColor = kInk;
    EXPECT_FALSE(colour.BltTile8(paint, 400, 0, src, 0, 0, 10, 10));
    EXPECT_TRUE(GetBltDirtyRect()->IsNull());
    ASSERT_TRUE(colour.BltTile8All(paint, 0, 0, src));
    EXPECT_NE(colour.GetPixel(1, 299), 0u);
}

// A blit from an image onto itself must read the rows as they were before
// the blit, as a blit from a separate copy does.
TEST(TileToTile, SelfBlitMatchesBlitFromACopy)
{
    CImageTile8 image, copy;
    image.Resize(400, 300);
    for (int32_t y = 0; y < 300; y += 2) {
        for (int32_t x = 0; x < 400; x += 3)
            image.SetPixel(x, y, static_cast<uint8_t>(x + y));
    }
    copy.Assign(image);
    CImageTile8 expected;
    expected.Assign(image);
    TBltInfo8 info;
    info.op = BltOp::Xor;
    ASSERT_TRUE(expected.Blt(info, 1, 2, copy, 60, 70, 300, 200));
    ASSERT_TRUE(image.Blt(info, 1, 2, image, 60, 70, 300, 200));
    ASSERT_TRUE(test::SamePixels(image, expected));

    CImageTile1 bits;
    bits.Resize(200, 200);
    bits.SetPixel(0, 0, 1);
    bits.SetPixel(1, 0, 1);
    ASSERT_TRUE(bits.Blt(TBltInfo1(), 1, 0, bits, 0, 0, 2, 1));
    EXPECT_EQ(bits.GetPixel(2, 0), 1);
}

TEST(FillRect, FillsOnlyTheInsidePart)
{
    CImageTile8 t;
    t.Resize(300, 200);
    TFillInfo8 fill;
    fill.value = 9;
    ASSERT_TRUE(t.FillRect(fill, 250, 190, 100, 100));
    EXPECT_EQ(t.GetPixel(250, 190), 9);
    EXPECT_EQ(t.GetPixel(299, 199), 9);
    EXPECT_EQ(t.GetPixel(249, 190), 0);
    EXPECT_EQ(t.CountTiles(), 2); // tile columns 1 and 2 of the last tile row
    EXPECT_FALSE(t.FillRect(fill, 300, 0, 10, 10));

    // Zeros into an empty area allocate nothing.
    CImageTile32 c;
    c.Resize(300, 200);
    ASSERT_TRUE(c.FillRect(TFillInfo32(), 0, 0, 300, 200));
    EXPECT_EQ(c.CountTiles(), 0);
}

// Pixels x .. x + n - 1 of row y as '0' and '1'.
std::string Bits(const CImageTile1& image, int32_t x, int32_t y, int32_t n)
{
    std::string s;
    for (int32_t i = 0; i < n; ++i)
        s += image.GetPixel(x + i, y) ? '1' : '0';
    return s;
}

TEST(TileToTile, TrackingAtEveryDepthAndTheBitForms)
{
    CImageTile32 src32, dst32;
    src32.Resize(200, 200);
    dst32.Resize(200, 200);
    src32.SetPixel(3, 4, 0xFF112233);
    TBltInfo32 info32;
    info32.op = BltOp::NormalAlpha;
    ASSERT_TRUE(dst32.BltTrack(info32, 10, 10, src32, 0, 0, 8, 8));
    ExpectDirty(10, 10, 10, 8);
    EXPECT_EQ(dst32.GetPixel(13, 14), 0xFF112233u);
    EXPECT_FALSE(dst32.BltTrack(info32, 300, 0, src32, 0, 0, 8, 8));

    // Bits: a filled rectangle, cut where an 8-bit mask is below 128, then
    // or-ed into another bit image.
    CImageTile1 bits, out;
    bits.Resize(200, 200);
    out.Resize(200, 200);
    TFillInfo1 fill;
    fill.value = 1;
    ASSERT_TRUE(bits.FillRectOp(fill, -5, -5, 20, 20));
    EXPECT_FALSE(bits.FillRectOp(fill, 250, 0, 5, 5));
    EXPECT_EQ(bits.GetPixel(14, 14), 1u);
    EXPECT_EQ(bits.GetPixel(15, 14), 0u);
    CImageTile8 mask;
    mask.Resize(200, 200);
    for (int32_t x = 0; x < 8; ++x)
        mask.SetPixel(x, 2, x < 4 ? 127 : 128);
    TBltInfo1 cut;
    cut.op = BltOp::SubtractInverse;
    ASSERT_TRUE(bits.BltMask8Rect(cut, 0, 0, mask, 0, 0, 15, 15));
    ExpectDirty(0, 0, 17, 15);
    EXPECT_EQ(Bits(bits, 0, 2, 10), "0000111100");
    TBltInfo1 orInfo;
    orInfo.op = BltOp::Or;
    ASSERT_TRUE(out.BltTrackAll(orInfo, 0, 0, bits));
    EXPECT_EQ(Bits(out, 0, 2, 10), "0000111100");
}

// A 300 x 290 image of random pixels, a third of its tiles left absent
// and a quarter of its pixels zero, so spans meet absent tiles and holes.
template <class Image> void Noise(Image& image, uint32_t seed)
{
    image.Resize(300, 290);
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < 290; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const uint32_t v = rng();
            if constexpr (requires { image.TilesAcross(); }) {
                if ((x / 128 + y / 128 + seed) % 3 == 0)
                    continue;
            }
            if (v % 4 != 0)
                image.SetPixel(x, y, static_cast<decltype(image.GetPixel(0, 0))>(v % 8 == 1 ? v | 0xff000000u : v));
        }
}

template <class Image> void CopyInto(Image& to, const Image& from)
{
    if constexpr (requires { to.Assign(from); })
        to.Assign(from);
    else
        to = from;
}

// A blit of a block of the source at (sx, sy), w x h, to (dx, dy).
template <class Dest> struct TBlockBlit {
    const char* name;
    std::function<void(Dest&, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h)> run;
};

// Blitting the block at (sx, sy) to (dx, dy) must give, inside the block's
// place, the pixels the whole source blitted at the same shift gives, and
// leave every pixel outside it alone: the row loop reads only the block's
// span of each source row, and the tile-to-tile loop reads and writes back
// only that span of the destination's rows.
template <class Dest> void ExpectBlocksMatchTheWholeBlit(const Dest& start, const std::vector<TBlockBlit<Dest>>& blits)
{
    struct Block {
        int32_t sx, sy, w, h, dx, dy;
    };
    // Inside one tile at non-zero offsets; across a tile edge at both ends;
    // ending on a tile edge; a single pixel; starting on a tile edge and
    // landing across one. Destination x differs from source x in the low
    // three bits, so bits move within their bytes.
    const Block blocks[] = { { 131, 5, 17, 9, 7, 140 }, { 120, 126, 20, 6, 250, 3 }, { 100, 3, 28, 4, 133, 129 },
        { 259, 200, 1, 1, 3, 5 }, { 128, 131, 45, 3, 101, 11 } };
    for (const TBlockBlit<Dest>& blit : blits)
        for (const Block& b : blocks) {
            SCOPED_TRACE(testing::Message() << blit.name << ", block " << b.sx << ", " << b.sy << " " << b.w << " x "
                                            << b.h << " to " << b.dx << ", " << b.dy);
            Dest got, whole;
            CopyInto(got, start);
            CopyInto(whole, start);
            blit.run(got, b.dx, b.dy, b.sx, b.sy, b.w, b.h);
            blit.run(whole, b.dx - b.sx, b.dy - b.sy, 0, 0, 300, 290);
            Dest want;
            CopyInto(want, start);
            for (int32_t y = b.dy; y < b.dy + b.h; ++y)
                for (int32_t x = b.dx; x < b.dx + b.w; ++x)
                    want.SetPixel(x, y, whole.GetPixel(x, y));
            ASSERT_TRUE(test::SamePixels(got, want));
        }
}

TEST(TiledRowLoop, BlocksAtOffsetsGiveTheWholeBlitsPixels)
{
    CImageTile32 source32;
    CImageTile8 source8;
    CImageTile1 source1;
    Noise(source32, 31);
    Noise(source8, 32);
    Noise(source1, 33);
    TBltInfo32 info32;
    info32.op = BltOp::Normal;
    info32.opacity = 140;
    info32.paintColor = 0xc0ff8000u;
    info32.destHasAlpha = 1;
    TBltInfo1 xor1;
    xor1.op = BltOp::Xor;
    TBltInfo1 or1;
    or1.op = BltOp::Or;
    using I32 = CImage32;
    using T32 = CImageTile32;
    using I1 = CImage1;
    using T1 = CImageTile1;
    I32 plain32(300, 290);
    Noise(plain32, 34);
    ExpectBlocksMatchTheWholeBlit<I32>(plain32,
        { { "32 onto a plain image",
              [&](I32& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                  d.BltTile32(&info32, dx, dy, source32, sx, sy, w, h);
              } },
            { "8 onto a plain image",
                [&](I32& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                    d.BltTile8(&info32, dx, dy, source8, sx, sy, w, h);
                } },
            { "1 onto a plain image",
                [&](I32& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                    d.BltTile1(&info32, dx, dy, source1, sx, sy, w, h);
                } } });
    T32 tiled32;
    Noise(tiled32, 35);
    ExpectBlocksMatchTheWholeBlit<T32>(tiled32,
        { { "32 onto tiles",
              [&](T32& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                  d.Blt(info32, dx, dy, source32, sx, sy, w, h);
              } },
            { "8 onto tiles",
                [&](T32& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                    d.BltTile8(info32, dx, dy, source8, sx, sy, w, h);
                } },
            { "1 onto tiles", [&](T32& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                 d.BltTile1(info32, dx, dy, source1, sx, sy, w, h);
             } } });
    I1 plain1;
    Noise(plain1, 36);
    ExpectBlocksMatchTheWholeBlit<I1>(plain1,
        { { "bits onto a plain bit image",
            [&](I1& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                d.BltTile1(&xor1, dx, dy, source1, sx, sy, w, h);
            } } });
    T1 tiled1;
    Noise(tiled1, 37);
    ExpectBlocksMatchTheWholeBlit<T1>(tiled1,
        { { "bits onto bit tiles",
              [&](T1& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                  d.Blt(xor1, dx, dy, source1, sx, sy, w, h);
              } },
            { "8 onto bit tiles", [&](T1& d, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
                 d.BltMask8Rect(or1, dx, dy, source8, sx, sy, w, h);
             } } });
}
} // namespace
} // namespace kiln
