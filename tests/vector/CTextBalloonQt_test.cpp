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

TEST_F(CTextBalloonQt, AtFaceStandsCjkUprightInVerticalText)
{
    QtTextOutput out;
    for (const bool at : { false, true }) {
        CTextBalloon b = Balloon(at ? std::string("@") + kFace : std::string(kFace), { "一" });
        b.vertical = true;
        CImage32 image;
        b.Render(out, image, 600, true);
        const NRECT ink = InkBox(image);
        ASSERT_FALSE(ink.IsNull()) << at;
        if (at)
            EXPECT_GT(ink.width, 3 * ink.height);
        else
            EXPECT_GT(ink.height, 3 * ink.width);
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
