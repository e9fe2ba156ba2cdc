/*
 * Places small source blocks of known pixels onto empty or prepared destinations and compares the
 * result with values worked out by hand. The first group fills plain 32-bit images and also calls
 * the edge list, the samplers and the pixel writers directly. The second group sends the same kind
 * of quads into tiled layers of 32, 8 and 1 bit, where samples are painted over what is already
 * there. A block is placed either by four explicit corners from Quad or by a centre, an angle and
 * two scales. Each test builds its own images, so the tests share no state and can run in any
 * order.
 */
#include "image/QuadFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/PixelKernels.h"
#include "image/TFillInfo32.h"

// The transform preview's quad fill: the scan rule, the exact 1:1 mapping,
// clipping at the destination's edges, the samplers and the pixel writers.

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xffff0000u;

// A w x h 32-bit source whose pixel (i, j) is opaque with i and j in it.
void Pattern(CImageTile32& source, int32_t w, int32_t h)
{
    // The column is shifted by 8 bits, so two pixels are certain to differ only while j stays
    // below 256: (0, 256) would get the value of (1, 0). The opaque alpha keeps even pixel (0, 0)
    // different from a cleared destination.
    source.Resize(w, h);
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i)
            source.SetPixel(i, j, 0xff000000u | static_cast<uint32_t>(i) << 8 | static_cast<uint32_t>(j));
}

// Starts from all zeros because CountPainted takes any non-zero pixel as painted.
CImage32 Cleared(int32_t w, int32_t h)
{
    CImage32 image(w, h);
    image.Fill(0);
    return image;
}

// Counts pixels whose whole 32-bit value is non-zero, not just their alpha. A transparent pixel
// that still carries a colour, such as 0x000000ff, would count too, so this suits opaque sources
// on a cleared image.
int32_t CountPainted(const CImage32& image)
{
    int32_t n = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            n += image.GetPixel(x, y) != 0;
    return n;
}

// Lists the corners around the outline: (x0, y0), (x1, y0), (x1, y1), (x0, y1). The order matters,
// since edges join neighbours in the list: edge 0 is the top, 1 the right side, 2 the bottom and 3
// the left side.
TQuadVertexList Quad(double x0, double y0, double x1, double y1, double u0, double v0, double u1, double v1)
{
    TQuadVertexList q;
    AddQuadVertex(q, x0, y0, u0, v0);
    AddQuadVertex(q, x1, y0, u1, v0);
    AddQuadVertex(q, x1, y1, u1, v1);
    AddQuadVertex(q, x0, y1, u0, v1);
    return q;
}

