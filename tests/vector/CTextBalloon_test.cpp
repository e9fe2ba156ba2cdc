/*
 * Checks how a balloon lays out and paints its lines against a fake text output, so that positions
 * and pixels have exact expected values. A test typically builds a balloon with the local helper,
 * renders it to a 32-bit or 1-bit image, and compares the result with the font requests and drawn
 * characters the fake recorded. The numbers rest on the fake's metrics: 5 is 50 pixels wide, 0 is
 * 100 and a is 1, with ink at (1, 2) of the character's cell and, when smooth, coverage 127 at (2,
 * 2).
 */
#include "vector/CTextBalloon.h"

#include <gtest/gtest.h>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/ImageLimits.h"
#include "platform/TextOutput.h"
#include "support/BoxTextOutput.h"
#include "util/NRECT.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace kiln {
namespace {

using test::BoxOutput;
using test::DrawnChar;

// A balloon in pixel units with a named face, so the fake makes every font.
CTextBalloon Balloon(double size, std::initializer_list<const char*> lines)
{
    // Fields not set here keep the constructor's values, which the expected sizes take to mean no
    // margins, no edge, no turn and lines starting at the left.
    CTextBalloon b;
    b.SetFont("Box", 134);
    b.unitPixels = true;
    b.size = size;
    for (const char* line : lines)
        b.AddLine(line);
    return b;
}

std::vector<int32_t> Ys(const std::vector<DrawnChar>& chars)
{
    std::vector<int32_t> ys;
    for (const DrawnChar& c : chars)
        ys.push_back(c.y);
    return ys;
}

// Where the alpha is not 0, as a box (null when nothing shows).
NRECT AlphaBox(const CImage32& image)
{
    NRECT box;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.GetPixel(x, y) >> 24)
                box.Union(NRECT(x, y, 1, 1));
    return box;
}

// Points become pixels as size * dpi / 72 with the fraction cut: 9 at 350 dpi is 43.75 and gives
// 43. A point size stops at 512, so 72 at 600 dpi does not reach 600, while a size in pixels
// ignores the resolution and may.
TEST(CTextBalloon, SizesBecomeFontHeightsAtTheResolution)
{
    struct Case {
        bool pixels;
        double size;
        int32_t dpi;
        int32_t height;
    };
    for (const Case& c : { Case { false, 12.0, 600, 100 }, Case { false, 72.0, 600, 512 },
             Case { true, 600.0, 600, 600 }, Case { false, 9.0, 350, 43 }, Case { true, 37.9, 72, 37 } }) {
        CTextBalloon b = Balloon(c.size, { "1" });
        b.unitPixels = c.pixels;
        BoxOutput out;
        CImage1 image;
        b.Render1bpp(out, image, c.dpi);
        ASSERT_FALSE(out.requests.empty());
        EXPECT_EQ(out.requests[0].height, c.height) << c.size << " at " << c.dpi;
        EXPECT_EQ(image.height, c.height);
    }
}

// Each line starts 20 - 5 = 15 below the one before, so with the edge of 2 the tops are 2, 17 and
// 32. The overlap does not shorten the image, which keeps three full lines of 20.
TEST(CTextBalloon, NegativeLineMarginOverlapsLinesButKeepsTheirHeights)
{
    CTextBalloon b = Balloon(20.0, { "7", "5", "6" });
    b.lineMargin = -5.0;
    b.edgeWidth = 2;
    BoxOutput out;
    CImage32 image;
    b.Render(out, image, 600, false);
    EXPECT_EQ(image.width, 70 + 4);
    EXPECT_EQ(image.height, 60 + 4);
    EXPECT_EQ(Ys(out.drawn), (std::vector<int32_t> { 2, 17, 32 }));
}

// Each line takes 20 + 3 = 23 rows and the height is two such steps, 46, not the 43 at which the
// last line itself ends.
TEST(CTextBalloon, PositiveLineMarginFollowsTheLastLineToo)
{
    CTextBalloon b = Balloon(20.0, { "7", "5" });
    b.lineMargin = 3.0;
    BoxOutput out;
    CImage1 image;
    b.Render1bpp(out, image, 600);
    EXPECT_EQ(image.height, 46);
    EXPECT_EQ(Ys(out.drawn), (std::vector<int32_t> { 0, 23 }));
}

