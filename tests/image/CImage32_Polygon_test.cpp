/*
 * Draws small shapes into zeroed images and compares the pixels with hand-worked pictures or with
 * the blend kernels and the filler's own colours. The fixture supplies the image and one fill
 * option per test, and that option works both ways: tests set its switches and filler, and the
 * fills write the touched area back into its bounds. Many tests loop over the switches, because
 * the plain, antialiased and sub-row drawing must agree on which pixels belong to a shape.
 * Switches set inside a loop stay set until they are assigned again.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/CFiller.h"
#include "image/CImage32.h"
#include "image/CPolySides.h"
#include "image/PixelKernels.h"
#include "image/TPolyFillOption.h"

namespace kiln {
namespace {

using Point = CVector2<double>;
using Contour = std::vector<Point>;

// Full alpha and three different colour bytes: a fully covered pixel can be tested for equality,
// and swapped channels would show.
constexpr uint32_t kInk = 0xFF102030;

// The closing edge is left to the fill. Corners run in the same order for every rectangle, so
// nested ones share a winding and a hole can only come from the even-odd rule.
Contour Rect(double x0, double y0, double x1, double y1)
{
    return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
}

// The image as rows of '#' (touched) and '.' (still 0).
std::vector<std::string> Picture(const CImage32& image)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < image.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < image.width; ++x)
            row += image.GetPixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

class PolygonFill : public ::testing::Test {
protected:
    CImage32 Blank(int32_t w, int32_t h)
    {
        CImage32 image(w, h);
        image.Fill(0);
        return image;
    }
    // Empty until a test adds a gradient. It sits in the fixture because option.filler holds a
    // plain pointer to it.
    CFiller styled;
    TPolyFillOption option;
};

TEST_F(PolygonFill, SpanEndsRoundToPixels)
{
    // The left end is included and the right end is not: 2.0 to 5.0 paints columns 2, 3 and 4. The
    // strip from 6.2 to 6.4 is narrower than a pixel but must still paint column 6.
    CImage32 image = Blank(8, 5);
    EXPECT_EQ(image.FillPolygon(Rect(2.0, 1.0, 5.0, 4.0), kInk, 255, option), 1);
    EXPECT_EQ(image.FillPolygon(Rect(6.2, 1.0, 6.4, 3.0), kInk, 255, option), 1);
    const std::vector<std::string> expected = {
        "........",
        "..###.#.",
        "..###.#.",
        "..###...",
        "........",
    };
    EXPECT_EQ(Picture(image), expected);
    EXPECT_EQ(image.GetPixel(3, 2), kInk);
    // Bounds are inclusive and grow over both calls: columns 2..6 and rows 1..3, although the
    // second shape ends at row 2.
    EXPECT_EQ(option.bounds, NRECT(2, 1, 6, 3));
}

// A five-pointed star drawn in one stroke crosses itself around a
// pentagon in the middle.
Contour Star(double cx, double cy, double r)
{
    Contour star;
    for (int i = 0; i < 5; ++i) {
        // Starts straight above the centre, as y grows downwards, and steps 4 * pi / 5, or 144
        // degrees, so each stroke skips a corner. With centre (20, 20) and radius 18 the first tip
        // is at (20, 2).
        const double a = -1.5707963267948966 + i * 2 * 2.0 * 3.141592653589793 / 5;
        star.push_back({ cx + r * std::cos(a), cy + r * std::sin(a) });
    }
    return star;
}

TEST_F(PolygonFill, StarIsHollowUnderEvenOddAndSolidUnderNonZero)
{
    for (bool supersample : { false, true }) {
        option.supersample = supersample;
        option.antialias = supersample;
        CImage32 evenOdd = Blank(40, 40);
        CImage32 nonZero = Blank(40, 40);
        EXPECT_EQ(evenOdd.FillPolygon(Star(20, 20, 18), kInk, 255, option), 1);
        EXPECT_EQ(nonZero.FillPolygonNonZero(Star(20, 20, 18), kInk, 255, option), 1);
        // The outline winds twice around the centre: an even count is empty under one rule, and a
        // winding of 2 is solid under the other.
        EXPECT_EQ(evenOdd.GetPixel(20, 20), 0u) << supersample;
        EXPECT_EQ(nonZero.GetPixel(20, 20), kInk) << supersample;
        // The top point is filled either way.
        EXPECT_EQ(evenOdd.GetPixel(20, 8), kInk) << supersample;
        EXPECT_EQ(nonZero.GetPixel(20, 8), kInk) << supersample;
    }
}

TEST_F(PolygonFill, InnerContourLeavesAHole)
{
    CImage32 image = Blank(10, 10);
    EXPECT_EQ(image.FillPolygons({ Rect(1, 1, 9, 9), Rect(3, 3, 7, 7) }, kInk, 255, option), 1);
    EXPECT_EQ(image.GetPixel(5, 5), 0u);
    EXPECT_EQ(image.GetPixel(2, 5), kInk);
    // The hole's right end is excluded too, so it covers columns 3..6 and column 7 is ink again.
    EXPECT_EQ(image.GetPixel(7, 5), kInk);
}

TEST_F(PolygonFill, RefusalsLeaveTheImageAlone)
{
    CImage32 image = Blank(10, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In turn: too few points, wholly above the image, wholly below it, and one NaN coordinate.
    EXPECT_EQ(image.FillPolygon({ { 0, 0 }, { 5, 5 } }, kInk, 255, option), 0);
    EXPECT_EQ(image.FillPolygon(Rect(1, -9, 5, -2), kInk, 255, option), 0);
    EXPECT_EQ(image.FillPolygonNonZero(Rect(1, 12, 5, 20), kInk, 255, option), 0);
    EXPECT_EQ(image.FillPolygon({ { 0, 0 }, { 5, nan }, { 5, 5 } }, kInk, 255, option), 0);
    // One two-point contour refuses the whole set, so the valid rectangle before it must not be
    // drawn either.
    EXPECT_EQ(image.FillPolygons({ Rect(1, 1, 5, 5), { { 0, 0 }, { 1, 1 } } }, kInk, 255, option), 0);
    EXPECT_EQ(image.FillPolygons({}, kInk, 255, option), 0);
    EXPECT_TRUE(image.IsUniformValue(0));
    EXPECT_TRUE(option.bounds.IsNull());
}

TEST_F(PolygonFill, SkipOddRowsLeavesThemUntouched)
{
    option.skipOddRows = 1;
    for (bool supersample : { false, true }) {
        option.supersample = supersample;
        CImage32 image = Blank(6, 6);
        image.FillPolygon(Rect(0, 0, 6, 6), kInk, 255, option);
        const std::vector<std::string> expected = { "######", "......", "######", "......", "######", "......" };
        EXPECT_EQ(Picture(image), expected) << supersample;
    }
}

// Sub-rows at y + 0.125, 0.375, 0.625 and 0.875: an edge at 10.5 covers
// two of four, k = (2 * 255) >> 2 = 127.
TEST_F(PolygonFill, SubRowsGiveFractionalCoverageAtHorizontalEdges)
{
    option.supersample = 1;
    for (bool nonZero : { false, true }) {
        CImage32 image = Blank(10, 14);
        const Contour shape = Rect(2, 10.5, 8, 13);
        nonZero ? image.FillPolygonNonZero(shape, kInk, 255, option) : image.FillPolygon(shape, kInk, 255, option);
        // On an empty target the colour bytes are stored unmixed and the coverage goes into the
        // alpha byte alone.
        EXPECT_EQ(image.GetPixel(4, 10), (kInk & 0x00FFFFFF) | 127u << 24) << nonZero;
        EXPECT_EQ(image.GetPixel(4, 11), kInk) << nonZero;
        EXPECT_EQ(image.GetPixel(4, 9), 0u) << nonZero;
        EXPECT_EQ(image.GetPixel(1, 11), 0u) << nonZero;
    }
}

TEST_F(PolygonFill, SubRowCompositeFollowsTheTargetAlpha)
{
    option.supersample = 1;
    const uint32_t colour = 0x80FF0000;
    const uint32_t opaque = 0xFF00FF00;
    const uint32_t half = 0x8000FF00;
    CImage32 image(3, 1);
    image.SetPixel(0, 0, 0);
    image.SetPixel(1, 0, opaque);
    image.SetPixel(2, 0, half);
    // The rectangle overshoots the single row on both sides, so all four sub-rows are covered and
    // only the opacity of 200 scales the colour.
    image.FillPolygon(Rect(0, -1, 3, 2), colour, 200, option);
    uint32_t blended = opaque;
    BlendPixel(&blended, &colour, 200);
    uint32_t over = half;
    BlendOver(&over, &colour, 200);
    // Alpha 0x80 * 200 / 255 = 100, with the colour taken whole. An opaque target must match
    // BlendPixel, and a partly transparent one BlendOver.
    EXPECT_EQ(image.GetPixel(0, 0), 0x00FF0000u | (0x80u * 200 / 255) << 24);
    EXPECT_EQ(image.GetPixel(1, 0), blended);
    EXPECT_EQ(image.GetPixel(2, 0), over);
}

// A column a rounded sliver reaches beyond its truncated ends must have its
// coverage cleared with the row; otherwise it would paint a later row.
TEST_F(PolygonFill, NoCoverageIsLeftForLaterRows)
{
    option.supersample = 1;
    CImage32 image = Blank(10, 5);
    // The sliver rounds to column 4, while its ends truncate to 3. The two rectangles on row 3
    // leave column 4 in the gap between them, where leftover coverage would show up.
    image.FillPolygons({ Rect(3.6, 1, 3.8, 2), Rect(0, 3, 2, 4), Rect(6, 3, 9, 4) }, kInk, 255, option);
    const std::vector<std::string> expected = {
        "..........",
        "....#.....",
        "..........",
        "##....###.",
        "..........",
    };
    EXPECT_EQ(Picture(image), expected);
}

TEST_F(PolygonFill, NonZeroBelowFullOpacityBlendsOncePerPixel)
{
    const uint32_t base = 0xFF808080;
    CImage32 image(10, 3);
    image.Fill(base);
    // Two overlapping squares of the same winding: one span per row.
    image.FillPolygonNonZero(
        { { 1, 0 }, { 9, 0 }, { 9, 3 }, { 5, 3 }, { 5, 0 }, { 1, 0 }, { 1, 3 }, { 9, 3 }, { 9, 0 } }, kInk, 100,
        option);
    uint32_t expected = base;
    // One blend at opacity 100 is the exact expectation; blending a pixel twice would bring it
    // closer to the ink and fail.
    BlendOver(&expected, &kInk, 100);
    EXPECT_EQ(image.GetPixel(3, 1), expected);
    EXPECT_EQ(image.GetPixel(0, 1), base);
}

TEST_F(PolygonFill, RowsWithManyCrossingsAreDrawn)
{
    // A comb of 200 teeth: 400 crossings on each of the rows 0..4.
    Contour comb = { { 0, 10 } };
    // Each tooth is two columns of ink and two of gap. On rows 5..9 only the outer edges at 0 and
    // 800 remain, so those rows are solid.
    for (int i = 0; i < 200; ++i) {
        comb.push_back({ 4.0 * i, 0 });
        comb.push_back({ 4.0 * i + 2, 0 });
        comb.push_back({ 4.0 * i + 2, 5 });
        comb.push_back({ 4.0 * i + 4, 5 });
    }
    comb.push_back({ 800, 10 });
    for (bool supersample : { false, true }) {
        option.supersample = supersample;
        CImage32 image = Blank(800, 10);
        image.FillPolygon(comb, kInk, 255, option);
        // Columns near both ends and in the middle are sampled, so losing crossings at any of
        // these places would show.
        for (int32_t x : { 0, 1, 400, 797 })
            EXPECT_EQ(image.GetPixel(x, 2), (x & 3) < 2 ? kInk : 0u) << x;
        EXPECT_EQ(image.GetPixel(798, 2), 0u);
        EXPECT_EQ(image.GetPixel(799, 7), kInk);
    }
}

TEST_F(PolygonFill, FillStyleColoursEveryPixel)
{
    CFiller& filler = styled;
    filler.AddGradient(0, 0, 0xFF000000, 16, 0, 0xFFFFFFFF, 0, 0, 0);
    option.filler = &styled;
    // Bit 0 switches antialiasing and bit 1 supersampling, giving all four combinations. The ink
    // is still passed, but the expected pixels come from the filler.
    for (int variant = 0; variant < 4; ++variant) {
        option.antialias = variant & 1;
        option.supersample = (variant & 2) != 0;
        CImage32 image = Blank(16, 4);
        image.FillPolygonNonZero(Rect(0, 0, 16, 4), kInk, 255, option);
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(image.GetPixel(x, 2), filler.GetColor(x, 2)) << x << " variant " << variant;
        CImage32 evenOdd = Blank(16, 4);
        evenOdd.FillPolygon(Rect(0, 0, 16, 4), kInk, 255, option);
        EXPECT_EQ(Picture(evenOdd), Picture(image)) << variant;
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(evenOdd.GetPixel(x, 2), filler.GetColor(x, 2)) << x << " variant " << variant;
    }
}

TEST_F(PolygonFill, FillerSpanCoversTheEdgePixelsByTheirShare)
{
    CFiller filler;
    filler.baseColor = kInk;
    CImage32 image = Blank(6, 1);
    // Pixel 1 is half covered and pixel 3 a quarter: 0.25 * 255 truncates to 63. A half gives 128
    // at a left end but 127 at a right end, so two spans meeting inside a pixel add up to 255.
    EXPECT_TRUE(image.FillerSpanAA(1.5, 3.25, 0, filler, 255));
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.GetPixel(1, 0) >> 24, 128u);
    EXPECT_EQ(image.GetPixel(2, 0), kInk);
    EXPECT_EQ(image.GetPixel(3, 0) >> 24, 63u);
    // Reaching in from outside: the edge pixel gets the part inside.
    CImage32 edge = Blank(6, 1);
    EXPECT_TRUE(edge.FillerSpanAA(-3.0, 0.5, 0, filler, 255));
    EXPECT_EQ(edge.GetPixel(0, 0) >> 24, 127u);
    // False means nothing lies inside: the span starts at the image width, and the line below it
    // asks for row 1 of a one-row image.
    EXPECT_FALSE(edge.FillerSpanAA(6.0, 9.0, 0, filler, 255));
    EXPECT_FALSE(edge.FillerHLine(2, 3, 1, filler, 255));
    // The ends may come in reverse order and reach past the edge; 9 to 4 still paints column 5.
    EXPECT_TRUE(edge.FillerHLine(9, 4, 0, filler, 255));
    EXPECT_EQ(edge.GetPixel(5, 0), kInk);
}

// Far coordinates are clamped before any conversion; NaN is refused. The
// fill must finish quickly and stay inside the image.
TEST_F(PolygonFill, FarCoordinatesNeitherHangNorOverflow)
{
    const double far[] = { 1e9, 1e18, 1e300, -1e300 };
    for (double f : far) {
        // Bits 0, 1 and 2 choose antialiasing, supersampling and the filler. The loop checks no
        // pixels: it fails by hanging or crashing, and the opacity of 128 takes blending through
        // the same coordinates.
        for (int variant = 0; variant < 8; ++variant) {
            option.antialias = variant & 1;
            option.supersample = (variant & 2) != 0;
            option.filler = (variant & 4) ? &styled : nullptr;
            CImage32 image = Blank(20, 20);
            const Contour shape = { { -f, 2 }, { f, 5 }, { 3, f }, { 10, -f } };
            image.FillPolygon(shape, kInk, 255, option);
            image.FillPolygonNonZero(shape, kInk, 255, option);
            image.FillPolygonNonZero(shape, kInk, 128, option);
        }
    }
    CPolySides none;
    CImage32 image = Blank(4, 4);
    // Unlike a refused polygon, an empty set of sides returns 1 and draws nothing. The row range
    // spans some four billion rows, so it has to be cut to the image before any loop over it.
    EXPECT_EQ(image.FillPolySides(none, kInk, 255, option, INT32_MIN, INT32_MAX), 1);
    EXPECT_TRUE(image.IsUniformValue(0));
}

} // namespace
} // namespace kiln