TEST(QuadFill, ListsHoldFourAndEdgesCrossTheNudgedLine)
{
    TQuadVertexList q = Quad(0, 0, 10, 10, 0, 0, 10, 10);
    // A fifth vertex is refused and leaves the list as it was.
    EXPECT_FALSE(AddQuadVertex(q, 1, 1, 1, 1));
    EXPECT_EQ(q.count, 4);
    TQuadEdgeList e;
    BuildQuadEdges(q, e);
    int32_t a = 0, b = 0;
    // The last edge closes the outline by running from vertex 3 back to vertex 0.
    GetQuadEdge(e, 3, a, b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(AddQuadEdge(e, 0, 1));
    double x = 0, u = 0, v = 0;
    EXPECT_FALSE(IntersectQuadEdge(e, q, 0, 0, x, u, v)) << "horizontal edge";
    EXPECT_FALSE(IntersectQuadEdge(e, q, 1, 10, x, u, v)) << "below the edge once nudged";
    ASSERT_TRUE(IntersectQuadEdge(e, q, 1, 4.5, x, u, v));
    EXPECT_EQ(x, 10);
    // Texture and position run 1:1 along this edge, so v equals the nudged line, not 4.5 itself.
    EXPECT_DOUBLE_EQ(v, 4.5 + 0.00123456789);
}

TEST(QuadFill, SpanEndIsExclusive)
{
    CImageTile32 source;
    source.Resize(16, 16);
    source.Fill(kRed);
    CImage32 image = Cleared(40, 20);
    // The ends 10.3 and 20.7 are cut to 10 and 20; the first is painted and the second is not,
    // which gives columns 10 to 19. The source is one colour throughout, so the stretch from 16 to
    // 10.4 pixels cannot affect the comparison.
    ASSERT_TRUE(image.FillQuadFromTile32(source, Quad(10.3, 0, 20.7, 20, 0, 0, 16, 16), TQuadDrawInfo()));
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(image.GetPixel(x, 5), x >= 10 && x <= 19 ? kRed : 0u) << x;
}

TEST(QuadFill, UnturnedEvenSourceMapsPixelForPixel)
{
    CImageTile32 source;
    Pattern(source, 8, 6);
    CImage32 image = Cleared(40, 30);
    // Half the size is taken off the centre: 20 - 4 = 16 and 15 - 3 = 12 give the top left corner
    // the loop below starts from.
    ASSERT_TRUE(DrawTransformedImage32(image, 20, 15, 0.0, 1.0, 1.0, source, TQuadDrawInfo()));
    for (int32_t j = 0; j < 6; ++j)
        for (int32_t i = 0; i < 8; ++i)
            ASSERT_EQ(image.GetPixel(16 + i, 12 + j), source.GetPixel(i, j)) << i << ", " << j;
    // 8 x 6 pixels and no more, which rules out an extra row or column around the block.
    EXPECT_EQ(CountPainted(image), 48);
}

TEST(QuadFill, DegenerateAndOutsideQuadsDrawNothing)
{
    CImageTile32 source;
    Pattern(source, 8, 6);
    struct Case {
        const char* what;
        double scaleX, scaleY;
        int32_t cy;
    };
    const Case cases[] = {
        { "scale x 0", 0.0, 1.0, 15 },
        { "scale y 0", 1.0, 0.0, 15 },
        { "above", 1.0, 1.0, -40 },
        { "below", 1.0, 1.0, 90 },
    };
    for (const Case& c : cases) {
        CImage32 image = Cleared(40, 30);
        // Having nothing to paint still counts as success; the call reports failure only for input
        // it cannot use, like the list of two vertices further down. The angle of 0.3 makes a box
        // with a zero scale collapse to a slanted line rather than one along an axis.
        EXPECT_TRUE(DrawTransformedImage32(image, 20, c.cy, 0.3, c.scaleX, c.scaleY, source, TQuadDrawInfo()))
            << c.what;
        EXPECT_EQ(CountPainted(image), 0) << c.what;
    }
    TQuadVertexList two;
    AddQuadVertex(two, 0, 0, 0, 0);
    AddQuadVertex(two, 5, 5, 5, 5);
    CImage32 image = Cleared(10, 10);
    EXPECT_FALSE(image.FillQuadFromTile32(source, two, TQuadDrawInfo()));
}

TEST(QuadFill, LeftOverhangAdvancesTheTexturePoint)
{
    CImageTile32 source;
    Pattern(source, 8, 6);
    CImage32 image = Cleared(10, 10);
    // Columns -3 to -1 are off the image, so column 0 has to start at u = 3. Starting at u = 0
    // instead would shift the whole row by three pixels.
    image.FillQuadFromTile32(source, Quad(-3, 0, 5, 6, 0, 0, 8, 6), TQuadDrawInfo());
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(image.GetPixel(x, 2), source.GetPixel(x + 3, 2)) << x;
    EXPECT_EQ(image.GetPixel(5, 2), 0u);
}

TEST(QuadFill, NearlyFlatQuadKeepsItsStepsInRange)
{
    CImageTile32 source;
    Pattern(source, 8, 6);
    CImage32 image = Cleared(20, 20);
    // The span is a billionth of a pixel wide: du and dv are far beyond the
    // 16.16 range and are pinned rather than overflowing.
    TQuadVertexList q;
    AddQuadVertex(q, 5, 0, 0, 0);
    // Here du would be 1e6 / 1e-9 = 1e15 per pixel, which times 65536 is about 6.6e19 and past
    // even a 64-bit integer. Both span ends are cut to column 5, so the span is empty and nothing
    // is painted.
    AddQuadVertex(q, 5 + 1e-9, 0, 1e6, 0);
    AddQuadVertex(q, 5 + 1e-9, 10, 1e6, 1e6);
    AddQuadVertex(q, 5, 10, 0, 1e6);
    EXPECT_TRUE(image.FillQuadFromTile32(source, q, TQuadDrawInfo()));
    EXPECT_EQ(CountPainted(image), 0);
}

TEST(QuadFill, SamplersReadTilesAndAbsentTilesAsZero)
{
    CImageTile8 grey;
    grey.Resize(300, 10);
    grey.SetPixel(2, 2, 255);
    // The fraction is dropped, so the last point before column 3 still reads column 2.
    EXPECT_EQ(grey.SampleNearestFixed(2 << 16 | 0xffff, 2 << 16), 255);
    EXPECT_EQ(grey.SampleNearestFixed(200 << 16, 2 << 16), 0) << "absent tile";
    // -1 is the point just left of column 0. It has to round down to column -1; rounding towards
    // zero would read column 0.
    EXPECT_EQ(grey.SampleNearestFixed(-1, 2 << 16), 0) << "left of the image";
    // Halfway between four pixels: weights 63, 63, 64, 65.
    grey.SetPixel(3, 2, 255);
    // The two set pixels are the upper pair, with weights 63 and 63, and the lower pair is 0. The
    // result is 126 rather than 127 because the four weights add up to 255, not 256.
    EXPECT_EQ(grey.SampleBilinearFixed(2 << 16 | 0x8000, 2 << 16 | 0x8000), (63 + 63) * 255 / 255);

    CImageTile32 colour;
    colour.Resize(4, 4);
    colour.SetPixel(1, 1, kRed);
    // Transparent neighbours lower only the alpha.
    const uint32_t s = colour.SampleBilinearFixed(1 << 16 | 0x8000, 1 << 16 | 0x8000);
    EXPECT_EQ(s & 0x00ffffffu, 0x00ff0000u);
    // One opaque pixel of weight 63 among three clear ones gives alpha 63, while its red stays at
    // 255 as checked above.
    EXPECT_EQ(s >> 24, 63u);
    // The last pixel is clear, and its right and lower neighbours lie outside the 4 x 4 image.
    EXPECT_EQ(colour.SampleBilinearFixed(3 << 16, 3 << 16), 0u);

    CImageTile1 bits;
    bits.Resize(20, 4);
    bits.SetPixel(17, 1, 1);
    uint8_t row[20];
    // Steps one column per sample along row 1. Each bit comes out as a byte of 0 or 1, not 0 or
    // 255.
    bits.SampleSpanFixed(row, 20, 0, 1 << 16, 1 << 16, 0);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(row[i], i == 17 ? 1 : 0) << i;
}

// The span sampler cuts spans into runs inside one tile; every sample must
// still be the one the single-point sampler finds.
TEST(QuadFill, SpanSamplesMatchPointSamplesAcrossTilesAndEdges)
{
    CImageTile32 colour;
    Pattern(colour, 300, 270);
    colour.FreeTile(1, 1); // an absent tile inside
    CImageTile1 bits;
    bits.Resize(300, 270);
    for (int32_t i = 0; i < 270; i += 3)
        bits.SetPixel(i, i, 1);
    struct Case {
        double u, v, du, dv;
    };
    // In order: entering on the left and leaving on the right, going backwards through the image
    // from its last corner, entering from below and crossing the freed tile, standing still on the
    // last pixel of a tile, running steeply off the bottom, and coming in from the right three
    // columns at a time.
    const Case cases[] = {
        { -20.5, 10.25, 1.0, 0.0 },
        { 299.5, 269.5, -1.37, -0.91 },
        { 5.0, 300.0, 0.866, -0.5 },
        { 127.9, 127.9, 0.0, 0.0 },
        { 10.0, 0.0, 0.3, 1.7 },
        { 310.0, 5.0, -3.0, 0.01 },
    };
    constexpr int32_t n = 400;
    for (const Case& c : cases) {
        // Both samplers get the same converted integers, so the rounding of steps such as -1.37
        // cannot make them differ.
        const auto u = static_cast<int64_t>(c.u * 65536), v = static_cast<int64_t>(c.v * 65536);
        const auto du = static_cast<int64_t>(c.du * 65536), dv = static_cast<int64_t>(c.dv * 65536);
        // Left uninitialised, so the sampler has to write all n entries, including zeros for the
        // samples outside the image.
        uint32_t spans[n];
        uint8_t spanBits[n];
        colour.SampleSpanFixed(spans, n, u, v, du, dv);
        bits.SampleSpanFixed(spanBits, n, u, v, du, dv);
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_EQ(spans[i], colour.SampleNearestFixed(u + i * du, v + i * dv)) << c.u << ", " << c.v << " #" << i;
            ASSERT_EQ(spanBits[i], bits.SampleNearestFixed(u + i * du, v + i * dv)) << c.u << ", " << c.v << " #" << i;
        }
    }
}