// The second line leaves 39 spare pixels. Align 1 puts 20 of them on the left, giving 3 + 20 = 23,
// and align 2 all 39, giving 42. Italic adds half the height to the block but not to a line, so
// even the widest line moves, by 10 or 20.
TEST(CTextBalloon, AlignmentPlacesEachLineInTheBlockWidth)
{
    struct Case {
        int8_t align;
        bool italic;
        int32_t firstX;
        int32_t secondX;
    };
    // Lines 100 and 61 wide at H 40 with edge 3; italic widens the block by
    // 20. Values outside 0..2 lay out as 0.
    for (const Case& c : { Case { 0, false, 3, 3 }, Case { 1, false, 3, 23 }, Case { 2, false, 3, 42 },
             Case { 7, false, 3, 3 }, Case { -1, false, 3, 3 }, Case { 1, true, 13, 33 }, Case { 2, true, 23, 62 } }) {
        CTextBalloon b = Balloon(40.0, { "0", "6a" });
        b.align = c.align;
        b.italic = c.italic;
        b.edgeWidth = 3;
        BoxOutput out;
        CImage32 image;
        b.Render(out, image, 600, false);
        ASSERT_EQ(out.drawn.size(), 3u);
        EXPECT_EQ(out.drawn[0].x, c.firstX) << int(c.align) << c.italic;
        EXPECT_EQ(out.drawn[1].x, c.secondX) << int(c.align) << c.italic;
        EXPECT_EQ(out.drawn[2].x, c.secondX + 60);
        EXPECT_EQ(image.width, (c.italic ? 120 : 100) + 6);
        EXPECT_TRUE(out.requests[0].italic == c.italic);
    }
}

// The width has a floor of 1. In the second balloon the empty middle line draws nothing but takes
// its 20 rows, which puts the 3 at 40.
TEST(CTextBalloon, EmptyLineIsOnePixelWideAndAFullLineHigh)
{
    BoxOutput out;
    CImage1 image;
    Balloon(20.0, { "" }).Render1bpp(out, image, 600);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 20);

    out.drawn.clear();
    Balloon(20.0, { "2", "", "3" }).Render1bpp(out, image, 600);
    EXPECT_EQ(image.width, 30);
    EXPECT_EQ(image.height, 60);
    EXPECT_EQ(Ys(out.drawn), (std::vector<int32_t> { 0, 40 }));
}

// The floor of 1 applies to the finished size, after edge and italic are added: an edge of 2 gives
// 0 + 2 * 2 = 4 a side, not 5, and italic at size 21 gives 21 / 2 = 10 columns, not 11.
TEST(CTextBalloon, NoLinesGiveATransparentImageAtLeastOnePixelASide)
{
    struct Case {
        bool antialias;
        int32_t edge;
        bool italic;
        int32_t width;
        int32_t height;
        uint32_t pixel;
    };
    // Without an edge the smooth path keeps the colour at alpha 0.
    for (const Case& c : { Case { false, 0, false, 1, 1, 0u }, Case { true, 0, false, 1, 1, 0x00123456u },
             Case { true, 2, false, 4, 4, 0u }, Case { false, 0, true, 10, 1, 0u } }) {
        CTextBalloon b = Balloon(21.0, {});
        b.color = 0xFF123456u;
        b.edgeWidth = c.edge;
        b.italic = c.italic;
        BoxOutput out;
        CImage32 image;
        b.Render(out, image, 600, c.antialias);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                EXPECT_EQ(image.GetPixel(x, y), c.pixel);
    }
    BoxOutput out;
    CImage1 bits;
    Balloon(21.0, {}).Render1bpp(out, bits, 600);
    EXPECT_EQ(bits.width, 1);
    EXPECT_EQ(bits.height, 1);
    EXPECT_EQ(bits.GetPixel(0, 0), 0);
}

// Coverage goes into alpha alone and is not multiplied into the colour. A pixel without ink is
// 0x00102030 and not 0, so ink must be looked for in the alpha, not in the whole pixel.
TEST(CTextBalloon, SmoothPathWithoutEdgeIsTheColourWithCoverageAsAlpha)
{
    CTextBalloon b = Balloon(20.0, { "5" });
    b.color = 0x80102030u; // its own alpha plays no part
    BoxOutput out;
    CImage32 image;
    b.Render(out, image, 600, true);
    ASSERT_EQ(image.width, 50);
    ASSERT_EQ(image.height, 20);
    EXPECT_TRUE(out.requests[0].antialias);
    ASSERT_EQ(out.drawn.size(), 1u);
    EXPECT_EQ(out.drawn[0].depth, 32);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t alpha = y == 2 && x == 1 ? 255u : y == 2 && x == 2 ? 127u : 0u;
            EXPECT_EQ(image.GetPixel(x, y), 0x00102030u | alpha << 24) << x << "," << y;
        }
}

