/*
 * Checks text layout with fonts of known widths, so no real font is needed. CTextRender asks the
 * output for a font, adds up the character widths into pen positions, reports the covered
 * rectangle and, when drawing is wanted, passes the placed characters to the font. The fake output
 * keeps the font requests, and its fonts write to logs owned by the output, which the tests read
 * after the call.
 */
#include "image/CTextRender.h"

#include <gtest/gtest.h>

#include "image/CImage32.h"
#include "util/NRECT.h"
#include "util/SafeTrunc.h"

#include <vector>

namespace kiln {
namespace {

// What the fonts were asked to draw, kept beyond the fonts themselves.
struct DrawLog {
    std::vector<TPlacedChar> drawn;
    uint32_t drawnColour = 0;
    int32_t drawnDepth = 0;
};

// Fixed widths: ASCII 5 + code % 3, everything else 13; U+FFFD says 0 so
// the fallback width shows. Draws nothing itself but logs every call.
class FakeFont : public ITextFont {
public:
    FakeFont(int32_t height, DrawLog& log)
        : m_height(height)
        , m_log(log)
    {
    }
    int32_t CellHeight() const override { return m_height; }
    int32_t CharWidth(char32_t code) const override
    {
        if (code == 0xFFFD)
            return 0;
        return code < 0x80 ? 5 + static_cast<int32_t>(code % 3) : 13;
    }
    void DrawChars(const TTextSurface& surface, const TPlacedChar* chars, size_t count, uint32_t colour) override
    {
        // Assigning replaces the earlier characters, so the log holds the latest call only.
        m_log.drawn.assign(chars, chars + count);
        m_log.drawnColour = colour;
        m_log.drawnDepth = surface.depth;
    }

private:
    int32_t m_height;
    DrawLog& m_log;
};

class FakeOutput : public ITextOutput {
public:
    std::unique_ptr<ITextFont> CreateFont(const TTextFontRequest& request) override
    {
        requests.push_back(request);
        // A positive height is used as the cell height. A negative one has its sign dropped and 3
        // added, so -14 gives a cell of 17 and a test can tell the two forms apart.
        return std::make_unique<FakeFont>(request.height > 0 ? request.height : -request.height + 3, *last);
    }
    ITextFont& DefaultFont() override { return defaultFont; }
    std::vector<TFontFace> Faces(int32_t) override { return {}; }