TEST(QuadFill, WritersPaintTheirDepth)
{
    TQuadDrawInfo info;
    info.colour = 0xff123456u;
    CImage32 image = Cleared(4, 1);
    PutQuadPixel8(image, 0, 0, 255, info);
    PutQuadPixel1(image, 1, 0, 1, info);
    PutQuadPixel1(image, 2, 0, 0, info);
    // The 32-bit writer stores the sample and takes nothing from info.colour.
    PutQuadPixel32(image, 3, 0, kRed, info);
    EXPECT_EQ(image.GetPixel(0, 0), 0xff123456u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xff123456u);
    // Only the alpha is checked, because a clear bit still writes the draw colour with alpha 0.
    EXPECT_EQ(image.GetPixel(2, 0) >> 24, 0u);
    EXPECT_EQ(image.GetPixel(3, 0), kRed);

    CImageTile8 grey;
    grey.Resize(4, 1);
    grey.SetPixel(0, 0, 200);
    grey.SetPixel(1, 0, 200);
    // The 8-bit tile writer replaces the old value, even with 0. The 1-bit one below only sets: a
    // clear sample leaves a set bit alone.
    PutQuadTilePixel8(grey, 0, 0, 0, info);
    PutQuadTilePixel8(grey, 1, 0, 77, info);
    EXPECT_EQ(grey.GetPixel(0, 0), 0);
    EXPECT_EQ(grey.GetPixel(1, 0), 77);

    CImageTile1 bits;
    bits.Resize(4, 1);
    bits.SetPixel(0, 0, 1);
    PutQuadTilePixel1(bits, 0, 0, 0, info);
    PutQuadTilePixel1(bits, 1, 0, 1, info);
    EXPECT_EQ(bits.GetPixel(0, 0), 1);
    EXPECT_EQ(bits.GetPixel(1, 0), 1);

    CImageTile32 colour;
    colour.Resize(2, 1);
    PutQuadTilePixel32(colour, 0, 0, kRed, info);
    EXPECT_EQ(colour.GetPixel(0, 0), kRed);
}

