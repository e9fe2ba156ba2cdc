/*
 * Checks the 32-bit image through its public calls: geometry, single-pixel access, blends, fills,
 * runs, lines, checkerboards, bitwise operations and blits. A typical test builds a small image,
 * makes a call and reads pixels back, so the expected values pin down rounding and alpha handling
 * exactly. Drawing calls that report a result give false when the requested area misses the image,
 * and a pixel beside the target is often read too, to prove that clipping held. The last test uses
 * a derived class that logs its calls, to show that base code reaches the overrides.
 */
#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AllocationLimit.h"
#include "image/CImage8.h"
#include "image/TBltInfo32.h"
#include "image/TFillInfo32.h"

namespace kiln {
namespace {

CImage32 Make(int32_t w, int32_t h, uint32_t fill)
{
    // The fill makes later checks independent of whatever a new buffer holds.
    CImage32 img(w, h);
    img.Fill(fill);
    return img;
}

// The picture as rows of 0/1: 1 where the pixel differs from `background`.
std::vector<std::string> Marks(const CImage32& img, uint32_t background)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < img.height; ++y) {
        // One character per pixel: '.' for a pixel equal to the background, '#' for any other. All
        // 32 bits are compared, so a change of alpha alone also shows as '#'.
        std::string row;
        for (int32_t x = 0; x < img.width; ++x)
            row += img.GetPixel(x, y) == background ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

TEST(CImage32, SquarePowerOfTwoGeometry)
{
    // The stride is 64 * 4 = 256 bytes. The mask is side - 1 for any square, hence 47 for 48 x 48,
    // but the flag also needs a power of two. A 64 x 32 image gets 0 for both.
    CImage32 img(64, 64);
    EXPECT_EQ(img.stride, 256);
    EXPECT_EQ(img.squarePow2, 1);
    EXPECT_EQ(img.squareMask, 63);
    img.Resize(48, 48);
    EXPECT_EQ(img.squarePow2, 0);
    EXPECT_EQ(img.squareMask, 47);
    img.Resize(64, 32);
    EXPECT_EQ(img.squarePow2, 0);
    EXPECT_EQ(img.squareMask, 0);
}

TEST(CImage32, EmptyImageIgnoresDrawingAndBlits)
{
    CImage32 img(8, 8);
    {
        // The full-size image needs 32760 * 32760 * 4 bytes: past 2^31, so
        // the size must be computed in 64 bits to be refused correctly.
        AllocationLimit limit(4292870399u);
        // The limit is one less than 32760 * 32760 * 4 = 4292870400, so the request misses by a
        // single byte. The limit object dies with this block and does not affect the calls after
        // it.
        EXPECT_FALSE(img.Resize(32760, 32760));
    }
    EXPECT_EQ(img.Data(), nullptr);
    img.PaintPixel(0, 0, 0xff000000, 255);
    EXPECT_EQ(img.GetLuminance(0, 0), 0);
    EXPECT_FALSE(img.FillRect(0, 0, 4, 4, 1));
    EXPECT_FALSE(img.BlendFill(1, 128));
    EXPECT_FALSE(img.PaintHLine(0, 3, 0, 1, 255));
    EXPECT_FALSE(img.DrawLine(0, 0, 5, 5, 1, 255));
    EXPECT_FALSE(img.FillChecker(1, 2, 8));
    EXPECT_FALSE(img.Operate(1, 0xff000000));
    EXPECT_FALSE(img.FillSpanAA(0, 2, 0, 1, 255));
    // Starting from 7 shows that the call writes its output even for an empty image.
    uint32_t v = 7;
    img.IsUniform(v);
    EXPECT_EQ(v, 0u);
    CImage8 coverage(2, 2);
    EXPECT_FALSE(img.BltImage8(nullptr, 0, 0, coverage));
}

TEST(CImage32, CheckedAccessWrapAndLuminance)
{
    CImage32 img = Make(4, 3, 0);
    img.SetPixel(3, 2, 0xff00ff00);
    img.SetPixel(0, 0, 0x11111111);
    img.SetPixel(-1, 0, 0xdeadbeef);
    // Row 3 is the first row past the height. The checked setter drops both of these writes, and
    // the checked reads below answer 0 or nullptr instead of touching memory.
    img.SetPixel(0, 3, 0xdeadbeef);
    EXPECT_EQ(img.GetPixel(-1, 0), 0u);
    EXPECT_EQ(img.PixelPtr(4, 0), nullptr);
    // Wrapping takes the coordinate modulo the side, negatives included: (-1, -1) becomes (3, 2),
    // while (-4, 0) and (8, 6) both become (0, 0).
    EXPECT_EQ(img.GetPixelWrap(-1, -1), 0xff00ff00u);
    EXPECT_EQ(img.GetPixelWrap(-4, 0), 0x11111111u);
    EXPECT_EQ(img.GetPixelWrap(8, 6), 0x11111111u);
    EXPECT_EQ(img.GetLuminance(3, 2), 149);
    EXPECT_EQ(img.GetLuminance(-1, 2), 0);
}

TEST(CImage32, AverageNeedsTheWholeBlock)
{
    CImage32 img = Make(3, 3, 0xff102030);
    // The block reaches one pixel right and down, so (1, 1) is the last position that fits in 3 x
    // 3. Column 2 would need column 3, and row -1 is outside; both give 0.
    EXPECT_EQ(img.Average2x2(1, 1), 0xff102030u);
    EXPECT_EQ(img.Average2x2(2, 0), 0u);
    EXPECT_EQ(img.Average2x2(0, -1), 0u);
    img.Fill(0);
    EXPECT_EQ(img.Average2x2(0, 0), 0u);
}

TEST(CImage32, PaintPixelRules)
{
    struct Case {
        uint32_t dst, colour;
        uint8_t opacity;
        uint32_t expected;
    };
    // In the second row opacity 127 counts as 128, giving alpha 64 = 0x40. In the last, alpha is
    // 128 + 128 - 128 * 128 / 255, cut to 191 = 0xbf; the black paint takes 128 of it, so 63 / 191
    // of the white 255 remains, which is 84 = 0x54.
    const Case cases[] = {
        { 0x00000000, 0x80112233, 255, 0x80112233 }, // onto transparent: the colour as it is
        { 0x00abcdef, 0x80112233, 127, 0x40112233 }, // ... with alpha (128 * 128) >> 8
        { 0x80ffffff, 0xff000000, 255, 0xff000000 }, // opaque colour at full opacity replaces
        { 0xff000000, 0x80112233, 255, 0xff081119 }, // opaque base: mixed by 128, alpha kept
        { 0x80ffffff, 0x80000000, 255, 0xbf545454 }, // otherwise source over both alphas
    };
    for (const auto& c : cases) {
        CImage32 img = Make(2, 1, c.dst);
        img.PaintPixel(1, 0, c.colour, c.opacity);
        // These two calls must do nothing. If x wrapped, 2 would change pixel 0, and -1 would
        // paint pixel 1 a second time, which shows for translucent colours.
        img.PaintPixel(2, 0, c.colour, c.opacity);
        img.PaintPixel(-1, 0, c.colour, c.opacity);
        EXPECT_EQ(img.GetPixel(1, 0), c.expected) << std::hex << c.dst << " " << c.colour;
        EXPECT_EQ(img.GetPixel(0, 0), c.dst);
    }
}

TEST(CImage32, SinglePixelBlends)
{
    CImage32 img = Make(1, 1, 0xffffffff);
    img.MixPixel(0, 0, 0x00000000, 0); // weight 0 still takes one step
    // One step of 256 towards black: 255 * 255 / 256 is cut to 254 = 0xfe. The destination's alpha
    // stays.
    EXPECT_EQ(img.GetPixel(0, 0), 0xfffefefeu);
    img.Fill(0xff808080);
    // The exact form has true end points: weight 0 changes nothing and 255 gives the colour
    // itself. The colour's own alpha, 0 in the second call, is not used and the pixel stays
    // opaque.
    img.MixPixelExact(0, 0, 0xff000000, 0);
    EXPECT_EQ(img.GetPixel(0, 0), 0xff808080u);
    img.MixPixelExact(0, 0, 0x00ff0000, 255);
    EXPECT_EQ(img.GetPixel(0, 0), 0xffff0000u);
    img.Fill(0x00808080);
    // The destination has alpha 0, so even a full-weight mix is skipped.
    img.MixPixelIfVisible(0, 0, 0xffffffff, 255);
    EXPECT_EQ(img.GetPixel(0, 0), 0x00808080u);
    img.Fill(0xff000000);
    img.BlendPixel(0, 0, 0x00ffffff, 255); // transparent colour: no change
    EXPECT_EQ(img.GetPixel(0, 0), 0xff000000u);
    img.AddPixel(0, 0, 0x00ffffff, 255);
    // Adding ignores the colour's alpha, unlike the blend just above. Full opacity adds 254, not
    // 255, as 255 * 255 / 256 is cut down.
    EXPECT_EQ(img.GetPixel(0, 0), 0xfffefefeu);
}

TEST(CImage32, FillsClipToTheImage)
{
    CImage32 img = Make(4, 4, 0);
    // Columns and rows -2 to 1 are asked for; only 0 and 1 exist.
    EXPECT_TRUE(img.FillRect(-2, -2, 4, 4, 0xff0000ff));
    EXPECT_EQ(Marks(img, 0), (std::vector<std::string> { "##..", "##..", "....", "...." }));
    EXPECT_FALSE(img.FillRect(4, 0, 2, 2, 1));
    EXPECT_FALSE(img.FillRect(0, 0, 0, 2, 1));

    img.Fill(0x80102030);
    // Only the colour channels move to the new value; alpha stays 0x80 although the fill colour is
    // opaque.
    EXPECT_TRUE(img.BlendFill(0xff405060, 255));
    EXPECT_TRUE(img.IsUniformValue(0x80405060));

    img.Fill(0);
    TFillInfo32 info;
    info.op = 3;
    info.color = 0xff00ff00;
    EXPECT_TRUE(img.FillRectInfo(info, 3, 3, 5, 5));
    EXPECT_EQ(img.GetPixel(3, 3), 0xff00ff00u);
    EXPECT_EQ(img.GetPixel(2, 3), 0u);
    EXPECT_TRUE(img.BlendFillRect(0, 0, 1, 1, 0xffffffff, 128));
    // The mask leaves alpha out of the comparison; half of white over zero gives 128 = 0x80 per
    // channel.
    EXPECT_EQ(img.GetPixel(0, 0) & 0x00ffffff, 0x00808080u);
}

TEST(CImage32, RunsPaintOpaqueAndTransparentPixelsDifferently)
{
    CImage32 img = Make(2, 2, 0);
    // Column 0 is opaque and column 1 transparent, so one horizontal run meets both kinds of
    // pixel.
    img.SetPixel(0, 0, 0xff000000);
    img.SetPixel(0, 1, 0xff000000);
    // Colour alpha 0: the constant mix of opaque pixels ignores it; the
    // source-over of the transparent ones leaves them.
    EXPECT_TRUE(img.PaintHLine(5, -3, 0, 0x00ffffff, 255));
    // The ends 5 and -3 came in reversed and reached past both sides; they are put in order and
    // clipped to columns 0 and 1.
    EXPECT_EQ(img.GetPixel(0, 0), 0xffffffffu);
    EXPECT_EQ(img.GetPixel(1, 0), 0u);
    EXPECT_TRUE(img.PaintVLine(1, 0, 1, 0xff0000ff, 255));
    EXPECT_EQ(img.GetPixel(1, 0), 0xff0000ffu);
    EXPECT_EQ(img.GetPixel(1, 1), 0xff0000ffu);
    // Four runs that miss the 2 x 2 image: below it, left of it, in column -1, and starting at row
    // 2.
    EXPECT_FALSE(img.PaintHLine(0, 1, 2, 1, 255));
    EXPECT_FALSE(img.PaintHLine(-5, -1, 0, 1, 255));
    EXPECT_FALSE(img.PaintVLine(-1, 0, 1, 1, 255));
    EXPECT_FALSE(img.PaintVLine(0, 2, 9, 1, 255));
}

TEST(CImage32, LinesAndOutlines)
{
    CImage32 img = Make(8, 4, 0);
    // The ends round to columns 5 and 1 and both are painted, also when the line runs right to
    // left.
    EXPECT_TRUE(img.DrawLine(5.4, 2.0, 1.2, 2.0, 0xff000000, 255));
    EXPECT_EQ(Marks(img, 0), (std::vector<std::string> { "........", "........", ".#####..", "........" }));

    img.Fill(0);
    EXPECT_TRUE(img.DrawLine(0, 0, 3, 3, 0xff000000, 255));
    EXPECT_EQ(Marks(img, 0), (std::vector<std::string> { "#.......", ".#......", "..#.....", "...#...." }));

    img.Fill(0);
    EXPECT_TRUE(img.DrawLine(-10, 1, 20, 1, 0xff000000, 255)); // clipped end on the far edge
    EXPECT_EQ(Marks(img, 0)[1], "########");

    img.Fill(0);
    EXPECT_FALSE(img.DrawLine(-5, 0, -1, 3, 0xff000000, 255));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(img.DrawLine(nan, 0, 3, 3, 0xff000000, 255));
    EXPECT_FALSE(img.DrawLine(0, 0, inf, 3, 0xff000000, 255));
    EXPECT_FALSE(img.DrawLine(0, -inf, 3, 3, 0xff000000, 255));
    // A far line whose visible stretch lies way off the rows paints nothing
    // (its minor coordinate is far beyond the int range).
    img.DrawLine(-1e300, -1.5e299, 1e300, 0.5e299, 0xff000000, 255);
    // The line crosses x = 0 near y = -0.5e299, so it passes the image's columns without meeting a
    // row. Its return value is left unchecked.
    EXPECT_TRUE(img.IsUniformValue(0));
    // A steep far line clipped to the rows: the clipped ends lie far off to
    // the right and, rounded, a few units apart, which must not turn it into
    // a long run of columns stepping past the int range.
    CImage32 square = Make(50, 50, 0);
    EXPECT_TRUE(square.DrawLine(
        2.78e-07, -1.0382972846921878e+21, 1.8667619942823441e+21, 6.7547506101667926e+21, 0xff000000, 255));
    // The call returned true although no pixel was painted: row 0 is crossed near x = 2.5e20. A
    // true result therefore does not prove that the image changed.
    EXPECT_TRUE(square.IsUniformValue(0));

    img.Fill(0);
    EXPECT_TRUE(img.DrawRectOutline(0, 0, 1, 1, 0xff000000, 255)); // drawn two pixels wide
    EXPECT_EQ(Marks(img, 0), (std::vector<std::string> { "##......", "##......", "........", "........" }));
    img.Fill(0);
    EXPECT_TRUE(img.DrawRectOutline(1, 0, 5, 4, 0xff000000, 128));
    EXPECT_EQ(Marks(img, 0), (std::vector<std::string> { ".#####..", ".#...#..", ".#...#..", ".#####.." }));
    // Half opacity once per pixel: the sides do not repaint the corners.
    EXPECT_EQ(img.GetPixel(1, 0), img.GetPixel(3, 0));
    // A corner painted by two sides would be blended twice at opacity 128 and differ from its
    // neighbours.
    EXPECT_EQ(img.GetPixel(1, 0), img.GetPixel(1, 1));
}

TEST(CImage32, WideLinesDoubleAcrossTheMajorAxis)
{
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        std::vector<std::string> marks;
    };
    // In the flat case column 3 has y = 1 + 2 / 4 = 1.5, which rounds to row 2. The line itself is
    // then columns 1 to 2 of row 1 and 3 to 5 of row 2, and the copy repeats both one row lower,
    // so row 2 shows columns 1 to 5.
    const Case cases[] = {
        { "flat: the copy one row down", 1, 1, 5, 2, { "........", ".##.....", ".#####..", "...###..", "........" } },
        { "steep: the copy one column right", 2, 0, 3, 3,
            { "..##....", "..##....", "...##...", "...##...", "........" } },
        { "diagonal counts as steep", 1, 1, 3, 3, { "........", ".##.....", "..##....", "...##...", "........" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CImage32 img = Make(8, 5, 0);
        EXPECT_TRUE(img.DrawWideLine(c.x0, c.y0, c.x1, c.y1, 0xff000000, 255));
        EXPECT_EQ(Marks(img, 0), c.marks);
    }

    // Each copy is blended once by the opacity; the rows do not overlap.
    CImage32 img = Make(8, 5, 0xffffffff);
    img.DrawWideLine(0, 1, 7, 1, 0xff204060, 96);
    EXPECT_EQ(img.GetPixel(3, 1), img.GetPixel(3, 2));
    EXPECT_NE(img.GetPixel(3, 1), 0xffffffffu);
    EXPECT_NE(img.GetPixel(3, 1), 0xff204060u);
    EXPECT_EQ(img.GetPixel(3, 3), 0xffffffffu);

    // Only the shifted copy reaches the image: still drawn.
    CImage32 edge = Make(8, 5, 0);
    // The line lies on row -1 and its copy on row 0. From row -3 the copy only gets to row -2, so
    // that call returns false.
    EXPECT_TRUE(edge.DrawWideLine(0, -1, 7, -1, 0xff000000, 255));
    EXPECT_EQ(Marks(edge, 0)[0], "########");
    EXPECT_FALSE(edge.DrawWideLine(0, -3, 7, -3, 0xff000000, 255));
    EXPECT_FALSE(edge.DrawWideLine(0, std::numeric_limits<double>::quiet_NaN(), 7, 1, 0xff000000, 255));
}

TEST(CImage32, Checkerboards)
{
    const uint32_t A = 0xffaaaaaa, B = 0xff555555;
    CImage32 img(16, 16);
    // The size covers a pair of squares: 16 means squares of 8 pixels, with A where x / 8 + y / 8
    // is even.
    EXPECT_TRUE(img.FillChecker(A, B, 16));
    EXPECT_EQ(img.GetPixel(0, 0), A);
    EXPECT_EQ(img.GetPixel(7, 7), A);
    EXPECT_EQ(img.GetPixel(8, 0), B);
    EXPECT_EQ(img.GetPixel(0, 8), B);
    EXPECT_EQ(img.GetPixel(8, 8), A);

    // The offset is subtracted from the position: with -4, x = 4 counts as 8 and falls in the
    // second square.
    EXPECT_TRUE(img.FillCheckerOffset(A, B, 16, -4, 0));
    EXPECT_EQ(img.GetPixel(0, 0), A);
    EXPECT_EQ(img.GetPixel(4, 0), B);
    EXPECT_EQ(img.GetPixel(12, 0), A);

    img.Fill(0);
    EXPECT_TRUE(img.FillCheckerRect(-3, 2, 5, 1, A, B, 2, 0, 0));
    // Squares are one pixel here. Counted from the rectangle's corner at x = -3, column 0 would be
    // the fourth square and show B.
    EXPECT_EQ(img.GetPixel(0, 2), A); // the phase is in image coordinates
    EXPECT_EQ(img.GetPixel(1, 2), B);
    EXPECT_EQ(img.GetPixel(2, 2), 0u);
    EXPECT_FALSE(img.FillChecker(A, B, 0));
    // 12 is refused although it is even; the sizes accepted in this test, 16 and 2, are powers of
    // two.
    EXPECT_FALSE(img.FillChecker(A, B, 12));
    EXPECT_FALSE(img.FillChecker(A, B, -16));
}

TEST(CImage32, BitwiseAndColourOperations)
{
    struct Case {
        uint32_t pixel;
        int kind;
        uint32_t value, expected;
    };
    // Kinds 0 to 3 are and, or, xor and not; not ignores the value. Kind 4 scales the pixel's
    // colour by its alpha over the value's colour, so red 255 at alpha 128 gives 0x80, and takes
    // the value's alpha. Kind 5 takes the value's colour and turns darkness into alpha, ignoring
    // the value's alpha. Kind 6 changes nothing yet still returns true.
    const Case cases[] = {
        { 0x12345678, 0, 0x00ff00ff, 0x00340078 },
        { 0x12345678, 1, 0xff000000, 0xff345678 },
        { 0x12345678, 2, 0xffffffff, 0xedcba987 },
        { 0x12345678, 3, 0, 0xedcba987 },
        { 0x00ffffff, 4, 0xff102030, 0xff102030 }, // flatten: transparent shows value
        { 0xffabcdef, 4, 0x10102030, 0x10abcdef }, // opaque keeps its colour, value's alpha
        { 0x80ff0000, 4, 0x7f000000, 0x7f800000 },
        { 0xff000000, 5, 0x00123456, 0xff123456 }, // black: fully dark
        { 0xffffffff, 5, 0x00123456, 0x00123456 }, // white: no darkness
        { 0x00000000, 5, 0xff123456, 0x00123456 },
        { 0x12345678, 6, 0xffffffff, 0x12345678 },
    };
    for (const auto& c : cases) {
        CImage32 img = Make(3, 3, c.pixel);
        EXPECT_TRUE(img.OperateRect(1, 1, 5, 5, c.kind, c.value));
        EXPECT_EQ(img.GetPixel(2, 2), c.expected) << c.kind << " " << std::hex << c.pixel;
        EXPECT_EQ(img.GetPixel(0, 2), c.pixel);
    }
    CImage32 img = Make(3, 3, 0x00102030);
    // Alpha alone decides: the colour bits 0x102030 do not count.
    EXPECT_TRUE(img.IsTransparent());
    EXPECT_FALSE(img.OperateRect(3, 0, 1, 1, 1, 0xff000000));
    EXPECT_TRUE(img.Operate(1, 0xff000000));
    EXPECT_FALSE(img.IsTransparent());
    uint32_t v = 0;
    EXPECT_TRUE(img.IsUniform(v));
    EXPECT_EQ(v, 0xff102030u);
}

TEST(CImage32, BlitsClipAndApplyTheRecord)
{
    CImage32 src = Make(4, 4, 0xff00ff00);
    // The odd corner pixel shows where the source's origin lands.
    src.SetPixel(0, 0, 0xff0000ff);
    CImage32 dst = Make(4, 4, 0x80000000);
    EXPECT_TRUE(dst.CopyAt(2, 2, src));
    EXPECT_EQ(dst.GetPixel(2, 2), 0xff0000ffu);
    EXPECT_EQ(dst.GetPixel(3, 3), 0xff00ff00u);
    EXPECT_EQ(dst.GetPixel(1, 2), 0x80000000u);
    // Clipping the left column moves the source start along with it, so (0, 0) receives source
    // pixel (1, 0), green rather than the corner's value.
    EXPECT_TRUE(dst.CopyRectAt(-1, 0, src, 0, 0, 2, 1));
    EXPECT_EQ(dst.GetPixel(0, 0), 0xff00ff00u);
    EXPECT_FALSE(dst.CopyRectAt(0, 0, src, 4, 0, 2, 2));

    TBltInfo32 normal;
    normal.op = BltOp::Normal;
    dst.Fill(0x80000000);
    EXPECT_TRUE(dst.Blt(&normal, 0, 0, src));
    EXPECT_EQ(dst.GetPixel(1, 1), 0x8000ff00u); // colour over an opaque base, alpha kept

    CImage8 coverage(2, 2);
    coverage.Fill(255);
    TBltInfo32 paint;
    paint.op = BltOp::Normal;
    paint.paintColor = 0xffff0000;
    dst.Fill(0xff000000);
    EXPECT_TRUE(dst.BltImage8(&paint, 3, 3, coverage));
    // Only the coverage pixel (0, 0) fits at (3, 3). Full coverage with an opaque paint colour
    // stores that colour unchanged.
    EXPECT_EQ(dst.GetPixel(3, 3), 0xffff0000u);
    EXPECT_EQ(dst.GetPixel(2, 3), 0xff000000u);
    EXPECT_FALSE(dst.BltImage8Rect(&paint, 0, 0, coverage, 2, 0, 1, 1));
}

TEST(CImage32, OverlappingBlitWithinOneImageReadsTheUntouchedSource)
{
    CImage32 img(3, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x)
            img.SetPixel(x, y, static_cast<uint32_t>(10 * y + x));
    // Each pixel holds ten times its row plus its column, so its value tells where it came from.
    // Copying rows downwards in plain top-to-bottom order would read rows already overwritten and
    // spread row 0 over the image.
    TBltInfo32 copy;
    EXPECT_TRUE(img.Blt(&copy, 0, 1, img)); // one row down, onto itself
    for (int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(img.GetPixel(x, 0), static_cast<uint32_t>(x));
        for (int32_t y = 1; y < 4; ++y)
            EXPECT_EQ(img.GetPixel(x, y), static_cast<uint32_t>(10 * (y - 1) + x)) << x << "," << y;
    }
}

// A derived image decides where its pixels live: construction, Copy and
// destruction must reach its own Resize and Free.
class TrackedImage : public CImage32 {
public:
    // The base is built without a buffer because a virtual call from its constructor would not
    // reach this class. Resize runs in the body, once m_log is set, since the override writes
    // through it.
    explicit TrackedImage(std::string* log)
        : CImage32(NoBuffer {})
        , m_log(log)
    {
        Resize(2, 2);
    }
    ~TrackedImage() override
    {
        *m_log += "~";
        // The storage must be released here: by the time the base destructor runs, virtual calls
        // no longer reach this class's Free.
        Free();
    }
    void Free() override
    {
        *m_log += "F";
        CImage32::Free();
    }
    bool Resize(int32_t w, int32_t h) override
    {
        *m_log += "R";
        return CImage32::Resize(w, h);
    }

private:
    // Not owned; the string must outlive the image, whose destructor still writes to it.
    std::string* m_log;
};

TEST(CImage32, DerivedImagesOwnTheirStorage)
{
    std::string log;
    std::unique_ptr<CImage32> img = std::make_unique<TrackedImage>(&log);
    EXPECT_EQ(img->width, 2);
    CImage32 src = Make(3, 3, 9);
    EXPECT_TRUE(img->Copy(src));
    EXPECT_TRUE(img->IsUniformValue(9));
    // Destroying the image before the comparison puts the destructor's entries in the log.
    img.reset();
    // The class calls Free itself only in its destructor, so each F before the ~ comes from base
    // code going through the override.
    EXPECT_EQ(log, "RFRF~F");
}

} // namespace
} // namespace kiln