// A coverage B painted with op 25 over a pixel: the colour with alpha B on a
// clear pixel; mixed toward the colour by B, alpha 255, on an opaque one.
uint32_t PaintOver(uint32_t dst, uint32_t colour, uint32_t b)
{
    if ((dst >> 24) == 0)
        return (colour & 0xFFFFFFu) | b << 24;
    // The weights below add up to 256, so a coverage of 255 would keep a trace of the old pixel:
    // white over black would come out as 254.
    if (b == 255 && (colour >> 24) == 255)
        return colour;
    // Each channel is mixed by itself and its fraction cut. For the text 0x102030 over the edge
    // 0xC0A050 with b = 127, red is (192 * 129 + 16 * 127) >> 8 = 104 and the pixel is 0xFF686040.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((dst >> shift) & 255) * (256 - b) + ((colour >> shift) & 255) * b) >> 8) << shift;
    return out;
}

// The edge widens ink by 3 in both axes, corners included: the full pixel at (4, 5) covers columns
// 1 to 7 and rows 2 to 8, the half one at (5, 5) columns 2 to 8. Where they overlap the stronger
// coverage wins, so only column 8 is left at 127.
TEST(CTextBalloon, EdgeIsASquareBandUnderTheText)
{
    const uint32_t text = 0xFF102030u, edge = 0xFFC0A050u;
    for (const bool antialias : { false, true }) {
        CTextBalloon b = Balloon(20.0, { "5" });
        b.color = text;
        b.edgeColor = edge;
        b.edgeWidth = 3;
        BoxOutput out;
        CImage32 image;
        b.Render(out, image, 600, antialias);
        ASSERT_EQ(image.width, 56);
        ASSERT_EQ(image.height, 26);
        // The full glyph pixel at (4, 5); the smooth path adds a half one
        // at (5, 5), which the edge widens too.
        const int32_t right = antialias ? 8 : 7;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x) {
                // Later conditions override earlier ones: the band, then its weaker column, then
                // the glyph on top.
                uint32_t want = 0;
                if (x >= 1 && x <= right && y >= 2 && y <= 8)
                    want = edge;
                // Widened from the half pixel alone.
                if (antialias && x == 8 && y >= 2 && y <= 8)
                    want = (edge & 0xFFFFFFu) | 127u << 24;
                if (x == 4 && y == 5)
                    want = text;
                if (antialias && x == 5 && y == 5)
                    want = PaintOver(edge, text, 127);
                EXPECT_EQ(image.GetPixel(x, y), want) << antialias << " " << x << "," << y;
            }
    }
}

// The hard path draws onto a 1-bit surface, so no mixed value can appear, and here a clear pixel
// is 0. The second line's ink is at row 20 + 2 = 22.
TEST(CTextBalloon, HardPathWithoutEdgeIsOpaqueOrClear)
{
    CTextBalloon b = Balloon(20.0, { "2", "3" });
    b.color = 0xFF4080C0u;
    BoxOutput out;
    CImage32 image;
    b.Render(out, image, 600, false);
    ASSERT_EQ(out.drawn.size(), 2u);
    EXPECT_EQ(out.drawn[0].depth, 1);
    EXPECT_FALSE(out.requests[0].antialias);
    int inked = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t p = image.GetPixel(x, y);
            EXPECT_TRUE(p == 0u || p == 0xFF4080C0u) << std::hex << p;
            inked += p != 0;
        }
    EXPECT_EQ(inked, 2);
    EXPECT_EQ(image.GetPixel(1, 22), 0xFF4080C0u);
}