TEST(QuadFill, EightAndOneBitSourcesPaintTheDrawColour)
{
    CImageTile8 grey;
    grey.Resize(4, 4);
    grey.SetPixel(1, 1, 128);
    CImageTile1 bits;
    bits.Resize(4, 4);
    bits.SetPixel(2, 2, 1);
    TQuadDrawInfo info;
    info.colour = 0xff0000ffu;
    CImage32 a = Cleared(10, 10), b = Cleared(10, 10);
    ASSERT_TRUE(DrawTransformedImage8(a, 5, 5, 0.0, 1.0, 1.0, grey, info));
    ASSERT_TRUE(DrawTransformedRect1(b, 5, 5, 0.0, 1.0, 1.0, bits, 0, 0, 4, 4, info));
    // The 4 x 4 block centred on (5, 5) starts at (3, 3), so source (1, 1) lands on (4, 4). Its
    // value 128 becomes the alpha 0x80 of the opaque draw colour.
    EXPECT_EQ(a.GetPixel(4, 4), 0x800000ffu);
    EXPECT_EQ(b.GetPixel(5, 5), 0xff0000ffu);
    EXPECT_EQ(b.GetPixel(4, 4), 0x000000ffu) << "clear bits paint a transparent colour";
    // Half a turn maps source (1, 1) of the 4 x 4 block to (3 + 4 - 1 - 1, ...).
    CImage32 c = Cleared(10, 10);
    DrawTransformedImage8(c, 5, 5, std::numbers::pi, 1.0, 1.0, grey, info);
    EXPECT_EQ(c.GetPixel(5, 5), 0x800000ffu);
}

} // namespace
} // namespace kiln