    std::vector<TTextFontRequest> requests;
    DrawLog log;
    DrawLog* last = &log;
    // Kept apart from log, so a test can tell whether the default font or a created one did the
    // drawing.
    DrawLog defaultLog;
    FakeFont defaultFont { 17, defaultLog };
};

std::vector<int32_t> Xs(const std::vector<TPlacedChar>& chars)
{
    std::vector<int32_t> xs;
    for (const TPlacedChar& c : chars)
        xs.push_back(c.x);
    return xs;
}

TEST(CTextRender, EmptyTextIsOnePixelWideAtTheCellHeight)
{
    FakeOutput out;
    CTextRender text;
    text.SetFontHeight(21);
    CImage32 image(40, 30);
    // Starts with values that differ from the result, which shows that empty text overwrites the
    // whole rectangle.
    NRECT rect(9, 9, 9, 9);
    text.DrawString(out, image, "", 4, 7, rect, true);
    EXPECT_EQ(rect, NRECT(4, 7, 1, 21));
    EXPECT_TRUE(out.last->drawn.empty());
}

TEST(CTextRender, LetterSpacingMovesEachCharacterAndTheRectangle)
{
    // "ab": widths 5 + 97 % 3 = 6 and 5 + 98 % 3 = 7.
    const struct {
        int32_t spacing;
        std::vector<int32_t> xs;
        int32_t width;
    } cases[] = {
        { 0, { 10, 16 }, 13 },
        // The second character at 10 + w1 + 3; spacing follows the last one too.
        { 3, { 10, 19 }, 6 + 7 + 6 },
        // Overlapping cells: the line ends at the last cell's right edge.
        { -2, { 10, 14 }, 4 + 7 },
    };
    for (const auto& c : cases) {
        FakeOutput out;
        CTextRender text;
        text.SetLetterSpacing(c.spacing);
        text.SetFontHeight(12);
        text.SetColors(0x80123456u, 0xFF654321u);
        CImage32 image(40, 30);
        NRECT rect;
        text.DrawString(out, image, "ab", 10, 5, rect, true);
        // With spacing -2 the second character lands at 10 + 6 - 2 = 14, and its cell of 7 ends at
        // 21, giving a width of 11. Counting the last spacing too would cut the cell short at 9.
        EXPECT_EQ(Xs(out.last->drawn), c.xs) << c.spacing;
        EXPECT_EQ(rect, NRECT(10, 5, c.width, 12)) << c.spacing;
        // The first colour reaches the font with its alpha unchanged.
        EXPECT_EQ(out.last->drawnColour, 0x80123456u);
        EXPECT_EQ(out.last->drawnDepth, 32);
    }
}

TEST(CTextRender, LongLineStopsThePenInsteadOfWrapping)
{
    FakeOutput out;
    CTextRender text;
    text.SetFontHeight(12);
    text.SetLetterSpacing(32760);
    // 70000 advances of at least 32765 pass int32 after about 65540.
    const std::string line(70000, 'a');
    NRECT rect;
    text.MeasureString(out, line, 3, 4, rect);
    EXPECT_EQ(rect.x, 3);
    EXPECT_EQ(rect.y, 4);
    // 'a' is 6 wide, so the full line would need 70000 * 32766 = 2293620000, more than int32 can
    // hold. A wrapped sum would come out negative, and this lower bound catches it.
    EXPECT_GE(rect.width, kMaxPixelCoord);
    EXPECT_EQ(rect.height, 12);
}

TEST(CTextRender, CharactersAreCodePointsAndBadBytesOneReplacement)
{
    FakeOutput out;
    CTextRender text;
    text.SetFontHeight(30);
    CImage32 image(80, 40);
    NRECT rect;
    // "漫" (three bytes) is one character of width 13; a lone 0x80 is one
    // U+FFFD, whose width falls back to 30 / 3 x 2 = 20.
    text.DrawString(out, image, "\xe6\xbc\xab\x80x", 2, 3, rect, true);
    ASSERT_EQ(out.last->drawn.size(), 3u);
    EXPECT_EQ(out.last->drawn[0].code, U'\u6f2b');
    EXPECT_EQ(out.last->drawn[1].code, 0xFFFDu);
    EXPECT_EQ(out.last->drawn[2].code, U'x');
    EXPECT_EQ(Xs(out.last->drawn), (std::vector<int32_t> { 2, 15, 35 }));
    EXPECT_EQ(rect, NRECT(2, 3, 13 + 20 + 5, 30));
}

TEST(CTextRender, MeasuringDrawsNothing)
{
    FakeOutput out;
    CTextRender text;
    CImage32 image(40, 30);
    NRECT rect;
    // With false as the last argument the text is laid out and the rectangle filled in, but no
    // characters reach the font.
    text.DrawString(out, image, "ab", 1, 2, rect, false);
    EXPECT_TRUE(out.last->drawn.empty());
    EXPECT_EQ(rect, NRECT(1, 2, 13, 10));
    text.MeasureString(out, "abc", 0, 0, rect);
    EXPECT_EQ(rect.width, 6 + 7 + 5);
}

TEST(CTextRender, FontRequestCarriesTheSettings)
{
    FakeOutput out;
    CTextRender text;
    NRECT rect;
    // Nothing is set before this first measurement, so its request shows the defaults. The three
    // measurements leave three requests, in order, for the checks below.
    text.MeasureString(out, "a", 0, 0, rect);
    text.SetFace("Sans", 0);
    text.SetItalic(true);
    text.SetUnderline(true);
    text.SetStrikeOut(true);
    text.SetAntialias(true);
    text.SetFontHeight(-14);
    text.MeasureString(out, "a", 0, 0, rect);
    // Bold alone changes here, and the weight goes from 400 to 700 while the other settings carry
    // over.
    text.SetBold(true);
    text.MeasureString(out, "a", 0, 0, rect);
    ASSERT_EQ(out.requests.size(), 3u);
    EXPECT_EQ(out.requests[0].face, "黑体");
    EXPECT_EQ(out.requests[0].weight, 400);
    EXPECT_FALSE(out.requests[0].antialias);
    EXPECT_EQ(out.requests[1].face, "Sans");
    EXPECT_EQ(out.requests[1].height, -14);
    EXPECT_EQ(out.requests[1].weight, 400);
    EXPECT_TRUE(out.requests[1].italic && out.requests[1].underline && out.requests[1].strikeOut);
    EXPECT_TRUE(out.requests[1].antialias);
    EXPECT_EQ(out.requests[2].weight, 700);
    EXPECT_EQ(text.CharSet(), 0);
    // The height -14 becomes a cell of 14 + 3 = 17 in the fake font.
    EXPECT_EQ(rect.height, 17);
}

TEST(CTextRender, EmptyFaceUsesTheOutputsOwnFont)
{
    FakeOutput out;
    CTextRender text;
    text.SetFace("", 128);
    CImage32 image(40, 30);
    NRECT rect;
    text.DrawString(out, image, "a", 0, 0, rect, true);
    EXPECT_TRUE(out.requests.empty());
    // The height 17 is the default font's own cell; no font is created, so no request is recorded.
    EXPECT_EQ(rect, NRECT(0, 0, 6, 17));
    EXPECT_EQ(out.defaultLog.drawn.size(), 1u);
    EXPECT_TRUE(out.log.drawn.empty());
}

} // namespace
} // namespace kiln