TEST(CTextBalloon, VerticalTurnsClockwiseWithTheFirstLineRightmost)
{
    // Unturned: lines "7" and "2" make 70 x 40, glyph pixels at (1, 2) and
    // (1, 22); the clockwise turn moves (x, y) to (39 - y, x).
    CTextBalloon b = Balloon(20.0, { "7", "2" });
    // The sides swap with the turn, and (1, 2) goes to (37, 1) and (1, 22) to (17, 1). Pixel (1,
    // 37) has the first of these with its coordinates exchanged and must stay clear.
    b.vertical = true;
    for (const bool antialias : { false, true }) {
        BoxOutput out;
        CImage32 image;
        b.Render(out, image, 600, antialias);
        ASSERT_EQ(image.width, 40);
        ASSERT_EQ(image.height, 70);
        EXPECT_EQ(image.GetPixel(37, 1) >> 24, 255u) << antialias;
        EXPECT_EQ(image.GetPixel(17, 1) >> 24, 255u) << antialias;
        EXPECT_EQ(image.GetPixel(1, 37) >> 24, 0u) << antialias;
    }
    BoxOutput out;
    CImage1 bits;
    b.Render1bpp(out, bits, 600);
    ASSERT_EQ(bits.width, 40);
    ASSERT_EQ(bits.height, 70);
    EXPECT_EQ(bits.GetPixel(37, 1), 1);
    EXPECT_EQ(bits.GetPixel(17, 1), 1);
    EXPECT_EQ(bits.GetPixel(1, 37), 0);
}

TEST(CTextBalloon, RotationSizesByTheTurnedBoxAndTurnsClockwise)
{
    CTextBalloon b = Balloon(20.0, { "11111111" });
    BoxOutput out;
    CImage32 image;
    b.rotation = 0.0;
    b.Render(out, image, 600, false);
    EXPECT_EQ(image.width, 80);
    EXPECT_EQ(image.height, 20);

    // However small, a turn resamples into the ceiling of the turned box.
    b.rotation = 1e-9;
    b.Render(out, image, 600, false);
    EXPECT_EQ(image.width, 81);
    EXPECT_EQ(image.height, 21);
    // The eight glyph pixels stand at columns 1, 11 and so on to 71, a span of 71 that the
    // resampling must not widen.
    EXPECT_EQ(AlphaBox(image).width, 71);

    // Clockwise on screen: the line's right end goes down.
    for (const bool antialias : { false, true }) {
        b.rotation = 0.3;
        b.Render(out, image, 600, antialias);
        // The turned box is w cos + h sin by w sin + h cos, rounded up: 82.3 by 42.8 becomes 83 x
        // 43.
        EXPECT_EQ(image.width, int32_t(std::ceil(80 * std::cos(0.3) + 20 * std::sin(0.3))));
        EXPECT_EQ(image.height, int32_t(std::ceil(80 * std::sin(0.3) + 20 * std::cos(0.3))));
        const NRECT box = AlphaBox(image);
        // Rows grow downward and a later hit overwrites an earlier one, so these end as the lowest
        // inked rows of the two outer columns.
        int32_t leftY = -1, rightY = -1;
        for (int32_t y = 0; y < image.height; ++y) {
            if (image.GetPixel(box.x, y) >> 24)
                leftY = y;
            if (image.GetPixel(box.x + box.width - 1, y) >> 24)
                rightY = y;
        }
        // The outer glyph pixels are 70 apart, so the right one should drop by 70 * sin(0.3),
        // about 20.7. The limit of 15 leaves room for resampling, and a turn the other way would
        // give a negative difference.
        EXPECT_GT(rightY - leftY, 15) << antialias;
    }
}

TEST(CTextBalloon, OutsideValuesGiveTheEmptyImageOrTheirSafeMeaning)
{
    struct Case {
        double size;
        double lineMargin;
        double charMargin;
        int32_t edge;
        int32_t width; // 0: the empty image
        int32_t height;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {
             Case { 1e9, 0.0, 0.0, 1, 0, 0 }, // the font height past a side
             Case { 20.0, 0.0, 0.0, std::numeric_limits<int32_t>::max(), 0, 0 },
             Case { 20.0, 0.0, 0.0, -4, 30, 40 }, // a negative edge counts as 0
             Case { 20.0, 1e9, 0.0, 0, 0, 0 },
             Case { 20.0, -1e9, 0.0, 0, 0, 0 },
             Case { 20.0, 0.0, 1e12, 0, 0, 0 },
             Case { 20.0, 0.0, -1e12, 0, 0, 0 },
             Case { nan, nan, nan, 0, 0, 0 },
         }) {
        CTextBalloon b = Balloon(c.size, { "12", "3" });
        b.lineMargin = c.lineMargin;
        b.charMargin = c.charMargin;
        b.edgeWidth = c.edge;
        BoxOutput out;
        // Starts at 5 x 5, so a render that gave up without touching its target would show 5 and
        // not 0.
        CImage32 image(5, 5);
        b.Render(out, image, 600, true);
        EXPECT_EQ(image.width, c.width) << c.size << " " << c.lineMargin << " " << c.charMargin << " " << c.edge;
        EXPECT_EQ(image.height, c.height);
        for (const TTextFontRequest& r : out.requests)
            EXPECT_LE(std::abs(r.height), kMaxImageSide);
    }
}