// The commit of the free transform: the same walk into tiled images.
namespace kiln {
namespace {

// A w x h 8-bit source holding 10 + 20 i + j at (i, j).
void GreyPattern(CImageTile8& source, int32_t w, int32_t h)
{
    // The 10 keeps every value apart from an empty layer's 0. Values have to fit in 8 bits; the 4
    // x 2 block used below reaches 10 + 60 + 1 = 71.
    source.Resize(w, h);
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i)
            source.SetPixel(i, j, static_cast<uint8_t>(10 + 20 * i + j));
}

TEST(TiledQuadMap, EvenBlockAtScaleOneLandsOnWholePixelsWithEitherSampler)
{
    // A 4 x 2 block centred on (7, 5) covers 5..8 x 4..5 of the layer, and
    // every sample falls on a source pixel's centre, where the bilinear
    // weights are 255, 0, 0, 0: both samplers give the source exactly.
    CImageTile32 colour;
    Pattern(colour, 4, 2);
    CImageTile8 grey;
    GreyPattern(grey, 4, 2);
    for (uint8_t smooth : { 0, 1 }) {
        CImageTile32 layer32;
        layer32.Resize(20, 12);
        CImageTile8 layer8;
        layer8.Resize(20, 12);
        TTransformOption option;
        option.smooth = smooth;
        ASSERT_TRUE(TransformQuadFrom(layer32, 7, 5, 0.0, 1.0, 1.0, colour, option));
        ASSERT_TRUE(TransformQuadFrom(layer8, 7, 5, 0.0, 1.0, 1.0, grey, option));
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 20; ++x) {
                const bool inside = x >= 5 && x < 9 && y >= 4 && y < 6;
                const uint32_t c = inside ? colour.GetPixel(x - 5, y - 4) : 0u;
                const uint32_t g = inside ? grey.GetPixel(x - 5, y - 4) : 0u;
                EXPECT_EQ(layer32.GetPixel(x, y), c) << x << ", " << y << " smooth " << int { smooth };
                EXPECT_EQ(layer8.GetPixel(x, y), g) << x << ", " << y << " smooth " << int { smooth };
            }
    }
}

