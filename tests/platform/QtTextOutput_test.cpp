/*
 * Checks text drawing and measuring by CTextRender through QtTextOutput on 32-bit and 1-bit
 * images. The tests judge the pixels rather than compare stored pictures: Draw returns the
 * bounding box of the ink and whether greys occur, and the 1-bit result is held against the 32-bit
 * one. Fonts need a QGuiApplication, which the suite creates once unless one exists already. The
 * Chinese and Japanese cases need an installed font that covers those characters.
 */
#include "platform_qt/QtTextOutput.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CTextRender.h"
#include "util/NRECT.h"

#include <algorithm>

namespace kiln {
namespace {

class QtTextOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static because QGuiApplication takes argc by reference and needs it and argv for as long
        // as it lives.
        static int argc = 1;
        static char name[] = "platform_tests";
        static char* argv[] = { name, nullptr };
        if (!QGuiApplication::instance())
            s_app = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        // Null when the application was there before the suite, so only one made here is deleted.
        delete s_app;
        s_app = nullptr;
    }
    static inline QGuiApplication* s_app = nullptr;
};

// The ink's bounding box on a white 32-bit image, and the grey levels seen.
struct Ink {
    NRECT box;
    bool greys = false;
};

// Expects black text on white, where the blue byte alone tells paper (255), full ink (0) and the
// greys between. Also checks that drawing leaves every pixel opaque.
Ink Draw(ITextOutput& out, CTextRender& text, const std::string& line, int32_t w, int32_t h)
{
    CImage32 image(w, h);
    image.Fill(0xFFFFFFFFu);
    NRECT rect;
    text.DrawString(out, image, line, 3, 2, rect, true);
    Ink ink;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = image.GetPixel(x, y);
            const uint32_t blue = p & 255;
            if (blue != 255)
                ink.box.Union(NRECT(x, y, 1, 1));
            if (blue != 0 && blue != 255)
                ink.greys = true;
            EXPECT_EQ(p >> 24, 0xFFu);
        }
    return ink;
}

TEST_F(QtTextOutputTest, PositiveHeightIsTheCellAndNegativeTheEm)
{
    QtTextOutput out;
    CTextRender text;
    NRECT rect;
    text.SetFontHeight(100);
    text.MeasureString(out, "Ag", 5, 7, rect);
    // A positive height is the whole line cell, so 100 measures as exactly 100. With -100 the em
    // is 100, and the cell around it comes out taller.
    EXPECT_EQ(rect.height, 100);
    EXPECT_EQ(rect.y, 7);
    EXPECT_GT(rect.width, 20);
    text.SetFontHeight(-100);
    text.MeasureString(out, "Ag", 5, 7, rect);
    EXPECT_GT(rect.height, 100);
}

TEST_F(QtTextOutputTest, MissingChineseFacesFallBackToAnInstalledOne)
{
    QtTextOutput out;
    TTextFontRequest request;
    request.face = "黑体";
    EXPECT_TRUE(out.Covers(request, "漫画"));
    request.face = "宋体";
    EXPECT_TRUE(out.Covers(request, "漫画"));
}

TEST_F(QtTextOutputTest, AntialiasedTextHasGreysTheHardPathNone)
{
    QtTextOutput out;
    CTextRender text;
    text.SetFontHeight(24);
    text.SetColors(0xFF000000u, 0xFFFFFFFFu);
    const Ink hard = Draw(out, text, "漫画 Ag", 120, 40);
    EXPECT_FALSE(hard.box.IsNull());
    EXPECT_FALSE(hard.greys);
    // The same renderer draws again, so smoothing is the one setting that differs between the two
    // pictures.
    text.SetAntialias(true);
    const Ink soft = Draw(out, text, "漫画 Ag", 120, 40);
    EXPECT_FALSE(soft.box.IsNull());
    EXPECT_TRUE(soft.greys);
    // The ink lies inside the line's rectangle.
    NRECT rect;
    // Measured at (3, 2), the origin Draw uses, so that the two rectangles can be compared.
    text.MeasureString(out, "漫画 Ag", 3, 2, rect);
    EXPECT_GE(hard.box.x, rect.x);
    EXPECT_LE(hard.box.y + hard.box.height, rect.y + rect.height);
    EXPECT_LE(hard.box.x + hard.box.width, rect.x + rect.width);
}