// An infinite angle has no sine or cosine, so the turned box has no size. The result must be
// settled before a NaN is converted to an integer, which C++ leaves undefined.
TEST(CTextBalloon, UndefinedTurnGivesTheEmptyImage)
{
    CTextBalloon b = Balloon(20.0, { "0" });
    BoxOutput out;
    CImage32 image;
    b.rotation = std::numeric_limits<double>::infinity();
    b.Render(out, image, 600, false);
    EXPECT_EQ(image.width, 0);
}

// The target starts with italic, underline and unitPixels set where the source has them clear, so
// a copied false is seen as well as a copied true. A new field needs a line here, or a copy that
// misses it goes unnoticed.
TEST(CTextBalloon, AssignmentCopiesEveryFieldAndTheLines)
{
    CTextBalloon a = Balloon(13.5, { "first", "", "third" });
    a.SetFont("@Face", 128);
    a.bold = a.strikeOut = a.vertical = true;
    a.italic = a.underline = false;
    a.unitPixels = false;
    a.charMargin = -1.25;
    a.lineMargin = 2.5;
    a.align = 2;
    a.color = 0xFF010203u;
    a.color2 = 0xFF040506u;
    a.edgeColor = 0xFF070809u;
    a.edgeWidth = 4;
    a.rotation = -0.75;
    CTextBalloon b = Balloon(8.0, { "old" });
    b.italic = b.underline = true;
    b = a;
    EXPECT_EQ(b.Face(), "@Face");
    EXPECT_EQ(b.CharSet(), 128);
    EXPECT_TRUE(b.bold && b.strikeOut && b.vertical);
    EXPECT_FALSE(b.italic || b.underline || b.unitPixels);
    EXPECT_EQ(b.size, 13.5);
    EXPECT_EQ(b.charMargin, -1.25);
    EXPECT_EQ(b.lineMargin, 2.5);
    EXPECT_EQ(b.align, 2);
    EXPECT_EQ(b.color, 0xFF010203u);
    EXPECT_EQ(b.color2, 0xFF040506u);
    EXPECT_EQ(b.edgeColor, 0xFF070809u);
    EXPECT_EQ(b.edgeWidth, 4);
    EXPECT_EQ(b.rotation, -0.75);
    ASSERT_EQ(b.GetLineCount(), 3);
    EXPECT_EQ(b.GetLine(0), "first");
    EXPECT_EQ(b.GetLine(1), "");
    EXPECT_EQ(b.GetLine(2), "third");
    // An index past either end gives an empty string, just as a stored empty line does; only the
    // count tells them apart.
    EXPECT_EQ(b.GetLine(3), "");
    EXPECT_EQ(b.GetLine(-1), "");

    // Assigning a balloon to itself must not drop its lines before they are copied.
    const CTextBalloon& same = b;
    b = same;
    EXPECT_EQ(b.GetLineCount(), 3);
    EXPECT_EQ(CTextBalloon().CharSet(), CTextBalloon::kCharSetUnset);
}

// The face reaches the font with its @ kept, and bold becomes weight 700. With a spacing of 4 the
// second character starts at 10 + 4 = 14.
TEST(CTextBalloon, StylesAndSpacingReachTheFont)
{
    CTextBalloon b = Balloon(20.0, { "13" });
    b.SetFont("@Box", 128);
    b.bold = b.underline = true;
    b.charMargin = 4.0;
    BoxOutput out;
    CImage1 image;
    b.Render1bpp(out, image, 600);
    ASSERT_FALSE(out.requests.empty());
    const TTextFontRequest& r = out.requests[0];
    EXPECT_EQ(r.face, "@Box");
    EXPECT_EQ(r.weight, 700);
    EXPECT_TRUE(r.underline);
    EXPECT_FALSE(r.italic || r.strikeOut);
    // The spacing follows every character, the last one included.
    EXPECT_EQ(image.width, 10 + 4 + 30 + 4);
    ASSERT_EQ(out.drawn.size(), 2u);
    EXPECT_EQ(out.drawn[1].x, 14);
}

} // namespace
} // namespace kiln