TEST(TiledQuadMap, OddBlockOnAWholePixelCentreMixesNeighboursEvenly)
{
    // Three columns around the whole-pixel centre 9 span x 7.5 .. 10.5:
    // pixels 7, 8 and 9 take source columns 0, 1 and 2 nearest, and with
    // the filter half a pixel earlier, the even mix of two neighbours.
    CImageTile8 grey;
    grey.Resize(3, 2);
    const uint8_t column[3] = { 40, 100, 220 };
    for (int32_t i = 0; i < 3; ++i) {
        grey.SetPixel(i, 0, column[i]);
        grey.SetPixel(i, 1, column[i]);
    }
    CImageTile8 nearest, smooth;
    nearest.Resize(16, 4);
    smooth.Resize(16, 4);
    TTransformOption option;
    ASSERT_TRUE(TransformQuadFrom(nearest, 9, 2, 0.0, 1.0, 1.0, grey, option));
    option.smooth = 1;
    ASSERT_TRUE(TransformQuadFrom(smooth, 9, 2, 0.0, 1.0, 1.0, grey, option));
    // fx = 128, fy = 0: weights 127 and 128 of 255.
    const auto mix = [](int a, int b) { return (127 * a + 128 * b) / 255; };
    const int expectNearest[5] = { 0, 40, 100, 220, 0 };
    // Pixel 7 mixes column 0 with the column left of the source, which reads as 0. The values are
    // 20, 70 and 160; pixel 10 stays empty because the span's end is exclusive.
    const int expectSmooth[5] = { 0, mix(0, 40), mix(40, 100), mix(100, 220), 0 };
    for (int32_t y : { 1, 2 })
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(nearest.GetPixel(6 + i, y), expectNearest[i]) << 6 + i << ", " << y;
            EXPECT_EQ(smooth.GetPixel(6 + i, y), expectSmooth[i]) << 6 + i << ", " << y;
        }

    // A 1-bit block with the filter asked for still takes whole bits, but
    // the walk's half pixel moves each one a pixel right of its unfiltered
    // place (pixel 8): the layer transform turns the filter off for 1 bit.
    CImageTile1 bits, layer1;
    bits.Resize(3, 2);
    bits.SetPixel(1, 0, 1);
    bits.SetPixel(1, 1, 1);
    layer1.Resize(16, 4);
    ASSERT_TRUE(TransformQuadFrom(layer1, 9, 2, 0.0, 1.0, 1.0, bits, option));
    // At pixel 9 the filtered walk stands at u = 1.5, which falls in the set column 1; unfiltered
    // it would be at column 2. The bounds are x, y, width and height.
    EXPECT_EQ(layer1.GetOpaqueBounds(), NRECT(9, 1, 1, 2));
}

TEST(TiledQuadMap, WritersOfEachDepth)
{
    // One source pixel over a destination that already holds something.
    struct Case {
        uint8_t sample;
        uint8_t old;
        uint8_t expected;
    };
    // The sample acts as coverage for full ink over the old value: 0 keeps 90, 255 replaces it,
    // and 100 gives (25500 + 13950) / 255 = 154.
    for (const Case c : { Case { 0, 90, 90 }, Case { 255, 90, 255 }, Case { 100, 90, (255 * 100 + 155 * 90) / 255 } }) {
        CImageTile8 source, layer;
        source.Resize(2, 2);
        source.Fill(c.sample);
        layer.Resize(300, 6);
        layer.SetPixel(201, 3, c.old);
        // A 2 x 2 block centred on (202, 3) covers columns 201 and 202 and rows 2 and 3, so the
        // prepared pixel lies under it. The even size keeps samples on whole source pixels.
        ASSERT_TRUE(TransformQuadFrom(layer, 202, 3, 0.0, 1.0, 1.0, source, TTransformOption()));
        EXPECT_EQ(layer.GetPixel(201, 3), c.expected) << int { c.sample } << " over " << int { c.old };
        // Ink at coverage 0 still allocates the tiles under the span.
        EXPECT_NE(layer.FindTile(1, 0), nullptr);
    }

    CImageTile32 colour, layer32;
    colour.Resize(2, 2);
    colour.SetPixel(1, 0, 0x80ff0000u);
    colour.SetPixel(1, 1, 0x80ff0000u);
    layer32.Resize(10, 4);
    layer32.SetPixel(4, 2, 0xff0000ffu);
    layer32.SetPixel(3, 2, 0xff00ff00u);
    TTransformOption option;
    // The block covers columns 3 and 4: its clear column falls on the green pixel and its
    // half-transparent red one on the blue pixel.
    ASSERT_TRUE(TransformQuadFrom(layer32, 4, 2, 0.0, 1.0, 1.0, colour, option));
    EXPECT_EQ(layer32.GetPixel(3, 2), 0xff00ff00u) << "a clear sample keeps the pixel";
    uint32_t over = 0xff0000ffu;
    // The expected blend comes from the single-pixel painter at full coverage, so the tiled path
    // has to agree with it bit for bit.
    PaintPixelOn(&over, 0x80ff0000u, 255);
    EXPECT_EQ(layer32.GetPixel(4, 2), over);

    CImageTile1 bits, layer1;
    bits.Resize(2, 2);
    bits.SetPixel(1, 0, 1);
    bits.SetPixel(1, 1, 1);
    layer1.Resize(10, 4);
    layer1.SetPixel(3, 2, 1);
    ASSERT_TRUE(TransformQuadFrom(layer1, 4, 2, 0.0, 1.0, 1.0, bits, option));
    EXPECT_EQ(layer1.GetPixel(3, 2), 1) << "a clear bit keeps the pixel";
    EXPECT_EQ(layer1.GetPixel(4, 2), 1);
    EXPECT_EQ(layer1.CountTiles(), 1);
}

