// The balloon over the system's fonts: glyph shapes differ between
// machines, so only geometry and coverage are checked here.
#include "vector/CTextBalloon.h"

#include <gtest/gtest.h>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "platform_qt/QtTextOutput.h"
#include "support/QtTestSuite.h"
#include "util/NRECT.h"

namespace kiln {
namespace {

class CTextBalloonQt : public test::QtTestSuite { };

// The program's default Chinese face, which falls back to an installed one.
const char kFace[] = "黑体";

CTextBalloon Balloon(const std::string& face, std::initializer_list<const char*> lines)
{
    CTextBalloon b;
    b.SetFont(face, 134);
    b.unitPixels = true;
    b.size = 40.0;
    b.color = 0xFF204060u;
    for (const char* line : lines)
        b.AddLine(line);
    return b;
}

// The box of the pixels whose alpha is not 0 inside (x0, y0, w, h).
NRECT InkBox(const CImage32& image, int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    NRECT box;
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            if (image.GetPixel(x, y) >> 24)
                box.Union(NRECT(x, y, 1, 1));
    return box;
}

NRECT InkBox(const CImage32& image)
{
    return InkBox(image, 0, 0, image.width, image.height);
}

TEST_F(CTextBalloonQt, SecondLineInksBelowTheFirst)
{
    QtTextOutput out;
    const CTextBalloon b = Balloon(kFace, { "一一一", "二" });
    CImage32 image;
    b.Render(out, image, 600, true);
    ASSERT_EQ(image.height, 80);
    const NRECT first = InkBox(image, 0, 0, image.width, 40);
    const NRECT second = InkBox(image, 0, 40, image.width, 40);
    ASSERT_FALSE(first.IsNull());
    ASSERT_FALSE(second.IsNull());
    EXPECT_GT(first.width, 2 * second.width);
}

TEST_F(CTextBalloonQt, VerticalFirstLineIsTheRightColumn)
{
    QtTextOutput out;
    CTextBalloon b = Balloon(kFace, { "一一一", "二" });
    b.vertical = true;
    CImage32 image;
    b.Render(out, image, 600, false);
    ASSERT_EQ(image.width, 80);
    const NRECT right = InkBox(image, 40, 0, 40, image.height);
    const NRECT left = InkBox(image, 0, 0, 40, image.height);
    ASSERT_FALSE(right.IsNull());
    ASSERT_FALSE(left.IsNull());
    // The three-character line reads down the right column.
    EXPECT_GT(right.height, 2 * left.height);
}

// Vertical text stands in its face's vertical form whether or not the face
// was chosen by its "@" name: CJK upright, the long mark and Latin turned
// with the column, in both paths.
TEST_F(CTextBalloonQt, VerticalTextStandsCjkUprightAndTurnsTheRest)
{
    QtTextOutput out;
    // 一 upright and l turned lie across the column; ー turned runs along it.
    struct Case {
        const char* text;
        bool across;
    };
    const Case cases[] = { { "一", true }, { "ー", false }, { "l", true } };
    for (const Case& c : cases)
        for (const bool at : { false, true })
            for (const bool antialias : { false, true }) {
                CTextBalloon b = Balloon(at ? std::string("@") + kFace : std::string(kFace), { c.text });
                b.vertical = true;
                CImage32 image;
                b.Render(out, image, 600, antialias);
                const NRECT ink = InkBox(image);
                ASSERT_FALSE(ink.IsNull()) << c.text << at << antialias;
                if (c.across)
                    EXPECT_GT(ink.width, 3 * ink.height) << c.text << at << antialias;
                else
                    EXPECT_GT(ink.height, 3 * ink.width) << c.text << at << antialias;
            }
}

// The pixels of the rectangle's ink box, row by row, for comparing glyphs
// drawn at different places.
std::vector<uint32_t> InkPixels(const CImage32& image, const NRECT& area, NRECT& box)
{
    box = InkBox(image, area.x, area.y, area.width, area.height);
    std::vector<uint32_t> pixels;
    for (int32_t y = box.y; y < box.y + box.height; ++y)
        for (int32_t x = box.x; x < box.x + box.width; ++x)
            pixels.push_back(image.GetPixel(x, y));
    return pixels;
}

// The text set as one vertical column of 40-pixel cells.
CImage32 Column(ITextOutput& out, const char* text, bool antialias)
{
    CTextBalloon column = Balloon(kFace, { text });
    column.vertical = true;
    CImage32 image;
    column.Render(out, image, 600, antialias);
    return image;
}

// The ink of one glyph set alone on a horizontal line.
std::vector<uint32_t> LineInk(ITextOutput& out, const char* glyph, bool antialias, NRECT& box)
{
    CImage32 line;
    Balloon(kFace, { glyph }).Render(out, line, 600, antialias);
    return InkPixels(line, NRECT(0, 0, line.width, line.height), box);
}

// Each CJK glyph of a column is the glyph of a horizontal line, pixel for
// pixel (upright, not turned), and the full stop sits in the upper right of
// its cell as vertical typesetting sets it.
TEST_F(CTextBalloonQt, VerticalColumnGlyphsEqualHorizontalOnesAndTheStopSitsUpperRight)
{
    QtTextOutput out;
    const char* const glyphs[] = { "漫", "画", "で", "す" };
    for (const bool antialias : { false, true }) {
        const CImage32 image = Column(out, "漫画です。", antialias);
        ASSERT_EQ(image.width, 40);
        ASSERT_EQ(image.height, 5 * 40);
        for (int32_t i = 0; i < 4; ++i) {
            NRECT lineBox, cellBox;
            const std::vector<uint32_t> want = LineInk(out, glyphs[i], antialias, lineBox);
            const std::vector<uint32_t> got = InkPixels(image, NRECT(0, 40 * i, 40, 40), cellBox);
            ASSERT_FALSE(want.empty()) << glyphs[i];
            EXPECT_EQ(cellBox.width, lineBox.width) << glyphs[i] << antialias;
            EXPECT_EQ(cellBox.height, lineBox.height) << glyphs[i] << antialias;
            EXPECT_EQ(got, want) << glyphs[i] << antialias;
        }
        const NRECT stop = InkBox(image, 0, 160, 40, 40);
        ASSERT_FALSE(stop.IsNull()) << antialias;
        EXPECT_GE(stop.x, 20) << antialias;
        EXPECT_LE(stop.y + stop.height, 160 + 20) << antialias;
    }
}

// The commas and full stops of a column all stand in the upper right of
// their cells, in the one corner: the installed face draws 、 and 。 in the
// lower left of the em but centres ， and ．, which must not stay centred.
// Each keeps its own shape.
TEST_F(CTextBalloonQt, VerticalCommasAndStopsShareTheUpperRightCorner)
{
    QtTextOutput out;
    const char* const marks[] = { "、", "，", "。", "．" };
    for (const bool antialias : { false, true }) {
        const CImage32 image = Column(out, "、，。．", antialias);
        ASSERT_EQ(image.width, 40);
        ASSERT_EQ(image.height, 4 * 40);
        NRECT first;
        for (int32_t i = 0; i < 4; ++i) {
            NRECT box;
            const std::vector<uint32_t> got = InkPixels(image, NRECT(0, 40 * i, 40, 40), box);
            ASSERT_FALSE(got.empty()) << marks[i] << antialias;
            box.y -= 40 * i;
            if (i == 0)
                first = box;
            EXPECT_GE(box.x, 20) << marks[i] << antialias;
            EXPECT_LE(box.y + box.height, 20) << marks[i] << antialias;
            EXPECT_EQ(box.x + box.width, first.x + first.width) << marks[i] << antialias;
            EXPECT_EQ(box.y, first.y) << marks[i] << antialias;
            NRECT lineBox;
            EXPECT_EQ(got, LineInk(out, marks[i], antialias, lineBox)) << marks[i] << antialias;
        }
    }
}

TEST_F(CTextBalloonQt, CoverageIsSmoothOrHardByThePath)
{
    QtTextOutput out;
    const CTextBalloon b = Balloon(kFace, { "永" });
    for (const bool antialias : { false, true }) {
        CImage32 image;
        b.Render(out, image, 600, antialias);
        bool partial = false, full = false;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x) {
                const uint32_t p = image.GetPixel(x, y);
                const uint32_t alpha = p >> 24;
                partial |= alpha != 0 && alpha != 255;
                full |= alpha == 255;
                if (antialias)
                    EXPECT_EQ(p & 0xFFFFFFu, 0x204060u);
                else
                    EXPECT_TRUE(p == 0u || p == 0xFF204060u);
            }
        EXPECT_TRUE(full) << antialias;
        EXPECT_EQ(partial, antialias);
    }
}

TEST_F(CTextBalloonQt, EdgeGrowsTheInkByItsWidthEachWay)
{
    QtTextOutput out;
    CTextBalloon b = Balloon(kFace, { "永" });
    CImage32 plain;
    b.Render(out, plain, 600, false);
    b.edgeWidth = 3;
    b.edgeColor = 0xFFF0E0D0u;
    CImage32 edged;
    b.Render(out, edged, 600, false);
    ASSERT_EQ(edged.width, plain.width + 6);
    ASSERT_EQ(edged.height, plain.height + 6);
    const NRECT inner = InkBox(plain);
    const NRECT outer = InkBox(edged);
    EXPECT_EQ(outer, NRECT(inner.x, inner.y, inner.width + 6, inner.height + 6));
    // The glyph itself stays the text colour where the plain render inked.
    for (int32_t y = 0; y < plain.height; ++y)
        for (int32_t x = 0; x < plain.width; ++x) {
            if (plain.GetPixel(x, y)) {
                EXPECT_EQ(edged.GetPixel(x + 3, y + 3), 0xFF204060u);
            }
        }
}

TEST_F(CTextBalloonQt, HardBitsMatchTheHardPathInk)
{
    QtTextOutput out;
    const CTextBalloon b = Balloon(kFace, { "永a", "一" });
    CImage32 image;
    b.Render(out, image, 600, false);
    CImage1 bits;
    b.Render1bpp(out, bits, 600);
    ASSERT_EQ(bits.width, image.width);
    ASSERT_EQ(bits.height, image.height);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            ASSERT_EQ(bits.GetPixel(x, y) != 0, image.GetPixel(x, y) != 0) << x << "," << y;
        }
}

} // namespace
} // namespace kiln
