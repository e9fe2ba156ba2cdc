/*
 * Checks a one-bit bitmap that Qt paints on and that is then copied out as a CImage1. Each drawing
 * test creates the bitmap, paints white through its device, ends the painter and only then copies.
 * White becomes set pixels and untouched ones stay clear.
 */
#include "platform_qt/CImageWin.h"

#include "image/CImage1.h"

#include "support/QtTestSuite.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

namespace kiln {
namespace {

class CImageWinTest : public test::QtTestSuite { };

TEST_F(CImageWinTest, StartsBlackWithFourByteRows)
{
    CImageWin bitmap;
    ASSERT_TRUE(bitmap.Create(13, 5));
    // 13 pixels fit in 2 bytes, but rows are padded to a multiple of four.
    EXPECT_EQ(bitmap.Stride(), 4);
    CImage1 image;
    ASSERT_TRUE(bitmap.CopyTo(image));
    EXPECT_EQ(image.width, 13);
    EXPECT_EQ(image.height, 5);
    EXPECT_TRUE(image.IsClear());
}

TEST_F(CImageWinTest, WhitePaintBecomesSetPixels)
{
    CImageWin bitmap;
    ASSERT_TRUE(bitmap.Create(13, 5));
    {
        QPainter painter(bitmap.GetDC());
        // Columns 9 to 12 are bits 1 to 4 of the byte that starts at column 8, lowest bit
        // leftmost: 2 + 4 + 8 + 16 = 0x1e.
        painter.fillRect(QRect(9, 1, 4, 2), Qt::white);
        painter.setPen(Qt::white);
        painter.drawPoint(0, 4);
    }
    CImage1 image;
    ASSERT_TRUE(bitmap.CopyTo(image));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 13; ++x) {
            const bool set = (x >= 9 && y >= 1 && y < 3) || (x == 0 && y == 4);
            EXPECT_EQ(image.GetPixel(x, y), set ? 1 : 0) << x << "," << y;
        }
    // The padding past the width stays clear.
    EXPECT_EQ(image.GetByte(8, 1), 0x1e);
}

TEST_F(CImageWinTest, GlyphsDrawnInWhiteAreInk)
{
    CImageWin bitmap;
    ASSERT_TRUE(bitmap.Create(40, 40));
    {
        QPainter painter(bitmap.GetDC());
        QFont font;
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, "W");
    }
    CImage1 image;
    ASSERT_TRUE(bitmap.CopyTo(image));
    // Glyph shapes depend on the installed fonts, so the test asks only for some ink.
    EXPECT_FALSE(image.IsClear());
}

TEST_F(CImageWinTest, RefusesImpossibleSizes)
{
    CImageWin bitmap;
    EXPECT_FALSE(bitmap.Create(0, 5));
    EXPECT_FALSE(bitmap.Create(5, 40000));
    // With no successful Create there is no device to paint on, and CopyTo reports failure.
    EXPECT_EQ(bitmap.GetDC(), nullptr);
    CImage1 image;
    EXPECT_FALSE(bitmap.CopyTo(image));
}

} // namespace
} // namespace kiln