TEST(TiledQuadMap, QuarterTurnSwapsTheSidesAboutTheSameCentre)
{
    CImageTile32 source;
    source.Resize(6, 2);
    source.Fill(kRed);
    CImageTile32 layer;
    layer.Resize(30, 20);
    ASSERT_TRUE(TransformQuadFrom(layer, 11, 8, std::numbers::pi / 2, 1.0, 1.0, source, TTransformOption()));
    const NRECT bounds = layer.GetOpaqueBounds();
    // The 6 x 2 block becomes 2 wide and 6 high about (11, 8): 11 - 1 = 10 and 8 - 3 = 5.
    EXPECT_EQ(bounds, NRECT(10, 5, 2, 6));
}

TEST(TiledQuadMap, QuadPartlyLeftOfTheLayerStartsAtColumnZeroAdvanced)
{
    // Source column i holds i; a 1:1 block from x = -3 puts column 3 at 0.
    CImageTile8 source;
    source.Resize(8, 2);
    for (int32_t i = 0; i < 8; ++i) {
        source.SetPixel(i, 0, static_cast<uint8_t>(30 + i));
        source.SetPixel(i, 1, static_cast<uint8_t>(30 + i));
    }
    CImageTile8 layer;
    layer.Resize(12, 5);
    TQuadVertexList q = Quad(-3, 1, 5, 3, 0, 0, 8, 2);
    ASSERT_TRUE(MapQuadFrom(layer, source, q, TTransformOption()));
    // Column x takes source column x + 3, which holds 30 + x + 3.
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(layer.GetPixel(x, 1), 33 + x) << x;
    EXPECT_EQ(layer.GetPixel(5, 1), 0);
    TQuadVertexList two;
    AddQuadVertex(two, 0, 0, 0, 0);
    AddQuadVertex(two, 4, 4, 1, 1);
    EXPECT_FALSE(MapQuadFrom(layer, source, two, TTransformOption()));
}

TEST(TiledQuadMap, WhatFallsOutsideTheLayerIsDroppedAndAFlatBoxWritesOnlyInside)
{
    CImageTile32 source;
    source.Resize(40, 40);
    source.Fill(kRed);
    CImageTile32 layer;
    layer.Resize(50, 30);
    // Centre near the bottom-right corner, scaled up and turned.
    ASSERT_TRUE(TransformQuadFrom(layer, 45, 27, 0.4, 1.5, 1.2, source, TTransformOption()));
    EXPECT_EQ(layer.Width(), 50);
    EXPECT_EQ(layer.GetPixel(49, 29), kRed);
    EXPECT_EQ(layer.GetPixel(0, 0), 0u);

    // Squeezed to a sliver and turned: every painted pixel lies within the
    // box's own bounds.
    CImageTile32 flat;
    flat.Resize(60, 60);
    ASSERT_TRUE(TransformQuadFrom(flat, 30, 20, 0.3, 1.0, 1e-7, source, TTransformOption()));
    const NRECT painted = flat.GetOpaqueBounds();
    // The box is only 40 * 1e-7 pixels thick, so painting nothing is an accepted result too.
    if (!painted.IsNull()) {
        EXPECT_GE(painted.x, 30 - 20);
        EXPECT_LE(painted.x + painted.width, 30 + 20);
        // Half the length is 20, and 20 * sin(0.3) is about 5.9, so 7 rows each way leave room for
        // one pixel of rounding.
        EXPECT_GE(painted.y, 20 - 7);
        EXPECT_LE(painted.y + painted.height, 20 + 7);
    }
}

} // namespace
} // namespace kiln