TEST_F(QtTextOutputTest, VerticalFaceStandsFullWidthCharactersTurned)
{
    QtTextOutput out;
    CTextRender text;
    text.SetFontHeight(40);
    // The @ prefix asks for the vertical form of the face. The character is a single horizontal
    // stroke: turned, its ink is tall and narrow; in the plain face below it is wide and flat.
    text.SetFace("@黑体", 128);
    const Ink turned = Draw(out, text, "一", 60, 60);
    ASSERT_FALSE(turned.box.IsNull());
    EXPECT_GT(turned.box.height, turned.box.width * 3);
    NRECT rect;
    text.MeasureString(out, "一", 0, 0, rect);
    EXPECT_EQ(rect.width, 40);
    text.SetFace("黑体", 128);
    const Ink flat = Draw(out, text, "一", 60, 60);
    EXPECT_GT(flat.box.width, flat.box.height * 3);
}

TEST_F(QtTextOutputTest, OneBitSurfacesGetSetBits)
{
    QtTextOutput out;
    CTextRender text;
    text.SetFontHeight(20);
    CImage1 bits;
    bits.Resize(50, 24);
    bits.Fill(0);
    NRECT rect;
    // Starting at 11 = 8 + 3 puts the left edge off an 8-pixel boundary, and the check on left
    // shows that no bit is set before it.
    text.DrawString(out, bits, "H", 11, 1, rect, true);
    // left starts at the surface width, so the first set bit lowers it.
    int32_t set = 0, left = 50;
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 50; ++x)
            if (bits.GetPixel(x, y)) {
                ++set;
                left = std::min(left, x);
            }
    EXPECT_GT(set, 20);
    EXPECT_GE(left, 11);
}

// Bits are set exactly where the hard 32-bit path inks, overhangs of
// italic and turned glyphs included, wherever the line sits on the surface.
TEST_F(QtTextOutputTest, OneBitInkMatchesTheHardPath)
{
    QtTextOutput out;
    for (const bool vertical : { false, true }) {
        CTextRender text;
        text.SetFace(vertical ? "@黑体" : "黑体", 134);
        // Slant is tried on the plain face and turning on the @ face, so both kinds of overhang
        // are covered.
        text.SetItalic(!vertical);
        text.SetFontHeight(30);
        CImage32 image(170, 90);
        image.Fill(0xFFFFFFFFu);
        CImage1 bits;
        bits.Resize(170, 90);
        bits.Fill(0);
        NRECT rect;
        // Both surfaces have the same size and get the same line at the same origin, so pixels can
        // be compared one to one. The origin leaves room for ink to the left of it.
        text.DrawString(out, image, "fj永W", 60, 47, rect, true);
        text.DrawString(out, bits, "fj永W", 60, 47, rect, true);
        int32_t set = 0;
        for (int32_t y = 0; y < 90; ++y)
            for (int32_t x = 0; x < 170; ++x) {
                // Alpha is masked off; any colour other than white counts as ink.
                const bool inked = (image.GetPixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
                EXPECT_EQ(bits.GetPixel(x, y) != 0, inked) << vertical << " " << x << "," << y;
                set += inked;
            }
        // Two blank surfaces would match everywhere, so some ink is required as well.
        EXPECT_GT(set, 100);
    }
}

TEST_F(QtTextOutputTest, FacesListVerticalFormsOfCjkFaces)
{
    QtTextOutput out;
    const std::vector<TFontFace> japanese = out.Faces(128);
    const std::vector<TFontFace> latin = out.Faces(0);
    EXPECT_FALSE(latin.empty());
    // The empty name is tested first because f.name[0] is read next. An empty list gives false, so
    // this also shows that faces were found.
    const bool vertical = std::any_of(
        japanese.begin(), japanese.end(), [](const TFontFace& f) { return !f.name.empty() && f.name[0] == '@'; });
    EXPECT_TRUE(vertical);
    // Each face has to carry the character set that was asked for.
    for (const TFontFace& f : japanese)
        EXPECT_EQ(f.charSet, 128);
    for (const TFontFace& f : latin)
        EXPECT_EQ(f.charSet, 0);
}

} // namespace
} // namespace kiln
